// Colour lists for drawings, and a chart that shows the named colours side by side.
#include "helpers/colour_lists.h"
#include "helpers/helpers.h"
#include "common/interp.h"
#include "common/plotly.h"

namespace rv::helpers {

namespace {

// A new list each call, so a caller may change it; the names themselves are interned texts.
template <std::size_t N>
py::list names(const char* const (&table)[N]) {
    py::list out(N);
    for (std::size_t k = 0; k < N; ++k) {
        PyObject* name = PyUnicode_InternFromString(table[k]);
        if (!name) throw py::error_already_set();
        out[k] = py::reinterpret_steal<py::object>(name);
    }
    return out;
}

// One vertical segment per colour at x = its position, named by the colour in the legend.
py::object colour_chart(const PlotlyGraphObjects& go) {
    py::object colours = sibling("getAllColorList")();
    pyprint(py::int_(py::len(colours)));
    py::object fig = go.Figure();
    py::object ii = py::int_(0);
    for (py::handle colour : colours) {
        py::list x, y;
        x.append(ii);
        x.append(ii);
        y.append(0);
        y.append(1);
        py::dict line;
        line["color"] = colour;
        line["width"] = 2;
        fig.attr("add_trace")(go.Scatter(py::arg("x") = x, py::arg("y") = y, py::arg("mode") = "lines",
                                                   py::arg("line") = line, py::arg("name") = colour));
        ii = ii + py::int_(1);
    }
    return fig;
}

}  // namespace

py::object getColorList(Call&) { return names(colours::kColorList); }
py::object getColorListGrays(Call&) { return names(colours::kGrays); }
py::object getColorListBlueGrays(Call&) { return names(colours::kBlueGrays); }
py::object getAllColorList(Call&) { return names(colours::kAllColors); }
py::object getAllColorList_Light(Call&) { return names(colours::kAllColorsLight); }

py::object demoAllColors_Spyder(Call&) {
    py::object plot = plotly_offline_plot();
    PlotlyGraphObjects go;
    plot(colour_chart(go), py::arg("auto_open") = true);
    return py::none();
}

py::object demoAllColors(Call&) {
    PlotlyGraphObjects go;
    colour_chart(go).attr("show")();
    return py::none();
}

}  // namespace rv::helpers
