// Sketches of the live 2-D model into axes the caller has: the ends of every two-node element and
// every node's tag. Only the axes' plot and annotate are called; nothing else on them changes.
#include "common/axes.h"
#include "common/gc_pause.h"
#include "common/pyops.h"
#include "common/view_context.h"
#include "views/views.h"

using namespace pybind11::literals;

namespace rv::views {

namespace {

using pyops::pair;

// All element marks first (`mark(ax, [xI, xJ], [yI, yJ])`), then a tag at every node, free nodes
// included (`tag(ax, tag, [x, y])`). Every coordinate list must hold exactly x and y.
// A model of another dimension is refused before anything is drawn.
template <typename Mark, typename Tag>
void sketch(const char* view, py::handle axModel, Mark mark, Tag tag) {
    constexpr const char* instead = "use DrawModel with FigAx for a model in 1D or 3D";
    ViewContext model(Ops::installed());
    model.require_dimension(view, 2, instead);
    auto xy = [&](py::handle node) { return pyops::unpack<2>(model.coordinates(node, view, 2, instead)); };
    const Axes ax(py::reinterpret_borrow<py::object>(axModel));
    GcPause pause;
    for (py::handle element : model.element_tags()) {
        py::object nodes = model.eleNodes(element);
        if (py::len(nodes) != 2) continue;
        auto [I, J] = pyops::unpack<2>(nodes);
        auto [xI, yI] = xy(I);
        auto [xJ, yJ] = xy(J);
        mark(ax, pair(xI, xJ), pair(yI, yJ));
    }
    for (py::handle node : model.node_tags()) {
        auto [x, y] = xy(node);
        tag(ax, node, pair(x, y));
    }
}

}  // namespace

// Black circles at both ends of each element, no line; tags hang below their nodes.
py::object displayOSmodel(Call& c) {
    auto [axModel] = c.args<1>();
    const py::str format("ko");
    sketch(
        "displayOSmodel", axModel, [&](const Axes& ax, const py::list& x, const py::list& y) { ax.plot(x, y, format); },
        [](const Axes& ax, py::handle tag, const py::list& at) { ax.annotate(tag, at, "verticalalignment"_a = "top"); });
    return py::none();
}

// A line per element in the axes' colour cycle; tags below 100 hang below their nodes, the others
// stand above them.
py::object displayOSmodelWithHinges(Call& c) {
    auto [axModel] = c.args<1>();
    const py::int_ hundred(100);
    sketch(
        "displayOSmodelWithHinges", axModel, [](const Axes& ax, const py::list& x, const py::list& y) { ax.plot(x, y); },
        [&](const Axes& ax, py::handle tag, const py::list& at) {
            ax.annotate(tag, at, "verticalalignment"_a = pyops::lt(tag, hundred) ? "top" : "bottom");
        });
    return py::none();
}

}  // namespace rv::views
