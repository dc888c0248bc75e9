// The model view drawn with matplotlib: the figure, the node marks, the element and mode-shape
// lines, and the finishing of the axes. Keyword sets are built once per call; each plot call gets
// its own copy.
#include "common/deps/artists.h"
#include "common/deps/figure.h"
#include "common/deps/pyplot.h"
#include "common/py/pyops.h"
#include "common/shared/view_context.h"
#include "views/model_labels.h"
#include "views/model_view.h"

#include <map>
#include <optional>
#include <string>

using namespace pybind11::literals;

namespace rv::views {

namespace {

// What the model view calls on axes given in FigAx (removePlotBorder reads their spines).
constexpr const char* kAxesCalls[] = {"plot",       "annotate",    "set_aspect",
                                      "axis",       "set_title",   "set_xlabel",
                                      "set_ylabel", "tick_params", "spines"};

class PyplotModelOutput final : public ModelOutput {
public:
    PyplotModelOutput() { plt_.enable_3d(); }

    bool transforms_3d() const override { return true; }

    void open(ModelView& v) override {
        const ModelViewOptions& o = v.o;
        const bool threeD = is_3d(v);
        // A caller's Dim chooses the axes: the model's lines must fit them, either way.
        refuse_other_dimension(v, threeD);
        // Every option that could stop the drawing is read before a figure is made or the caller's
        // axes are touched.
        // ViewAngle on every model, as VerticalAxis: unused in 2-D, but a value it could never
        // take is refused there too.
        viewAngles_ = view_angles("DrawModel", o.ViewAngle);
        local_axis_formats(v);
        warn_unread_annotate_switch("DrawModel", o.AnnotateSwitch);
        check_section_labels(v);
        // What the finish reads of the options, read now: its switches and font sizes.
        finish_ = finish_switches(o.setAspectRatio, o.showAxes, o.SupTitle, o.SupTitleFontSize);
        for (const py::object* size : {&o.TitleFontSize, &o.AxisLabelFontSize, &o.tickFontSize})
            check_font_size(*size);
        FigureLook look{py::dict("figsize"_a = py::make_tuple(o.figSizeH, o.figSizeV),
                                 "dpi"_a = o.DPI, "facecolor"_a = "whitesmoke")};
        if (threeD) look.axes = py::dict("projection"_a = "3d", "facecolor"_a = "whitesmoke");
        // Drawn into the caller's axes, the caller shows them; their kind must be the drawing's.
        const OpenedFigure drawing =
            plt_.open(o.FigAx, v.Title, look, {"DrawModel", kAxesCalls, threeD ? "3D" : "2D"});
        if (!drawing.own) v.showFig = py::bool_(false);
        fig_ = drawing.figure;
        ax_ = drawing.ax;
        closes_.watch(drawing);
        shown_ = pyops::truthy(v.showFig);
    }

    void start_walk(const ModelView& v) override {
        art_.emplace(ax_);
        Artists& art = *art_;
        nodeMark_ = art.line_style(
            "k--", py::dict("marker"_a = v.modelMarker, "markersize"_a = v.modelMarkerSize));
        displacedMark3d_ = art.line_style(
            "r", py::dict("marker"_a = v.modelMarker, "markersize"_a = v.modelMarkerSize));
        // The displaced 2-D node shows as a red dot of the caller's mark size, also where a
        // positive mode hides the other marks.
        displacedMark_ =
            art.line_style("r", py::dict("marker"_a = "o", "markersize"_a = v.o.markersize));
        for (const char* style : {"solid", "dashed"}) {
            lineKw_[style[0] == 'd'] =
                py::dict("linewidth"_a = v.modelLineWidth, "marker"_a = v.modelMarker,
                         "markersize"_a = v.modelMarkerSize, "linestyle"_a = style);
            line3dKw_[style[0] == 'd'] =
                py::dict("linewidth"_a = v.modelLineWidth, "linestyle"_a = style);
        }
        spiralKw_ = py::dict("linewidth"_a = 0.5, "zorder"_a = 11);
        modeLine_ = art.line_style("r", py::dict("linewidth"_a = v.modeLineWidth));
        labels_.emplace(v, art);
    }

    void node_mark(const ModelView&, const NodePoint& n) override {
        switch (n.form) {
            case Form::One:
                art_->line(nodeMark_, n.x, py::int_(0));
                break;
            case Form::Two:
                art_->line(nodeMark_, n.x, n.y);
                break;
            case Form::Three:
                art_->line(nodeMark_, n.x, n.y, n.z, py::handle());
                break;
        }
    }

    void displaced_node_mark(const ModelView&, const NodePoint& n) override {
        if (n.form == Form::Three) art_->line(displacedMark3d_, n.xd, n.yd, n.zd, py::handle());
        else art_->line(displacedMark_, n.xd, n.yd);
    }

    void undeformed_line(const ModelView& v, const ElementLine& e) override {
        Artists& art = *art_;
        switch (e.form) {
            case Form::One:
                art.segment(element_line(e, Look::Flat), e.xIo, e.xJ, zero_, zero_);
                break;
            case Form::Two:
                if (e.zeroLength && v.spiral)
                    art.line(element_line(e, Look::Spiral), v.xxSpiral + e.xI, v.yySpiral + e.yI);
                else art.segment(element_line(e, Look::Flat), e.xIo, e.xJ, e.yIo, e.yJ);
                break;
            case Form::Three:
                art.segment(element_line(e, Look::Space), e.xIo, e.xJ, e.yIo, e.yJ, e.zIo, e.zJ,
                            py::handle());
                break;
        }
    }

    void mode_line(const ModelView&, const ElementLine& e) override {
        Artists& art = *art_;
        switch (e.form) {
            case Form::One:
                art.segment(modeLine_, e.xId, e.xJd, zero_, zero_);
                break;
            case Form::Two:
                art.segment(modeLine_, e.xId, e.xJd, e.yId, e.yJd);
                break;
            case Form::Three:
                art.segment(modeLine_, e.xId, e.xJd, e.yId, e.yJd, e.zId, e.zJd, py::handle());
                break;
        }
    }

    void element_labels(const ModelView& v, const ElementLine& e) override {
        labels_->element(v, e);
    }

    void node_labels(const ModelView& v) override { labels_->nodes(v); }

    py::object finish(ModelView& v) override {
        const ModelViewOptions& o = v.o;
        const bool threeD = is_3d(v);
        art_->finish();
        // Equal scales.
        if (finish_.aspect) {
            if (threeD) v.set_aspect_equal_3d(ax_.object());
            else ax_.set_aspect("equal", "adjustable"_a = "box");
        }
        // The axes drawn into, never pyplot's current ones.
        if (!finish_.axesShown) ax_.axis("off");
        if (finish_.suptitle)
            Figure(fig_).suptitle(o.SupTitle, "y"_a = o.SupTitleY,
                                  "fontsize"_a = o.SupTitleFontSize);
        // Titles and ticks.
        auto [xTitle, yTitle, zTitle] =
            axis_titles(v.transformAxes3DTitles, v.VerticalAxis, threeD);
        ax_.set_title(v.Title, "fontsize"_a = o.TitleFontSize);
        ax_.label_axes(xTitle, yTitle, zTitle, o.AxisLabelFontSize, o.tickFontSize, threeD);
        v.removePlotBorder(ax_.object());
        // The view angle, checked before anything was drawn, acts only now.
        if (threeD) ax_.view_init(viewAngles_);
        // useSpyder changes nothing for a matplotlib drawing.
        if (shown_) plt_.show();
        return py::make_tuple(fig_, ax_.object());
    }

private:
    static bool is_3d(const ModelView& v) { return pyops::eq(v.Dim, py::str("3D")); }

    // ValueError when a Dim the caller gave draws in 3D and the model is not 3D, or the other way
    // round: 3-D lines cannot go into 2-D axes, and a flat model in 3-D axes comes out garbled.
    static void refuse_other_dimension(ModelView& v, bool threeD) {
        const py::object& tags = v.model->node_tags();
        py::object first = tags[py::int_(0)];
        py::object c = v.model->nodeCoord(first);
        const char* model = dimension_of(c);
        if ((model[0] == '3') == threeD) return;
        const Py_ssize_t n = py::len(c);
        if (threeD)
            pyops::raise(PyExc_ValueError,
                         py::str("DrawModel: Dim {!r} draws in 3D, and this model is {} (node {} "
                                 "has {} coordinate{}): leave Dim at 'none', or give '{}'")
                             .format(v.o.Dim, model, first, n, n == 1 ? "" : "s", model));
        pyops::raise(PyExc_ValueError,
                     py::str("DrawModel: Dim {!r} does not draw in 3D, and this model is 3D (node "
                             "{} has {} coordinates): leave Dim at 'none', or give '3D'")
                         .format(v.o.Dim, first, n));
    }
    static bool dashed(const ElementLine& e) { return e.zeroLength; }

    // An element's line in its colour: flat (1-D, 2-D), the 2-D spring glyph, or in space; made
    // when a colour is first met.
    enum class Look { Flat, Spiral, Space };
    const Artists::StyleRef& element_line(const ElementLine& e, Look look) {
        const int kind = static_cast<int>(look) * 2 + (dashed(e) ? 1 : 0);
        Artists::StyleRef& style =
            lineStyles_[std::string(py::str(e.colour)) + "|" + std::to_string(kind)];
        if (!style) {
            const py::dict& kw = look == Look::Spiral  ? spiralKw_
                                 : look == Look::Space ? line3dKw_[dashed(e)]
                                                       : lineKw_[dashed(e)];
            style = art_->line_style(e.colour, kw);
        }
        return style;
    }

    Pyplot plt_;
    ClosesOnFailure closes_;  // the figure made here, if the drawing fails
    py::tuple viewAngles_;    // view_init's arguments, in 3-D
    FinishSwitches finish_;   // the finish's switches
    bool shown_ = false;
    py::object fig_;
    Axes ax_;
    std::optional<Artists> art_;
    py::int_ zero_{0};  // the ordinates of a 1-D model's lines: it is drawn on y = 0
    Artists::StyleRef nodeMark_, displacedMark_, displacedMark3d_, modeLine_;
    py::dict spiralKw_;
    py::dict lineKw_[2], line3dKw_[2];
    std::map<std::string, Artists::StyleRef> lineStyles_;
    std::optional<ModelLabels> labels_;
};

}  // namespace

std::unique_ptr<ModelOutput> pyplot_model_output() { return std::make_unique<PyplotModelOutput>(); }

}  // namespace rv::views
