// The frame tool's drawing board: nine views of a frame description and its results, and saving
// them as PNG files.
#pragma once

#include "common/axes.h"
#include "common/call.h"

#include <array>
#include <cstddef>

namespace rv::frame {

// draw_this.cpp
py::object DrawThis(Call& c);

// save_plot_figures.cpp
py::object SavePlotFigures(Call& c);

namespace board {

// The nine views in the order their figures are made (and saved).
enum View : std::size_t { Model, NodeTags, ElementTags, ElementSections, Loads, DeformedShape, BMD, SFD, AFD, kViewCount };

struct ViewInfo {
    const char* name;    // request name
    const char* prefix;  // figure-name prefix
    const char* title;
    const char* figKey;
    const char* axKey;
    const char* fileName;
};

extern const std::array<ViewInfo, kViewCount> kViews;

// What one DrawThis call knows once its figures exist; the two walks draw from it.
struct Board {
    py::object NodeDataArray, ElementDataArray;
    std::array<bool, kViewCount> requested{};
    // A figure was made: the view was requested and its condition held. Everything drawn for a
    // view happens only under this flag.
    std::array<bool, kViewCount> made{};
    std::array<Axes, kViewCount> ax;
    py::object DLGAmp, NFAmp, NMAmp, DefoAmp, BMDAmp, SFDAmp, AFDAmp;
    py::object AnalysisOutput;  // set when a result view is requested
    py::module_ np, math;

    bool any_diagram_requested() const { return requested[BMD] || requested[SFD] || requested[AFD]; }
};

// draw_walks.cpp
void element_walk(const Board& b);
void node_walk(const Board& b);

// Python's own arithmetic and tests, so number kinds and last bits are those of the interpreter.
inline py::object num(double v) { return py::float_(v); }
inline py::object num(long long v) { return py::int_(v); }
inline py::object checked(PyObject* result) {
    if (!result) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}
inline py::object power(const py::object& base, const py::object& exponent) {
    return checked(PyNumber_Power(base.ptr(), exponent.ptr(), Py_None));
}
inline py::object absolute(const py::object& v) { return checked(PyNumber_Absolute(v.ptr())); }
// `key in container`
inline bool has(py::handle container, py::handle key) {
    int r = PySequence_Contains(container.ptr(), key.ptr());
    if (r < 0) throw py::error_already_set();
    return r == 1;
}
inline bool has(py::handle container, const char* key) { return has(container, py::str(key)); }
inline bool positive(const py::object& v) { return v > num(0LL); }

}  // namespace board

}  // namespace rv::frame
