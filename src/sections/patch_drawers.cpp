// Patch drawers: one filled outline per patch and the lines that cut it into the cells OpenSees
// makes fibers of, each patch through pens of its own (section_pens.h).
#include "common/deps/artists.h"
#include "common/deps/axes.h"
#include "common/py/gc_pause.h"
#include "common/py/pyops.h"
#include "sections/section_pens.h"
#include "sections/sections.h"

namespace rv::sections {

namespace {

// A rectangular or quadrilateral patch through drawQuadrilateralPatch, looked up when it is drawn
// so that a caller's replacement is the one used.
py::object quadrilateral(py::handle axModel, py::handle patchColor, const QuadrilateralData& data) {
    Artists art{Axes(py::reinterpret_borrow<py::object>(axModel))};
    SectionPens pens(art);
    const GcPause pause;
    py::object patchObjects = pens.quadrilateral_patch(patchColor, data);
    art.finish();
    return patchObjects;
}

}  // namespace

py::object drawQuadPatch(Arguments& c) {
    auto [axModel, patchColor, thisFiberCommandData] = c.args<3>();
    return quadrilateral(axModel, patchColor, quad_patch_data(thisFiberCommandData));
}

py::object drawRectPatch(Arguments& c) {
    auto [axModel, patchColor, thisFiberCommandData] = c.args<3>();
    return quadrilateral(axModel, patchColor, rect_patch_data(thisFiberCommandData));
}

py::object drawQuadrilateralPatch(Arguments& c) {
    auto [axModel, patchColor, patchData] = c.args<3>();
    auto [yCoord, zCoord, numSubdivIJ, numSubdivJK] = pyops::unpack<4>(patchData);
    Artists art{Axes(axModel)};
    SectionPens pens(art);
    const GcPause pause;
    py::dict patchObjects =
        pens.quadrilateral(patchColor, yCoord, zCoord, numSubdivIJ, numSubdivJK);
    art.finish();
    return patchObjects;
}

py::object drawCircularPatch(Arguments& c) {
    auto [axModel, patchColor, thisFiberCommandData] = c.args<3>();
    Artists art{Axes(axModel)};
    SectionPens pens(art);
    const GcPause pause;
    py::dict patchObjects = pens.circular_patch(patchColor, thisFiberCommandData);
    art.finish();
    return patchObjects;
}

}  // namespace rv::sections
