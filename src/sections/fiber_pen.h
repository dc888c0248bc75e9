// The drawing of single fibers, for drawOneFiber and for drawFiberSection, which draws a map's
// fibers through one pen while drawOneFiber is the module's own.
#pragma once

#include "common/deps/artists.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv::sections {

// Fibers drawn through one artist layer: each a filled circle of its own area at its point (z
// across, y up; z-order 17, added as add_artist adds it, so it widens no limit), or, for a
// recorder fiber of no area, a red cross (a one-point line, which takes its point into the limits).
class FiberPen {
public:
    explicit FiberPen(Artists& art);

    // One fiber record (items 1 to 3 read: y, z, area) in `layerColor`; what drawOneFiber returns:
    // [the circle], or [[the cross]].
    py::list draw(py::handle layerColor, py::handle thisFiberCommandData);

private:
    Artists& art_;
    py::object circle_;        // matplotlib's Circle
    Artists::StyleRef cross_;  // made at the first recorder fiber
};

}  // namespace rv::sections
