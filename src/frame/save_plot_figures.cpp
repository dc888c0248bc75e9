// SavePlotFigures: the nine views of a drawing board as PNG files in the working directory.
#include "frame/board.h"
#include "frame/frame.h"

using namespace pybind11::literals;

namespace rv::frame {

py::object SavePlotFigures(Arguments& c) {
    auto [DrawData] = c.args<1>();
    using namespace board;

    // Every figure first: a board missing a view writes no file at all.
    std::array<py::object, kViewCount> figures;
    for (std::size_t v = 0; v < kViewCount; ++v) figures[v] = DrawData[kViews[v].figKey];

    for (std::size_t v = 0; v < kViewCount; ++v)
        figures[v].attr("savefig")(kViews[v].fileName, "bbox_inches"_a = "tight");
    return py::none();
}

}  // namespace rv::frame
