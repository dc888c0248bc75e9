// What the force diagrams and the story-drift profile share: their drawing options, read in each
// drawing's own order, and the set-up of their figure (own or given), title, ticks and suptitle.
#pragma once

#include "common/drawing_options.h"
#include "common/pyplot.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv::response {

// The options one of these drawings reads; each reads a subset, in the order of its Reader.
struct DiagramOptions {
    py::object Title, TitleFontSize, SupTitleFontSize, tickFontSize, TitleAppend, setAspectRatio, linecolor,
        linewidth, undeformedLineWidth, drawUndeformed, FigAx, lineLabel, figSizeH, figSizeV, DPI, showFig,
        ampFactor, NodeDataArray, ElementDataArray, annotate, showAxes, showMinMax, SupTitle, SupTitleY,
        VerticalAxis, linestyle, annotateValue, OpenSeesPyPath;
};

// Which drawing reads: the three orders differ only after `ampFactor` and at the end.
enum class Reader { BendingMoment, EndForces, StoryDrift };

// Every option of `which` but `OpenSeesPyPath`, which each drawing reads at its own moment.
DiagramOptions read_options(const DrawingOptions& opts, Reader which);

// The figure `prefix` + a fresh number (figsize, dpi, white face, black edge) and its one axes, or
// the pair `FigAx` holds; then the title (`fallback` for an empty `Title`, joined with one blank to
// `TitleAppend`), the tick-label sizes of both axes and, when there is one, the suptitle.
FigureAxes open_diagram(const DiagramOptions& o, const char* prefix, const char* fallback);

}  // namespace rv::response
