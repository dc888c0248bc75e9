// Sketches of the live 2-D model into axes the caller has: the ends of every two-node element and
// every node's tag. Lines and tags are all that is added, and the limits widen to hold every
// tagged node; nothing else on the axes changes.
#include "common/deps/artists.h"
#include "common/deps/axes.h"
#include "common/py/gc_pause.h"
#include "common/py/pyops.h"
#include "common/shared/view_context.h"
#include "views/views.h"

using namespace pybind11::literals;

namespace rv::views {

namespace {

using pyops::list_of;

// All element marks first, in `mark` (plot's format, or None for the next colour of the axes'
// cycle), then a tag at every node, free nodes included, hanging below it when `below(tag)`.
// Every coordinate list must hold exactly x and y. A model of another dimension is refused
// before anything is drawn.
template <typename Below>
void sketch(const char* view, py::handle axModel, py::handle mark, Below below) {
    constexpr const char* instead = "use DrawModel with FigAx for a model in 1D or 3D";
    ViewContext model(Ops::installed());
    model.require_dimension(view, 2, instead);
    auto xy = [&](py::handle node) {
        return pyops::unpack<2>(model.coordinates(node, view, 2, instead));
    };
    Artists art{Axes(py::reinterpret_borrow<py::object>(axModel))};
    GcPause pause;
    const Artists::StyleRef line = art.line_style(mark, py::dict());
    for (py::handle element : pyops::read_items(model.element_tags())) {
        py::object nodes = model.eleNodes(element);
        if (py::len(nodes) != 2) continue;
        auto [I, J] = pyops::unpack<2>(nodes);
        auto [xI, yI] = xy(I);
        auto [xJ, yJ] = xy(J);
        art.line(line, list_of(xI, xJ), list_of(yI, yJ));
    }
    const Artists::StyleRef top = art.annotation_style(py::dict("verticalalignment"_a = "top"));
    const Artists::StyleRef bottom =
        art.annotation_style(py::dict("verticalalignment"_a = "bottom"));
    // The tagged points join the limits: a node no line reaches (a quad's, a free one's) would
    // otherwise carry its tag outside the view.
    py::list xs, ys;
    for (py::handle node : pyops::read_items(model.node_tags())) {
        auto [x, y] = xy(node);
        art.annotation(below(node) ? top : bottom, node, list_of(x, y));
        xs.append(x);
        ys.append(y);
    }
    art.take_in(xs, ys);
    art.finish();
}

}  // namespace

// Black circles at both ends of each element, no line; tags hang below their nodes.
py::object displayOSmodel(Arguments& c) {
    auto [axModel] = c.args<1>();
    sketch("displayOSmodel", axModel, py::str("ko"), [](py::handle) { return true; });
    return py::none();
}

// A line per element in the axes' colour cycle; tags below 100 hang below their nodes, the others
// stand above them.
py::object displayOSmodelWithHinges(Arguments& c) {
    auto [axModel] = c.args<1>();
    const py::int_ hundred(100);
    sketch("displayOSmodelWithHinges", axModel, py::handle(),
           [&](py::handle tag) { return pyops::lt(tag, hundred); });
    return py::none();
}

}  // namespace rv::views
