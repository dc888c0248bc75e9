// Drawers of single fibers and layers of bars, each through pens of its own (section_pens.h).
#include "common/deps/artists.h"
#include "common/deps/axes.h"
#include "common/py/gc_pause.h"
#include "sections/section_pens.h"
#include "sections/sections.h"

namespace rv::sections {

py::object drawOneFiber(Arguments& c) {
    auto [plt, axModel, layerColor, thisFiberCommandData] = c.args<4>();
    Artists art{Axes(axModel)};
    py::list out = SectionPens(art).fiber(layerColor, thisFiberCommandData);
    art.finish();
    return out;
}

py::object drawStraightLayer(Arguments& c) {
    auto [plt, axModel, layerColor, thisFiberCommandData] = c.args<4>();
    Artists art{Axes(axModel)};
    SectionPens pens(art);
    const GcPause pause;
    py::list out = pens.straight_layer(layerColor, thisFiberCommandData);
    art.finish();
    return out;
}

py::object drawCircLayer(Arguments& c) {
    auto [plt, axModel, layerColor, thisFiberCommandData] = c.args<4>();
    Artists art{Axes(axModel)};
    SectionPens pens(art);
    const GcPause pause;
    py::list out = pens.circ_layer(layerColor, thisFiberCommandData);
    art.finish();
    return out;
}

}  // namespace rv::sections
