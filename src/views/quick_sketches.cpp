// Quick wire-frame sketches of the live model with fixed styling and no drawing options: the model
// in 3-D and in 2-D, and the deformed shape in 3-D. Each makes a figure of its own, shows it and
// returns None. Elements without exactly two nodes (shells, quads, bricks) are passed over.
#include "common/deps/artists.h"
#include "common/deps/figure.h"
#include "common/deps/pyplot.h"
#include "common/py/gc_pause.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "common/shared/view_context.h"
#include "views/views.h"

using namespace pybind11::literals;

namespace rv::views {

namespace {

using pyops::item;

// Each sketch: its name, the coordinate count of the models it draws, and what it tells the
// caller whose model has another dimension.
struct SketchKind {
    const char* view;
    int count;
    const char* instead;
};
constexpr SketchKind kQuick3D{"drawQuick3DModelFrame", 3,
                              "use drawQuick2DModelFrame for a 2D model, or DrawModel"};
constexpr SketchKind kQuick2D{"drawQuick2DModelFrame", 2,
                              "use drawQuick3DModelFrame for a 3D model, or DrawModel"};
constexpr SketchKind kDeformed3D{"drawDeformedShape3D", 3,
                                 "use drawDeformedShape for a model in 1D or 2D"};

// The figure `name`, 4 x 4 inches at 200 dpi, figure and axes in "whitesmoke", placed so that the
// title, the axis labels and the tick labels of any model's numbers stay inside the figure. The
// 2-D axes are placed by matplotlib's constrained layout at each draw. The 3-D axes place their
// axis labels while they draw, after a layout engine has measured them (constrained layout leaves
// the "Z" label past the right edge), so they get one placement: their box is projected alike
// whatever the model, and it leaves room on the right for the "Z" label and long tick labels.
FigureAxes sketch_figure(const Pyplot& plt, const py::str& name, bool threeD) {
    py::dict figureOptions("figsize"_a = py::make_tuple(4, 4), "dpi"_a = 200,
                           "facecolor"_a = "whitesmoke");
    py::dict axesOptions;
    if (threeD) axesOptions["projection"] = "3d";
    else figureOptions["layout"] = "constrained";
    axesOptions["facecolor"] = "whitesmoke";
    FigureAxes made = plt.new_figure(name, figureOptions, axesOptions);
    if (threeD)
        Figure(made.figure)
            .subplots_adjust("left"_a = 0.05, "bottom"_a = 0.05, "right"_a = 0.85, "top"_a = 0.9);
    return made;
}

// The sketch's axes. Its name (label + a number no open figure has) comes first, so a label that
// is not text raises TypeError before anything else; the figure is made once the model is known
// to have the sketch's dimension (an empty domain is refused), and is watched by `closes`.
Axes open_sketch(const Pyplot& plt, ViewContext& model, py::handle label, const SketchKind& kind,
                 ClosesOnFailure& closes) {
    const bool threeD = kind.count == 3;
    if (threeD) plt.enable_3d();
    py::str name = fresh_figure_name(label);
    model.require_dimension(kind.view, kind.count, kind.instead);
    FigureAxes made = sketch_figure(plt, name, threeD);
    closes.watch(made.figure);
    return made.ax;
}

// A node's coordinates, refused unless the sketch draws models of their count.
py::object coordinates(ViewContext& model, py::handle node, const SketchKind& kind) {
    return model.coordinates(node, kind.view, kind.count, kind.instead);
}

// Calls draw(I, J) for each element with exactly two nodes, in tag order; the others are said
// once, in one warning naming the sketch.
template <typename Draw>
void each_two_node_element(ViewContext& model, const SketchKind& kind, Draw draw) {
    LeftOut leftOut;
    for (py::handle tag : pyops::read_items(model.element_tags())) {
        py::object nodes = model.eleNodes(tag);
        if (py::len(nodes) != 2) {
            leftOut.add(model.eleType(tag), "the sketch draws elements of two nodes only");
            continue;
        }
        auto [I, J] = pyops::unpack<2>(nodes);
        draw(I, J);
    }
    leftOut.warn(kind.view);
}

void axis_titles(const Axes& ax, bool threeD, const py::dict& style) {
    ax.set_xlabel("X", **style);
    ax.set_ylabel("Y", **style);
    if (threeD) ax.set_zlabel("Z", **style);
}

}  // namespace

py::object drawQuick3DModelFrame(Arguments& c) {
    auto [thisLabel] = c.args<1>();
    ViewContext model(Ops::installed());
    Pyplot plt;
    py::object set_aspect_equal_3d = sibling("set_aspect_equal_3d");
    ClosesOnFailure closes;
    const Axes ax = open_sketch(plt, model, thisLabel, kQuick3D, closes);
    {
        GcPause pause;
        Artists art(ax);
        const Artists::StyleRef blue = art.line_style("b", py::dict("linewidth"_a = 1));
        each_two_node_element(model, kQuick3D, [&](py::handle I, py::handle J) {
            py::object cI = coordinates(model, I, kQuick3D), cJ = coordinates(model, J, kQuick3D);
            auto [xI, yI, zI] = pyops::unpack<3>(cI);
            auto [xJ, yJ, zJ] = pyops::unpack<3>(cJ);
            art.segment(blue, xI, xJ, yI, yJ, zI, zJ, py::handle());
        });
        art.finish();
    }
    ax.set_title(thisLabel, "fontsize"_a = 8);
    axis_titles(ax, true, py::dict("fontsize"_a = 6));
    for (const char* axis : {"x", "y", "z"}) ax.tick_params(axis, "labelsize"_a = 6);
    set_aspect_equal_3d(ax.object());
    plt.show();
    return py::none();
}

py::object drawQuick2DModelFrame(Arguments& c) {
    auto [thisLabel] = c.args<1>();
    ViewContext model(Ops::installed());
    Pyplot plt;
    ClosesOnFailure closes;
    const Axes ax = open_sketch(plt, model, thisLabel, kQuick2D, closes);
    {
        GcPause pause;
        Artists art(ax);
        const Artists::StyleRef black = art.line_style("k", py::dict());
        each_two_node_element(model, kQuick2D, [&](py::handle I, py::handle J) {
            py::object cI = coordinates(model, I, kQuick2D), cJ = coordinates(model, J, kQuick2D);
            auto [xI, yI] = pyops::unpack<2>(cI);
            auto [xJ, yJ] = pyops::unpack<2>(cJ);
            art.segment(black, xI, xJ, yI, yJ);
        });
        art.finish();
    }
    ax.set_title(thisLabel);
    axis_titles(ax, false, py::dict());
    plt.show();
    return py::none();
}

py::object drawDeformedShape3D(Arguments& c) {
    auto [ampFactor, modelLabel] = c.args<2>();
    const py::object a = ampFactor;
    refuse_complex_amplitude(a, "ampFactor");
    Pyplot plt;
    ViewContext model(Ops::installed());
    ClosesOnFailure closes;
    const Axes ax = open_sketch(plt, model, modelLabel, kDeformed3D, closes);
    {
        GcPause pause;
        Artists art(ax);
        const Artists::StyleRef grey = art.line_style("dimgrey", py::dict()),
                                black = art.line_style("k", py::dict());
        each_two_node_element(model, kDeformed3D, [&](py::handle I, py::handle J) {
            py::object cI = coordinates(model, I, kDeformed3D),
                       cJ = coordinates(model, J, kDeformed3D);
            py::object dI = model.nodeDisp(I), dJ = model.nodeDisp(J);
            auto [xI, yI, zI] = pyops::unpack<3>(cI);
            auto [xJ, yJ, zJ] = pyops::unpack<3>(cJ);
            art.segment(grey, xI, xJ, yI, yJ, zI, zJ, py::handle());
            // Translations only: displacement items 0, 1 and 2.
            auto moved = [&](py::handle x, py::handle d, long long k) {
                return x + a * item(d, k);
            };
            art.segment(black, moved(xI, dI, 0), moved(xJ, dJ, 0), moved(yI, dI, 1),
                        moved(yJ, dJ, 1), moved(zI, dI, 2), moved(zJ, dJ, 2), py::handle());
        });
        art.finish();
    }
    ax.set_title(modelLabel);
    axis_titles(ax, true, py::dict());
    plt.show();
    return py::none();
}

}  // namespace rv::views
