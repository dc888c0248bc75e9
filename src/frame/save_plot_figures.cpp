// SavePlotFigures: the nine views of a drawing board as PNG files in the working directory.
#include "common/deps/figure.h"
#include "frame/board.h"
#include "frame/frame.h"

#include <vector>

using namespace pybind11::literals;

namespace rv::frame {

py::object SavePlotFigures(Arguments& c) {
    auto [DrawData] = c.args<1>();
    using namespace board;

    // Every figure first: a board missing a view writes no file at all.
    std::vector<Figure> figures;
    for (std::size_t v = 0; v < kViewCount; ++v) figures.emplace_back(DrawData[kViews[v].figKey]);

    // Each through the figure's facade, under the model lock: a drawing of another thread changes
    // no figure while it is saved. A save may take a second or more, and the figure may be of the
    // caller's making: it goes in as the caller's code, a park point between two saves while the
    // process ends.
    for (std::size_t v = 0; v < kViewCount; ++v)
        figures[v].savefig(kViews[v].fileName, "bbox_inches"_a = "tight");
    return py::none();
}

}  // namespace rv::frame
