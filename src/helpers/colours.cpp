// Colour lists for drawings, and a chart that shows the named colours side by side.
#include "common/deps/plotly.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "helpers/colour_lists.h"
#include "helpers/helpers.h"

using namespace pybind11::literals;

namespace rv::helpers {

namespace {

// A new list each call, so a caller may change it; the names themselves are interned texts.
template <std::size_t N>
py::list names(const char* const (&table)[N]) {
    py::list out(N);
    for (std::size_t k = 0; k < N; ++k) out[k] = pyops::owned(PyUnicode_InternFromString(table[k]));
    return out;
}

// One vertical segment per colour at x = its position, named by the colour in the legend.
py::object colour_chart(const PlotlyGraphObjects& go) {
    py::object colours = sibling("getAllColorList")();
    pyprint(py::int_(py::len(colours)));
    py::object fig = go.Figure();
    py::object ii = py::int_(0);
    for (py::handle colour : pyops::read_items(colours)) {
        py::dict line;
        line["color"] = colour;
        line["width"] = 2;
        fig.attr("add_trace")(go.Scatter("x"_a = pyops::list_of(ii, ii),
                                         "y"_a = pyops::list_of(py::int_(0), py::int_(1)),
                                         "mode"_a = "lines", "line"_a = line, "name"_a = colour));
        ii = ii + py::int_(1);
    }
    return fig;
}

}  // namespace

py::object getColorList(Arguments&) { return names(colours::kColorList); }
py::object getColorListGrays(Arguments&) { return names(colours::kGrays); }
py::object getColorListBlueGrays(Arguments&) { return names(colours::kBlueGrays); }
py::object getAllColorList(Arguments&) { return names(colours::kAllColors); }
py::object getAllColorList_Light(Arguments&) { return names(colours::kAllColorsLight); }

py::object demoAllColors_Spyder(Arguments&) {
    py::object plot = plotly_offline_plot();
    PlotlyGraphObjects go;
    plot(colour_chart(go), "auto_open"_a = true);
    return py::none();
}

py::object demoAllColors(Arguments&) {
    PlotlyGraphObjects go;
    colour_chart(go).attr("show")();
    return py::none();
}

}  // namespace rv::helpers
