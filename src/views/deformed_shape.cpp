// The deformed-shape view (drawDeformedShape) and its second name (DrawDeformedShape): every
// two-node element as a grey line between its nodes and a line between the nodes moved by
// ampFactor times their displacements, in 1-D, 2-D or 3-D, into a figure of its own or the caller's.
#include "common/drawing_options.h"
#include "common/gc_pause.h"
#include "common/interp.h"
#include "common/pyops.h"
#include "common/pyplot.h"
#include "common/view_context.h"
#include "views/views.h"

using namespace pybind11::literals;

namespace rv::views {

namespace {

using pyops::pair;
using pyops::item;

py::list zeros() { return pair(py::int_(0), py::int_(0)); }

// The options this view reads, in reading order; it sets no defaults of its own.
struct DeformedShapeOptions {
    explicit DeformedShapeOptions(const DrawingOptions& opts)
        : TitleAppend(opts["TitleAppend"]), setAspectRatio(opts["setAspectRatio"]), Title(opts["Title"]),
          linecolor(opts["linecolor"]), linewidth(opts["linewidth"]), undeformedLineWidth(opts["undeformedLineWidth"]),
          drawUndeformed(opts["drawUndeformed"]), FigAx(opts["FigAx"]), lineLabel(opts["lineLabel"]),
          figSizeH(opts["figSizeH"]), figSizeV(opts["figSizeV"]), DPI(opts["DPI"]), showFig(opts["showFig"]),
          SupTitle(opts["SupTitle"]), SupTitleY(opts["SupTitleY"]), showAxes(opts["showAxes"]),
          SupTitleFontSize(opts["SupTitleFontSize"]), TitleFontSize(opts["TitleFontSize"]),
          VerticalAxis(opts["VerticalAxis"]), AxisLabelFontSize(opts["AxisLabelFontSize"]),
          tickFontSize(opts["tickFontSize"]), ViewAngle(opts["ViewAngle"]), AnnotateSwitch(opts["AnnotateSwitch"]),
          NodeTagFontSize(opts["NodeTagFontSize"]), OpenSeesPyPath(opts["OpenSeesPyPath"]) {}

    py::object TitleAppend, setAspectRatio, Title, linecolor, linewidth, undeformedLineWidth, drawUndeformed, FigAx,
        lineLabel, figSizeH, figSizeV, DPI, showFig, SupTitle, SupTitleY, showAxes, SupTitleFontSize, TitleFontSize,
        VerticalAxis, AxisLabelFontSize, tickFontSize, ViewAngle, AnnotateSwitch, NodeTagFontSize, OpenSeesPyPath;
};

class DeformedShape {
public:
    DeformedShape(py::object ampFactor, py::object kwargs)
        : a_(std::move(ampFactor)),
          plt_(),
          transformAxes3D_(sibling("transformAxes3D")),
          transformAxes3DTitles_(sibling("transformAxes3DTitles")),
          set_aspect_equal_3d_(sibling("set_aspect_equal_3d")),
          removePlotBorder_(sibling("removePlotBorder")),
          opts_(std::move(kwargs)),
          o_(opts_) {}

    void draw() {
        model_ = std::make_unique<ViewContext>(ViewContext::load(o_.OpenSeesPyPath));
        Dim_ = model_->dimension("drawDeformedShape");
        threeD_ = Dim_[0] == '3';
        open();
        {
            GcPause pause;
            plot_ = ax_.object().attr("plot");
            if (pyops::truthy(o_.drawUndeformed)) undeformed_pass();
            deformed_pass();
            if (tags_nodes()) node_tags();
        }
        finish();
    }

private:
    // A figure of its own ("DeformedShape" + a number no open figure has), or the caller's.
    void open() {
        ownFigure_ = wants_own_figure(o_.FigAx);
        if (!ownFigure_) {
            FigureAxes given = given_figure(o_.FigAx, "drawDeformedShape", threeD_);
            fig_ = given.figure;
            ax_ = given.ax;
            return;
        }
        py::dict figureOptions("figsize"_a = py::make_tuple(o_.figSizeH, o_.figSizeV), "dpi"_a = o_.DPI);
        py::dict axesOptions;
        if (threeD_) {
            plt_.enable_3d();
            figureOptions["facecolor"] = "whitesmoke";
            axesOptions = py::dict("projection"_a = "3d", "facecolor"_a = "whitesmoke");
        } else {
            figureOptions["facecolor"] = "w";
            figureOptions["edgecolor"] = "k";
        }
        FigureAxes made = plt_.new_figure(fresh_figure_name("DeformedShape"), figureOptions, axesOptions);
        fig_ = made.figure;
        ax_ = made.ax;
    }

    // The element's two node tags, or an empty object when it has another number of nodes.
    py::object two_nodes(py::handle tag) {
        py::object nodes = model_->eleNodes(tag);
        return py::len(nodes) == 2 ? nodes : py::object();
    }

    py::object displayed(py::handle v) const { return transformAxes3D_(v, o_.VerticalAxis); }

    // Node I's coordinate count chooses the form of both lines: 1, 2, or (any other count) 3-D.
    void undeformed_pass() {
        const py::str grey("dimgrey");
        const py::dict kw("linewidth"_a = o_.undeformedLineWidth);
        for (py::handle tag : model_->element_tags()) {
            py::object nodes = two_nodes(tag);
            if (!nodes) continue;
            py::object cI = model_->nodeCoord(item(nodes, 0)), cJ = model_->nodeCoord(item(nodes, 1));
            switch (py::len(cI)) {
                case 1: plot_(pair(item(cI, 0), item(cJ, 0)), zeros(), grey, **kw); break;
                case 2: plot_(pair(item(cI, 0), item(cJ, 0)), pair(item(cI, 1), item(cJ, 1)), grey, **kw); break;
                default: {
                    py::object tI = displayed(cI), tJ = displayed(cJ);
                    plot_(pair(item(tI, 0), item(tJ, 0)), pair(item(tI, 1), item(tJ, 1)), pair(item(tI, 2), item(tJ, 2)),
                          grey, **kw);
                }
            }
        }
    }

    // coordinate[k] + ampFactor * displacement[k] of ends I and J.
    py::list moved(py::handle cI, py::handle dI, py::handle cJ, py::handle dJ, long long k) const {
        return pair(item(cI, k) + a_ * item(dI, k), item(cJ, k) + a_ * item(dJ, k));
    }

    void deformed_pass() {
        const py::str green("green");
        const py::dict kw("linewidth"_a = o_.linewidth);
        const py::dict labelled("linewidth"_a = o_.linewidth, "label"_a = o_.lineLabel);
        long long counted = 0;
        for (py::handle tag : model_->element_tags()) {
            py::object nodes = model_->eleNodes(tag);
            py::object colour = is_zero_length_type(model_->eleType(tag)) ? py::object(green) : o_.linecolor;
            if (py::len(nodes) != 2) continue;
            // The first two-node element's line carries lineLabel; the view draws no legend.
            const py::dict& style = ++counted == 1 ? labelled : kw;
            py::object I = item(nodes, 0), J = item(nodes, 1);
            py::object cI = model_->nodeCoord(I), cJ = model_->nodeCoord(J);
            py::object dI = model_->nodeDisp(I), dJ = model_->nodeDisp(J);
            switch (py::len(cI)) {
                case 1: plot_(moved(cI, dI, cJ, dJ, 0), zeros(), colour, **style); break;
                case 2: plot_(moved(cI, dI, cJ, dJ, 0), moved(cI, dI, cJ, dJ, 1), colour, **style); break;
                default: {
                    // Only the translations are read: the mapped lists' items 0 to 2.
                    py::object tI = displayed(cI), tJ = displayed(cJ), uI = displayed(dI), uJ = displayed(dJ);
                    plot_(moved(tI, uI, tJ, uJ, 0), moved(tI, uI, tJ, uJ, 1), moved(tI, uI, tJ, uJ, 2), colour, **style);
                }
            }
        }
    }

    bool tags_nodes() const {
        for (const char* text : {"All", "all", "Nodes", "nodes"})
            if (pyops::eq(o_.AnnotateSwitch, py::str(text))) return true;
        return false;
    }

    // Each node's tag at its displaced point, in the model's dimension.
    void node_tags() {
        const py::dict style("c"_a = "r", "verticalalignment"_a = "bottom", "size"_a = o_.NodeTagFontSize);
        for (py::handle tag : model_->node_tags()) {
            py::object c = model_->nodeCoord(tag), d = model_->nodeDisp(tag);
            const auto n = static_cast<long long>(py::len(c));
            py::list p(n);
            for (long long k = 0; k < n; ++k) p[static_cast<std::size_t>(k)] = item(c, k) + a_ * item(d, k);
            if (threeD_) {
                py::object t = displayed(p);
                ax_.text(item(t, 0), item(t, 1), item(t, 2), tag, **style);
            } else {
                ax_.annotate(tag, pair(item(p, 0), Dim_[0] == '1' ? py::object(py::int_(0)) : item(p, 1)), **style);
            }
        }
    }

    void finish() {
        // The default title names the factor as Python writes it: "Deformed Shape 2.5x".
        py::object Title = o_.Title;
        if (pyops::eq(Title, py::str("")))
            Title = pyops::add(pyops::add(py::str("Deformed Shape "), py::str(a_)), py::str("x"));
        if (pyops::truthy(o_.setAspectRatio)) {
            if (threeD_) set_aspect_equal_3d_(ax_.object());
            else ax_.set_aspect("equal", "adjustable"_a = "box");
        }
        if (pyops::ne(o_.SupTitle, py::str("")))
            fig_.attr("suptitle")(o_.SupTitle, "y"_a = o_.SupTitleY, "fontsize"_a = o_.SupTitleFontSize);
        auto [xTitle, yTitle, zTitle] = axis_titles(transformAxes3DTitles_, o_.VerticalAxis, threeD_);
        // Always "Title TitleAppend": with no TitleAppend the title ends in a blank.
        ax_.set_title(pyops::add(pyops::add(Title, py::str(" ")), o_.TitleAppend), "fontsize"_a = o_.TitleFontSize);
        ax_.label_axes(xTitle, yTitle, zTitle, o_.AxisLabelFontSize, o_.tickFontSize, threeD_);
        removePlotBorder_(ax_.object());
        if (!pyops::truthy(o_.showAxes)) ax_.axis("off");
        // A number is the elevation alone (the azimuth stays the axes' initial one); a pair is
        // elevation and azimuth, so the default [30, 30] draws as it reads.
        if (threeD_) {
            if (py::isinstance<py::iterable>(o_.ViewAngle)) ax_.view_init(o_.ViewAngle);
            else ax_.view_init_elevation(o_.ViewAngle);
        }
        if (ownFigure_ && pyops::truthy(o_.showFig)) plt_.show();
    }

    py::object a_;
    Pyplot plt_;
    py::object transformAxes3D_, transformAxes3DTitles_, set_aspect_equal_3d_, removePlotBorder_;
    DrawingOptions opts_;
    DeformedShapeOptions o_;
    std::unique_ptr<ViewContext> model_;
    const char* Dim_ = "";
    bool threeD_ = false;
    bool ownFigure_ = true;
    py::object fig_;
    Axes ax_;
    py::object plot_;
};

}  // namespace

py::object drawDeformedShape(Call& c) {
    auto [ampFactor] = c.args<1>();
    DeformedShape(ampFactor, c.kwargs).draw();
    return py::none();
}

// The same drawing under a second name; drawDeformedShape is looked up when the call runs.
py::object DrawDeformedShape(Call& c) {
    auto [ampFactor] = c.args<1>();
    sibling("drawDeformedShape")(ampFactor, **c.kwargs);
    return py::none();
}

}  // namespace rv::views
