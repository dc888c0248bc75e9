// An expression in x, as text, evaluated at one point or sampled over an interval, and plotted.
// The text is evaluated against the module's own namespace: that is these functions' purpose.
#include "common/deps/artists.h"
#include "common/deps/axes.h"
#include "common/deps/pyplot.h"
#include "common/deps/stdlib.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "helpers/counts.h"
#include "helpers/helpers.h"

#include <array>
#include <utility>

using namespace pybind11::literals;

namespace rv::helpers {

namespace {

// The function's variables that are bound when one evaluation runs; those it has not bound are
// left out of its namespace.
struct Variables {
    py::handle FxPlotData = {}, functionString = {}, i = {}, npoints = {}, plt = {}, random = {},
               x = {}, xCoord = {}, xmax = {}, xmin = {}, yCoord = {};
};

// The namespace of one evaluation, in the order the function's own locals() lists its variables:
// a new dict each time, so an assignment inside the expression reaches neither the function nor
// the module.
py::dict locals_of(const Variables& v) {
    const std::array<std::pair<const char*, py::handle>, 11> named{{
        {"FxPlotData", v.FxPlotData},
        {"functionString", v.functionString},
        {"i", v.i},
        {"npoints", v.npoints},
        {"plt", v.plt},
        {"random", v.random},
        {"x", v.x},
        {"xCoord", v.xCoord},
        {"xmax", v.xmax},
        {"xmin", v.xmin},
        {"yCoord", v.yCoord},
    }};
    py::dict locals;
    for (const auto& [name, value] : named)
        if (value) locals[name] = value;
    return locals;
}

// The text is compiled when it is first evaluated (so a count of 0 evaluates, and compiles,
// nothing) and then run as code by eval: see expression_code.
class Expression {
public:
    py::object operator()(const Variables& v) {
        if (!code_) code_ = expression_code(v.functionString);
        return pyops::call_back(builtins().eval, code_, ns(), locals_of(v));
    }

private:
    py::object code_;
};

// x = xmin + i*(xmax - xmin)/(npoints - 1), in Python arithmetic and in this order, so every point
// is exactly the interpreter's (and npoints == 1 divides by zero before anything is evaluated).
py::object sample_point(const py::object& i, py::handle xmin, py::handle xmax, py::handle npoints) {
    return xmin + (i * (xmax - xmin)) / (npoints - py::int_(1));  // `/` is Python's true division
}

// Fills xCoord and yCoord point by point; xCoord already holds the point when it is evaluated.
void sample(Variables v, py::list& xCoord, py::list& yCoord) {
    require_at_most(v.npoints, "npoints", kMostSamplePoints);
    Expression evaluate;
    v.xCoord = xCoord;
    v.yCoord = yCoord;
    for (py::handle index : pyops::read_items(builtins().range(v.npoints))) {
        py::object i = py::reinterpret_borrow<py::object>(index);
        py::object x = sample_point(i, v.xmin, v.xmax, v.npoints);
        xCoord.append(x);
        v.i = i;
        v.x = x;
        yCoord.append(evaluate(v));
    }
}

// The bounds and the count as the expression sees them: numpy scalars as the Python numbers they
// stand for (a float32 bound would make every point a float32, an unsigned count wrap at 0 - 1),
// the count a whole number (convert::to_whole_number).
struct Interval {
    py::object xmin, xmax, npoints;
};

Interval interval_of(py::handle xmin, py::handle xmax, py::handle npoints) {
    return {convert::to_plain(xmin, "xmin"), convert::to_plain(xmax, "xmax"),
            convert::to_whole_number(npoints, "npoints")};
}

}  // namespace

py::object evalFx(Arguments& c) {
    auto [functionString, xminIn, xmaxIn, npointsIn] = c.args<4>();
    const auto [xmin, xmax, npoints] = interval_of(xminIn, xmaxIn, npointsIn);
    if (pyops::eq(xmax, py::str("none")))
        return Expression()({.functionString = functionString,
                             .npoints = npoints,
                             .x = xmin,
                             .xmax = xmax,
                             .xmin = xmin});

    py::list xCoord, yCoord;
    sample({.functionString = functionString, .npoints = npoints, .xmax = xmax, .xmin = xmin},
           xCoord, yCoord);
    return py::make_tuple(xCoord, yCoord);
}

py::object plotFx(Arguments& c) {
    auto [functionString, xminIn, xmaxIn, npointsIn] = c.args<4>();
    const auto [xmin, xmax, npoints] = interval_of(xminIn, xmaxIn, npointsIn);
    Pyplot plt;
    Random random;

    py::dict FxPlotData;
    py::list xCoord, yCoord;
    // Sampling first: a failing expression leaves no figure behind.
    sample({.FxPlotData = FxPlotData,
            .functionString = functionString,
            .npoints = npoints,
            .plt = plt.as_object(),
            .random = random.as_object(),
            .xmax = xmax,
            .xmin = xmin},
           xCoord, yCoord);
    FxPlotData["xCoord"] = xCoord;
    FxPlotData["yCoord"] = yCoord;

    plt.close(functionString);
    auto [fig, ax] = plt.new_figure(fresh_figure_name(functionString),
                                    py::dict("figsize"_a = py::make_tuple(4, 3), "dpi"_a = 200,
                                             "facecolor"_a = "w", "edgecolor"_a = "k"));
    ax.set_title(functionString, "fontsize"_a = 8);
    ax.tick_params("axis"_a = "x", "labelsize"_a = 6);
    ax.tick_params("axis"_a = "y", "labelsize"_a = 6);
    FxPlotData["fig"] = fig;
    FxPlotData["ax"] = ax.object();
    ax.grid();
    ax.set_xlabel("x", "fontsize"_a = 8);
    ax.set_ylabel("f(x)", "fontsize"_a = 8);
    Artists art(ax);
    FxPlotData["line"] = art.line(art.line_style("b", py::dict("linewidth"_a = 2)), xCoord, yCoord);
    art.finish();
    return py::make_tuple(xCoord, yCoord, FxPlotData);
}

}  // namespace rv::helpers
