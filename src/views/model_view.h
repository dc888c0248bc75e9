// The model view (DrawModel). ModelView reads the options, walks the nodes and the elements and
// works out every point; a ModelOutput turns the points into a drawing: matplotlib axes
// (model_view_pyplot.cpp), or the caller's plotly figure when `usePlotly` is true.
#pragma once

#include "common/shared/drawing_options.h"
#include "common/shared/view_context.h"

#include <pybind11/pybind11.h>

#include <memory>

namespace py = pybind11;

namespace rv::views {

// The options, read once at the start in this order; ViewAngle, which only acts at the end, in 3-D,
// is read last. linecolor and linewidth are read for the record: this view's colours and widths are
// fixed.
// clang-format off
#define RV_MODEL_VIEW_OPTIONS(read, late)                                                    \
    read(usePlotly) read(useSpyder) read(PlotlyFig) read(drawUndeformed) read(SpiralAmp)     \
    read(Dim) read(Title) read(thisMode) read(ModeAmp) read(AnnotateSwitch) read(linecolor)  \
    read(linewidth) read(setAspectRatio) read(FigAx) read(figSizeH) read(figSizeV) read(DPI) \
    read(showFig) read(marker) read(markersize) read(TitleFontSize) read(SupTitleFontSize)   \
    read(showAxes) read(AxisLabelFontSize) read(tickFontSize) read(SupTitle) read(SupTitleY) \
    read(ElementDataArray) read(VerticalAxis) read(DrawNodes) read(SectionLabelFontSize)     \
    read(NodeTagFontSize) read(ElementTagFontSize) read(OpenSeesPyPath) read(showLocalxaxis) \
    read(showLocalyaxis) read(showLocalzaxis) read(localAxisLength) read(TitleAppend)        \
    read(zeroLengthdXYZi) read(ViewAngle)
// clang-format on
struct ModelViewOptions {
    RV_OPTIONS(ModelViewOptions, RV_MODEL_VIEW_OPTIONS)
};

// How many coordinates a node has: one, two, or (any other count) three.
enum class Form { One, Two, Three };

// One node of the node walk. In 3-D the coordinates are the displayed ones.
struct NodePoint {
    py::object tag;
    Form form;
    py::object x, y, z;     // y is absent in 1-D, z outside 3-D
    py::object xd, yd, zd;  // the displaced point in a mode shape (2-D and 3-D)
};

// One two-node element of the element walk. In 3-D the coordinates are the displayed ones.
struct ElementLine {
    py::object tag, nodeI, nodeJ, type;
    Form form;
    bool zeroLength;
    py::object colour, style;           // the model line's format colour and line style
    py::object dXi, dYi, dZi;           // offsets at end I (zero-length elements)
    py::object xI, yI, zI, xJ, yJ, zJ;  // ends without offsets (y absent in 1-D, z outside 3-D)
    py::object xIo, yIo, zIo;           // end I with its offsets: where the line starts
    py::list mid;                       // the mid-point, one coordinate per dimension
    py::object xId, yId, zId, xJd, yJd, zJd;  // mode-shape ends, end I with its offsets
};

class ModelView;

// Where the model view draws. The hooks are called in the order they are declared (the element
// hooks once per element, in the walk's order); the label hooks do nothing by default (an output
// without labels).
class ModelOutput {
public:
    virtual ~ModelOutput() = default;
    // Whether 3-D coordinates and eigenvector components go through transformAxes3D.
    virtual bool transforms_3d() const = 0;
    // The figure and axes, once every option that can stop the drawing has been read.
    virtual void open(ModelView& v) = 0;
    // After the mode-shape marks are settled, before the first mark is made.
    virtual void start_walk(const ModelView& v) = 0;
    // A node's mark, and its displaced mark in a mode shape (2-D and 3-D).
    virtual void node_mark(const ModelView& v, const NodePoint& n) = 0;
    virtual void displaced_node_mark(const ModelView& v, const NodePoint& n) = 0;
    // The element's undeformed line (or, for a 2-D spring, the spiral glyph).
    virtual void undeformed_line(const ModelView& v, const ElementLine& e) = 0;
    // The element's mode-shape line, drawn over its undeformed line.
    virtual void mode_line(const ModelView& v, const ElementLine& e) = 0;
    // The element's labels and local axes, drawn over both lines.
    virtual void element_labels(const ModelView&, const ElementLine&) {}
    // The node labels, once every element is drawn.
    virtual void node_labels(const ModelView&) {}
    // Aspect, axes, titles, view, show; the call's result.
    virtual py::object finish(ModelView& v) = 0;
};

std::unique_ptr<ModelOutput> pyplot_model_output();
// The caller's plotly figure (`PlotlyFig`); imports plotly at once.
std::unique_ptr<ModelOutput> plotly_model_output(const ModelView& v);

class ModelView {
public:
    explicit ModelView(py::object kwargs);

    // The whole drawing; the result of DrawModel.
    py::object draw();

    // ---- what the outputs read ----
    DrawingOptions opts;
    ModelViewOptions o;
    // Module functions, taken when the call starts.
    py::object transformAxes3D, transformAxes3DTitles, set_aspect_equal_3d, removePlotBorder;

    std::unique_ptr<ViewContext> model;
    py::object Title;  // with TitleAppend
    py::object Dim;    // the working dimension: "1D", "2D", "3D", or a caller's own value
    py::object VerticalAxis;
    py::object showFig;
    py::object modelMarker, modelMarkerSize;  // the marks of nodes and lines: the caller's, or none
                                              // in a view of a positive mode
    bool modeShape = false;                   // thisMode != 0
    bool drawsUndeformed = false;             // thisMode <= 0, or drawUndeformed
    py::object modelLineWidth;                // 1.0, or 0.25 in a mode shape
    py::object modeLineWidth;                 // 1
    py::object mode;                          // |thisMode| as OpenSees reads it, in a mode shape
    py::dict NodeEigen;             // node tag -> eigenvector components rounded to 8 places
    bool spiral = false;            // SpiralAmp > 0
    py::object xxSpiral, yySpiral;  // the glyph scaled by SpiralAmp

    // transformAxes3D(v, VerticalAxis) when the output wants it, else v itself.
    py::object displayed(py::handle v) const;

private:
    void vertical_axis();
    void mode_settings();
    void spiral_settings();
    void dimension();
    void node_walk();
    void element_walk();
    void element(py::handle tag);
    void mode_ends(ElementLine& e) const;

    std::unique_ptr<ModelOutput> output_;
    bool transforms_ = true;
    LeftOut leftOut_;  // elements of other than two nodes
};

}  // namespace rv::views
