// Counts that size what a helper makes (axes of a grid, legend columns, sample points), bounded
// before anything is made: a count of 2**31 would make axes, columns or points until memory runs
// out, long after any answer could be of use.
#pragma once

#include "common/py/convert.h"
#include "common/py/pyops.h"

namespace rv::helpers {

// The most axes a figure bucket makes, and legend columns formatAx lays out.
inline constexpr long long kMostAxes = 1000, kMostLegendColumns = 1000;
// The most points an expression is sampled at.
inline constexpr long long kMostSamplePoints = 10'000'000;

// ValueError naming the count when `count` is an integer (an object with __index__) above `most`.
// Anything else passes: the call that uses it judges it and raises its own error.
inline void require_at_most(py::handle count, const char* name, long long most) {
    if (!PyIndex_Check(count.ptr())) return;
    py::int_ n = convert::to_index(count);
    if (pyops::le(n, py::int_(most))) return;
    pyops::raise(PyExc_ValueError, py::str("{} must be at most {}, not {}").format(name, most, n));
}

// A grid of axes: nRowSubplot, nColSubplot and the axes they make together at most `most`.
inline void require_grid_at_most(py::handle nRowSubplot, py::handle nColSubplot, long long most) {
    require_at_most(nRowSubplot, "nRowSubplot", most);
    require_at_most(nColSubplot, "nColSubplot", most);
    if (PyIndex_Check(nRowSubplot.ptr()) && PyIndex_Check(nColSubplot.ptr()) &&
        pyops::gt(nRowSubplot, py::int_(0)))
        require_at_most(nRowSubplot * nColSubplot, "nRowSubplot * nColSubplot", most);
}

}  // namespace rv::helpers
