// The frame tool's drawing board, internal to DrawThis and SavePlotFigures: the nine views of a
// frame description and its results, and the record the two walks draw from.
#pragma once

#include "common/deps/artists.h"
#include "common/deps/axes.h"
#include "common/deps/numpy.h"
#include "common/deps/stdlib.h"
#include "common/py/call.h"
#include "common/py/pyops.h"

#include <array>
#include <cstddef>
#include <memory>

namespace rv::frame {

namespace board {

// The nine views in the order their figures are made (and saved).
enum View : std::size_t {
    Model,
    NodeTags,
    ElementTags,
    ElementSections,
    Loads,
    DeformedShape,
    BMD,
    SFD,
    AFD,
    kViewCount
};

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
    std::array<std::unique_ptr<Artists>, kViewCount> art;  // the artists of each view made
    py::object DLGAmp, NFAmp, NMAmp, DefoAmp, BMDAmp, SFDAmp, AFDAmp;
    py::object forceArrowWidth, momentArrowWidth;  // set when "Loads" is requested
    py::object AnalysisOutput;                     // set when a result view is requested
    Numpy np;
    Math math;

    bool any_diagram_requested() const {
        return requested[BMD] || requested[SFD] || requested[AFD];
    }
};

// draw_walks.cpp: both draw through b.art, whose limits the caller finishes.
void element_walk(Board& b);
void node_walk(Board& b);

// `v > 0`, the test of every maximum and amplitude.
inline bool positive(const py::object& v) { return pyops::gt(v, py::int_(0)); }

}  // namespace board

}  // namespace rv::frame
