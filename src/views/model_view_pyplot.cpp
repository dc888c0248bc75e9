// The model view drawn with matplotlib: the figure, the node marks, the element and mode-shape
// lines, and the finishing of the axes. Keyword sets are built once per call; each plot call gets
// its own copy.
#include "common/pyops.h"
#include "common/pyplot.h"
#include "views/model_labels.h"
#include "views/model_view.h"

#include <optional>

using namespace pybind11::literals;

namespace rv::views {

namespace {

// The ordinates of a 1-D model's lines: it is drawn on y = 0.
py::list zeros() { return pyops::pair(py::int_(0), py::int_(0)); }

class PyplotModelOutput final : public ModelOutput {
public:
    PyplotModelOutput() { plt_.enable_3d(); }

    bool transforms_3d() const override { return true; }

    void open(ModelView& v) override {
        const ModelViewOptions& o = v.o;
        const bool threeD = is_3d(v);
        // A caller's Dim chooses the axes; 3-D lines cannot go into 2-D ones.
        if (!threeD) refuse_3d_model(v);
        if (wants_own_figure(o.FigAx)) {
            py::dict axesOptions;
            if (threeD) axesOptions = py::dict("projection"_a = "3d", "facecolor"_a = "whitesmoke");
            FigureAxes made = plt_.new_figure(
                fresh_figure_name(v.Title),
                py::dict("figsize"_a = py::make_tuple(o.figSizeH, o.figSizeV), "dpi"_a = o.DPI, "facecolor"_a = "whitesmoke"),
                axesOptions);
            fig_ = made.figure;
            ax_ = made.ax;
        } else {
            // Drawn into the caller's axes, which the caller shows.
            v.showFig = py::bool_(false);
            FigureAxes given = given_figure(o.FigAx, "DrawModel", threeD);
            fig_ = given.figure;
            ax_ = given.ax;
        }
    }

    void start_walk(const ModelView& v) override {
        plot_ = ax_.object().attr("plot");
        nodeFormat_ = py::str("k--");
        red_ = py::str("r");
        markKw_ = py::dict("marker"_a = v.marker, "markersize"_a = v.markersize);
        // The displaced 2-D node shows as a red dot of the caller's mark size, also where a positive
        // mode hides the other marks.
        displacedMarkKw_ = py::dict("marker"_a = "o", "markersize"_a = v.o.markersize);
        for (const char* style : {"solid", "dashed"}) {
            lineKw_[style[0] == 'd'] = py::dict("linewidth"_a = v.modelLineWidth, "marker"_a = v.marker,
                                                "markersize"_a = v.markersize, "linestyle"_a = style);
            line3dKw_[style[0] == 'd'] = py::dict("linewidth"_a = v.modelLineWidth, "linestyle"_a = style);
        }
        spiralKw_ = py::dict("linewidth"_a = 0.5, "zorder"_a = 11);
        modeKw_ = py::dict("linewidth"_a = v.modeLineWidth);
        labels_.emplace(v, ax_);
    }

    void node_mark(const ModelView&, const NodePoint& n) override {
        switch (n.form) {
            case Form::One: plot_(n.x, py::int_(0), nodeFormat_, **markKw_); break;
            case Form::Two: plot_(n.x, n.y, nodeFormat_, **markKw_); break;
            case Form::Three: plot_(n.x, n.y, n.z, nodeFormat_, **markKw_); break;
        }
    }

    void displaced_node_mark(const ModelView&, const NodePoint& n) override {
        if (n.form == Form::Three) plot_(n.xd, n.yd, n.zd, red_, **markKw_);
        else plot_(n.xd, n.yd, red_, **displacedMarkKw_);
    }

    void undeformed_line(const ModelView& v, const ElementLine& e) override {
        const py::dict& kw = lineKw_[dashed(e)];
        switch (e.form) {
            case Form::One: plot_(pyops::pair(e.xIo, e.xJ), zeros(), e.colour, **kw); break;
            case Form::Two:
                if (e.zeroLength && v.spiral) plot_(v.xxSpiral + e.xI, v.yySpiral + e.yI, e.colour, **spiralKw_);
                else plot_(pyops::pair(e.xIo, e.xJ), pyops::pair(e.yIo, e.yJ), e.colour, **kw);
                break;
            case Form::Three:
                plot_(pyops::pair(e.xIo, e.xJ), pyops::pair(e.yIo, e.yJ), pyops::pair(e.zIo, e.zJ), e.colour, **line3dKw_[dashed(e)]);
                break;
        }
    }

    void mode_line(const ModelView&, const ElementLine& e) override {
        switch (e.form) {
            case Form::One: plot_(pyops::pair(e.xId, e.xJd), zeros(), red_, **modeKw_); break;
            case Form::Two: plot_(pyops::pair(e.xId, e.xJd), pyops::pair(e.yId, e.yJd), red_, **modeKw_); break;
            case Form::Three: plot_(pyops::pair(e.xId, e.xJd), pyops::pair(e.yId, e.yJd), pyops::pair(e.zId, e.zJd), red_, **modeKw_); break;
        }
    }

    void element_labels(const ModelView& v, const ElementLine& e) override { labels_->element(v, e); }

    void node_labels(const ModelView& v) override { labels_->nodes(v); }

    py::object finish(ModelView& v) override {
        const ModelViewOptions& o = v.o;
        const bool threeD = is_3d(v);
        // 14. Equal scales.
        if (pyops::truthy(o.setAspectRatio)) {
            if (threeD) v.set_aspect_equal_3d(ax_.object());
            else ax_.set_aspect("equal", "adjustable"_a = "box");
        }
        // 16. The axes drawn into, never pyplot's current ones.
        if (!pyops::truthy(o.showAxes)) ax_.axis("off");
        // 17.
        if (pyops::ne(o.SupTitle, py::str(""))) fig_.attr("suptitle")(o.SupTitle, "y"_a = o.SupTitleY, "fontsize"_a = o.SupTitleFontSize);
        // 19. Titles and ticks.
        auto [xTitle, yTitle, zTitle] = axis_titles(v.transformAxes3DTitles, v.VerticalAxis, threeD);
        ax_.set_title(v.Title, "fontsize"_a = o.TitleFontSize);
        ax_.label_axes(xTitle, yTitle, zTitle, o.AxisLabelFontSize, o.tickFontSize, threeD);
        // 20.
        v.removePlotBorder(ax_.object());
        // 21. The view angle is read only now.
        py::object ViewAngle = v.opts["ViewAngle"];
        if (threeD) ax_.view_init(ViewAngle);
        // 22. useSpyder changes nothing for a matplotlib drawing.
        if (pyops::truthy(v.showFig)) plt_.show();
        return py::make_tuple(fig_, ax_.object());
    }

private:
    static bool is_3d(const ModelView& v) { return pyops::eq(v.Dim, py::str("3D")); }

    // ValueError when the model's nodes have three coordinates (any count but one or two).
    static void refuse_3d_model(ModelView& v) {
        const py::object& tags = v.model->node_tags();
        if (py::len(tags) == 0) return;
        py::object first = tags[py::int_(0)];
        py::object c = v.model->nodeCoord(first);
        if (dimension_of(c)[0] != '3') return;
        pyops::raise(PyExc_ValueError,
                     py::str("DrawModel: Dim {!r} does not draw in 3D, and this model is 3D (node {} has {} coordinates): "
                             "leave Dim at 'none', or give '3D'")
                         .format(v.o.Dim, first, py::len(c)));
    }
    static bool dashed(const ElementLine& e) { return e.zeroLength; }

    Pyplot plt_;
    py::object fig_;
    Axes ax_;
    py::object plot_, nodeFormat_, red_;
    py::dict markKw_, displacedMarkKw_, spiralKw_, modeKw_;
    py::dict lineKw_[2], line3dKw_[2];
    std::optional<ModelLabels> labels_;
};

}  // namespace

std::unique_ptr<ModelOutput> pyplot_model_output() { return std::make_unique<PyplotModelOutput>(); }

}  // namespace rv::views
