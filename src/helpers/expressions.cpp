// An expression in x, as text, evaluated at one point or sampled over an interval, and plotted.
// The text is evaluated against the module's own namespace: that is these functions' purpose.
#include "common/artists.h"
#include "common/axes.h"
#include "helpers/helpers.h"
#include "common/interp.h"
#include "common/pyplot.h"
#include "common/stdlib.h"

#include <functional>

using namespace pybind11::literals;

namespace rv::helpers {

namespace {

// The function's variables that are bound when one evaluation runs: a new dict each time, so an
// assignment inside the expression reaches neither the function nor the module.
using Locals = std::function<py::dict(py::handle i, py::handle x)>;

py::object evaluate(py::handle functionString, py::handle locals) { return builtins().eval(functionString, ns(), locals); }

// x = xmin + i*(xmax - xmin)/(npoints - 1), in Python arithmetic and in this order, so every point
// is exactly the interpreter's (and npoints == 1 divides by zero before anything is evaluated).
py::object sample_point(const py::object& i, const py::object& xmin, const py::object& xmax, const py::object& npoints) {
    return xmin + (i * (xmax - xmin)) / (npoints - py::int_(1));  // `/` is Python's true division
}

// Fills xCoord and yCoord point by point; xCoord already holds the point when it is evaluated.
void sample(py::handle functionString, const py::object& xmin, const py::object& xmax, const py::object& npoints,
            py::list& xCoord, py::list& yCoord, const Locals& locals) {
    for (py::handle index : builtins().range(npoints)) {
        py::object i = py::reinterpret_borrow<py::object>(index);
        py::object x = sample_point(i, xmin, xmax, npoints);
        xCoord.append(x);
        yCoord.append(evaluate(functionString, locals(i, x)));
    }
}

}  // namespace

py::object evalFx(Call& c) {
    auto [functionString, xmin, xmax, npoints] = c.args<4>();

    if (pyops::eq(xmax, py::str("none"))) {
        py::dict locals;
        locals["functionString"] = functionString;
        locals["npoints"] = npoints;
        locals["x"] = xmin;
        locals["xmax"] = xmax;
        locals["xmin"] = xmin;
        return evaluate(functionString, locals);
    }

    py::list xCoord, yCoord;
    sample(functionString, xmin, xmax, npoints, xCoord, yCoord, [&](py::handle i, py::handle x) {
        py::dict locals;
        locals["functionString"] = functionString;
        locals["i"] = i;
        locals["npoints"] = npoints;
        locals["x"] = x;
        locals["xCoord"] = xCoord;
        locals["xmax"] = xmax;
        locals["xmin"] = xmin;
        locals["yCoord"] = yCoord;
        return locals;
    });
    return py::make_tuple(xCoord, yCoord);
}

py::object plotFx(Call& c) {
    auto [functionString, xmin, xmax, npoints] = c.args<4>();
    Pyplot plt;
    Random random;

    py::dict FxPlotData;
    py::list xCoord, yCoord;
    // Sampling first: a failing expression leaves no figure behind.
    sample(functionString, xmin, xmax, npoints, xCoord, yCoord, [&](py::handle i, py::handle x) {
        py::dict locals;
        locals["FxPlotData"] = FxPlotData;
        locals["functionString"] = functionString;
        locals["i"] = i;
        locals["npoints"] = npoints;
        locals["plt"] = plt.module();
        locals["random"] = random.module();
        locals["x"] = x;
        locals["xCoord"] = xCoord;
        locals["xmax"] = xmax;
        locals["xmin"] = xmin;
        locals["yCoord"] = yCoord;
        return locals;
    });
    FxPlotData["xCoord"] = xCoord;
    FxPlotData["yCoord"] = yCoord;

    plt.close(functionString);
    auto [fig, ax] = plt.new_figure(fresh_figure_name(functionString),
                                    py::dict("figsize"_a = py::make_tuple(4, 3), "dpi"_a = 200, "facecolor"_a = "w", "edgecolor"_a = "k"));
    ax.set_title(functionString, py::arg("fontsize") = 8);
    ax.tick_params(py::arg("axis") = "x", py::arg("labelsize") = 6);
    ax.tick_params(py::arg("axis") = "y", py::arg("labelsize") = 6);
    FxPlotData["fig"] = fig;
    FxPlotData["ax"] = ax.object();
    ax.grid();
    ax.set_xlabel("x", py::arg("fontsize") = 8);
    ax.set_ylabel("f(x)", py::arg("fontsize") = 8);
    Artists art(ax);
    FxPlotData["line"] = art.line(art.line_style("b", py::dict(py::arg("linewidth") = 2)), xCoord, yCoord);
    art.finish();
    return py::make_tuple(xCoord, yCoord, FxPlotData);
}

}  // namespace rv::helpers
