// What the force diagrams and the story-drift profile share: their drawing options, read in each
// drawing's own order, and the set-up of their figure (own or given), title, ticks and suptitle.
#pragma once

#include "common/drawing_options.h"
#include "common/pyplot.h"

#include <pybind11/pybind11.h>

#include <array>
#include <span>
#include <string>
#include <vector>

namespace py = pybind11;

namespace rv::response {

// The options one of these drawings reads; each reads a subset, in the order of its Reader.
struct DiagramOptions {
    py::object Title, TitleFontSize, SupTitleFontSize, tickFontSize, TitleAppend, setAspectRatio, linecolor,
        linewidth, undeformedLineWidth, drawUndeformed, FigAx, lineLabel, figSizeH, figSizeV, DPI, showFig,
        ampFactor, NodeDataArray, ElementDataArray, annotate, showAxes, showMinMax, SupTitle, SupTitleY,
        VerticalAxis, linestyle, annotateValue, OpenSeesPyPath;
};

// What each drawing reads at its start, in its order; `OpenSeesPyPath` each reads at its own moment.
extern const std::array<OptionField<DiagramOptions>, 25> kBendingMomentReads;
extern const std::array<OptionField<DiagramOptions>, 24> kEndForceReads;
extern const std::array<OptionField<DiagramOptions>, 26> kStoryDriftReads;

// DrawStoryDrift's option names (story_drift.cpp).
void add_story_drift_option_names(std::vector<std::string>& names);

// The figure `prefix` + a fresh number (figsize, dpi, white face, black edge) and its one axes, or
// the pair `FigAx` holds; then the title (`fallback` for an empty `Title`, joined with one blank to
// `TitleAppend`), the tick-label sizes of both axes and, when there is one, the suptitle.
FigureAxes open_diagram(const DiagramOptions& o, const char* prefix, const char* fallback);

}  // namespace rv::response
