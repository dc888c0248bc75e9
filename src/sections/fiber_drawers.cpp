// Drawers of single fibers and layers of bars, each through pens of its own (section_pens.h).
#include "sections/section_pens.h"
#include "sections/sections.h"

namespace rv::sections {

py::object drawOneFiber(Arguments& c) {
    auto [plt, axModel, layerColor, thisFiberCommandData] = c.args<4>();
    return draw_alone(&SectionPens::fiber, axModel, layerColor, thisFiberCommandData);
}

py::object drawStraightLayer(Arguments& c) {
    auto [plt, axModel, layerColor, thisFiberCommandData] = c.args<4>();
    return draw_alone(&SectionPens::straight_layer, axModel, layerColor, thisFiberCommandData);
}

py::object drawCircLayer(Arguments& c) {
    auto [plt, axModel, layerColor, thisFiberCommandData] = c.args<4>();
    return draw_alone(&SectionPens::circ_layer, axModel, layerColor, thisFiberCommandData);
}

}  // namespace rv::sections
