// Patch drawers: one filled outline per patch and the lines that cut it into the cells OpenSees
// makes fibers of, each patch through pens of its own (section_pens.h). A rectangular or
// quadrilateral patch goes through drawQuadrilateralPatch, looked up when it is drawn so that a
// caller's replacement is the one used.
#include "sections/section_pens.h"
#include "sections/sections.h"

namespace rv::sections {

py::object drawQuadPatch(Arguments& c) {
    auto [axModel, patchColor, thisFiberCommandData] = c.args<3>();
    return draw_alone(&SectionPens::quad_patch, axModel, patchColor, thisFiberCommandData);
}

py::object drawRectPatch(Arguments& c) {
    auto [axModel, patchColor, thisFiberCommandData] = c.args<3>();
    return draw_alone(&SectionPens::rect_patch, axModel, patchColor, thisFiberCommandData);
}

py::object drawQuadrilateralPatch(Arguments& c) {
    auto [axModel, patchColor, patchData] = c.args<3>();
    return draw_alone(&SectionPens::quadrilateral, axModel, patchColor, patchData);
}

py::object drawCircularPatch(Arguments& c) {
    auto [axModel, patchColor, thisFiberCommandData] = c.args<3>();
    return draw_alone(&SectionPens::circular_patch, axModel, patchColor, thisFiberCommandData);
}

}  // namespace rv::sections
