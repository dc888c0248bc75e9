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
    // The head length of the longest force arrow and of the longest moment arrow, set when "Loads"
    // is requested.
    py::object forceHead, momentHead;
    py::object AnalysisOutput;  // set when a result view is requested
    Numpy np;
    Math math;

    bool any_diagram_requested() const {
        return requested[BMD] || requested[SFD] || requested[AFD];
    }
};

// A moment is one diagonal arrow with two heads: arrows to 0.75 and 0.55 x NMAmp x MZ along x and
// along y.
constexpr double kMomentFar = 0.75, kMomentNear = 0.55;
// Every load arrow ends where its load's offset ends, head included. The heads of one kind are
// sized by the longest arrow of that kind, a quarter of its length, so that the arrows' lengths
// show the loads; an arrow shorter than that head is all head. A head is 0.6 times as wide as it
// is long, a shaft 0.2 times as wide as its head.
constexpr double kHeadShare = 0.25, kHeadWidth = 0.6, kShaftWidth = 0.2;

// draw_walks.cpp: both draw through b.art, whose limits the caller finishes.
void element_walk(Board& b);
void node_walk(Board& b);

// `v > 0`, the test of every maximum and amplitude.
inline bool positive(const py::object& v) { return pyops::gt(v, py::int_(0)); }

}  // namespace board

}  // namespace rv::frame
