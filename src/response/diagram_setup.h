// What the force diagrams and the story-drift profile share: their drawing options, read in each
// drawing's own order, and the set-up of their figure (own or given), title, ticks and suptitle.
#pragma once

#include "common/deps/pyplot.h"
#include "common/shared/drawing_options.h"

#include <pybind11/pybind11.h>

#include <array>
#include <span>

namespace py = pybind11;

namespace rv::response {

// The options of these drawings, as parts that each drawing reads in its own order
// (kBendingMomentReads, kEndForceReads, kStoryDriftReads): what every diagram reads first, up to
// ampFactor; the frame tool's records, which the bending moments read the elements' first and the
// others the nodes' first; the marks; then VerticalAxis (the bending moments) or the line's style
// and labels (the story drift). Each reads OpenSeesPyPath at its own moment, just before its model
// is loaded.
// clang-format off
#define RV_DIAGRAM_FIGURE_OPTIONS(read, late)                                                   \
    read(Title) read(TitleFontSize) read(SupTitleFontSize) read(tickFontSize) read(TitleAppend) \
    read(setAspectRatio) read(linecolor) read(linewidth) read(undeformedLineWidth)              \
    read(drawUndeformed) read(FigAx) read(lineLabel) read(figSizeH) read(figSizeV) read(DPI)    \
    read(showFig) read(ampFactor)
// clang-format on
#define RV_DIAGRAM_RECORD_OPTIONS(read, late) read(ElementDataArray) read(NodeDataArray)
// clang-format off
#define RV_DIAGRAM_MARK_OPTIONS(read, late) \
    read(annotate) read(showAxes) read(showMinMax) read(SupTitle) read(SupTitleY)
// clang-format on
#define RV_BENDING_MOMENT_OPTIONS(read, late) read(VerticalAxis)
#define RV_STORY_LINE_OPTIONS(read, late) read(linestyle) read(annotateValue)
// clang-format off
#define RV_DIAGRAM_OPTIONS(read, late)                                          \
    RV_DIAGRAM_FIGURE_OPTIONS(read, late) RV_DIAGRAM_RECORD_OPTIONS(read, late) \
    RV_DIAGRAM_MARK_OPTIONS(read, late) RV_BENDING_MOMENT_OPTIONS(read, late)   \
    RV_STORY_LINE_OPTIONS(read, late) late(OpenSeesPyPath)
// clang-format on
struct DiagramOptions {
    RV_OPTIONS(DiagramOptions, RV_DIAGRAM_OPTIONS)
};

// What each drawing reads at its start, in its order.
extern const std::array<OptionField<DiagramOptions>, 25> kBendingMomentReads;
extern const std::array<OptionField<DiagramOptions>, 24> kEndForceReads;
extern const std::array<OptionField<DiagramOptions>, 26> kStoryDriftReads;

// The extremes text of a diagram or response map ("endMin: ..", "MaxAbs: ..") stands in the lower
// left corner of the axes, in axes coordinates: always inside the axes beside the drawing, whatever
// the model's coordinates (at a data point near the origin it would leave the view of a model far
// from it, or overflow the glyph renderer).
struct AxesPoint {
    double x, y;
};
inline constexpr AxesPoint kExtremesCorner{0.01, 0.01};
// Its text style: navy at `fontSize`, its lower left corner on kExtremesCorner, above the diagram.
py::dict extremes_style(const Axes& ax, py::handle fontSize);

// What the force diagrams and the story-drift profile ask of axes given in FigAx: the methods
// `calls` and 2-D axes (they draw flat whatever the model).
inline GivenAxes diagram_axes(const char* view, std::span<const char* const> calls) {
    return {view, calls, kFlatDrawing};
}

// A force diagram's switches, told true or false once, before anything is drawn: a value whose
// truth cannot be told stops the drawing with nothing drawn.
struct DiagramSwitches {
    // drawUndeformed, annotate, showMinMax, setAspectRatio, showAxes
    bool chords, labels, extremes, aspect, axesShown;
};
DiagramSwitches diagram_switches(const DiagramOptions& o);

// The title (`fallback` for an empty `Title`, joined with one blank to `TitleAppend`), with the
// font sizes of the title, the ticks and the suptitle checked: what labelling the diagram would
// refuse, said before a figure is made.
py::object diagram_title(const DiagramOptions& o, const char* fallback);

// The figure `prefix` + a fresh number (figsize, dpi, white face, black edge) and its one axes, or
// the pair `FigAx` holds (Pyplot::open). A figure made here is watched by `closes`.
OpenedFigure open_diagram(const DiagramOptions& o, const GivenAxes& given, const char* prefix,
                          ClosesOnFailure& closes);

// The title, the tick-label sizes of both axes and, when there is one, the suptitle; after the
// drawing's looks are made, so that nothing of the caller's axes or figure changes before the last
// refusal.
void label_diagram(const OpenedFigure& fa, const DiagramOptions& o, const py::object& title);

}  // namespace rv::response
