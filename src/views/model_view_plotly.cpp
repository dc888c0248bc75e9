// The model view drawn into the caller's plotly figure (`usePlotly`): node marks, element lines and
// mode-shape lines as traces, with coordinates as queried (no vertical-axis mapping), no labels, no
// matplotlib figure. With `useSpyder` the figure is also written as an offline page and opened.
#include "common/deps/plotly.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "views/model_view.h"

using namespace pybind11::literals;

namespace rv::views {

namespace {

using pyops::list_of;

class PlotlyModelOutput final : public ModelOutput {
public:
    // The imports before any option is acted on: the offline plotter first, when it will be used,
    // then graph_objects (a missing plotly stops the drawing before it starts).
    explicit PlotlyModelOutput(const ModelView& v)
        : figure_(v.o.PlotlyFig),
          spyder_(pyops::truthy(v.o.useSpyder)),
          offlinePlot_(spyder_ ? plotly_offline_plot() : py::object()) {}

    bool transforms_3d() const override { return false; }

    // No figure is made: FigAx, the figure size and showFig play no part.
    void open(ModelView&) override {}

    void start_walk(const ModelView& v) override {
        nodeMarker_ = py::dict("color"_a = "black", "size"_a = v.modelMarkerSize);
        width_ = v.modelLineWidth * py::int_(5);
        black_ = py::str("black");
        red_ = py::str("red");
        // The displaced 2-D node: a red dot of the caller's mark size, as in the matplotlib
        // drawing.
        displacedMarker_ = py::dict("color"_a = "red", "size"_a = v.o.markersize);
    }

    void node_mark(const ModelView&, const NodePoint& n) override {
        switch (n.form) {
            case Form::One:
                add(go_.Scatter("x"_a = list_of(n.x), "y"_a = list_of(py::int_(0)),
                                "mode"_a = "markers", "marker"_a = nodeMarker_));
                break;
            case Form::Two:
                add(go_.Scatter("x"_a = list_of(n.x), "y"_a = list_of(n.y), "mode"_a = "markers",
                                "marker"_a = nodeMarker_));
                break;
            case Form::Three:
                add(go_.Scatter3d("x"_a = list_of(n.x), "y"_a = list_of(n.y), "z"_a = list_of(n.z),
                                  "mode"_a = "markers", "marker"_a = nodeMarker_));
                break;
        }
    }

    void displaced_node_mark(const ModelView&, const NodePoint& n) override {
        if (n.form == Form::Three)
            add(go_.Scatter3d("x"_a = list_of(n.xd), "y"_a = list_of(n.yd), "z"_a = list_of(n.zd),
                              "mode"_a = "markers", "marker"_a = nodeMarker_));
        else
            add(go_.Scatter("x"_a = list_of(n.xd), "y"_a = list_of(n.yd), "mode"_a = "markers",
                            "marker"_a = displacedMarker_));
    }

    // Springs keep their colour and are drawn solid; no spiral glyph.
    void undeformed_line(const ModelView&, const ElementLine& e) override {
        line(e.zeroLength ? e.colour : black_, e.form, list_of(e.xIo, e.xJ),
             e.form == Form::One ? zeros() : list_of(e.yIo, e.yJ),
             e.form == Form::Three ? list_of(e.zIo, e.zJ) : py::list());
    }

    void mode_line(const ModelView&, const ElementLine& e) override {
        line(red_, e.form, list_of(e.xId, e.xJd),
             e.form == Form::One ? zeros() : list_of(e.yId, e.yJd),
             e.form == Form::Three ? list_of(e.zId, e.zJd) : py::list());
    }

    // The legend off and a cube scene; nothing else is formatted or shown.
    py::object finish(ModelView&) override {
        figure_.attr("update")("layout_showlegend"_a = false);
        figure_.attr("update_layout")("scene"_a = py::dict("aspectmode"_a = "cube"));
        if (spyder_) callers_code(offlinePlot_)(figure_, "auto_open"_a = true);
        return py::none();
    }

private:
    static py::list zeros() { return list_of(py::int_(0), py::int_(0)); }

    void line(py::handle colour, Form form, py::list x, py::list y, py::list z) {
        py::dict style("color"_a = colour, "width"_a = width_);
        if (form == Form::Three)
            add(go_.Scatter3d("x"_a = x, "y"_a = y, "z"_a = z, "mode"_a = "lines", "line"_a = style,
                              "marker"_a = nodeMarker_));
        else
            add(go_.Scatter("x"_a = x, "y"_a = y, "mode"_a = "lines", "line"_a = style,
                            "marker"_a = nodeMarker_));
    }

    // The caller's figure is asked for add_trace at every trace: the default [] fails at the first.
    // Its code, as the caller's (a walk of many traces parks at each while the process ends).
    void add(const py::object& trace) { callers_code(figure_.attr("add_trace"))(trace); }

    py::object figure_;
    bool spyder_;
    py::object offlinePlot_;
    PlotlyGraphObjects go_;  // imported after the offline plotter
    py::dict nodeMarker_, displacedMarker_;
    py::object width_, black_, red_;
};

}  // namespace

std::unique_ptr<ModelOutput> plotly_model_output(const ModelView& v) {
    // Said before anything is imported or drawn: the traces go into the caller's figure.
    if (pyops::attribute_or_none(v.o.PlotlyFig, "add_trace").is_none())
        pyops::raise(PyExc_AttributeError,
                     py::str("DrawModel: usePlotly draws into the plotly figure given as "
                             "PlotlyFig, and PlotlyFig is {!r}, which has no add_trace: pass "
                             "PlotlyFig=plotly.graph_objects.Figure()")
                         .format(v.o.PlotlyFig));
    return std::make_unique<PlotlyModelOutput>(v);
}

}  // namespace rv::views
