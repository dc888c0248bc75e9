// Typed facade over plotly: graph objects for figures and traces, and the offline page.
#pragma once

#include <pybind11/pybind11.h>

#include <utility>

namespace py = pybind11;

namespace rv {

class PlotlyGraphObjects {
public:
    PlotlyGraphObjects() : go_(py::module_::import("plotly.graph_objects")) {}

    template <typename... Args>
    py::object Figure(Args&&... args) const {
        return go_.attr("Figure")(std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object Scatter(Args&&... args) const {
        return go_.attr("Scatter")(std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object Scatter3d(Args&&... args) const {
        return go_.attr("Scatter3d")(std::forward<Args>(args)...);
    }

private:
    py::module_ go_;
};

// plotly.offline.plot, which writes the figure as an HTML page (and opens it when asked).
inline py::object plotly_offline_plot() {
    return py::module_::import("plotly.offline").attr("plot");
}

}  // namespace rv
