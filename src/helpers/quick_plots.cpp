// One-call line plots for interactive work: values against their step, one x-y pair, several pairs.
// Unlike the drawings that walk a model, they take no collector pause (GcPause): each makes one
// line per list given, where a pause saves nothing.
#include "common/deps/artists.h"
#include "common/deps/axes.h"
#include "common/deps/pyplot.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "helpers/helpers.h"

namespace rv::helpers {

namespace {

struct Plot {
    py::object figure;
    Axes ax;
};

// An empty title lets pyplot number the figure; any other title closes the figure named exactly
// that, then names a new one title + number, never an open one.
Plot new_plot(const Pyplot& plt, py::handle title) {
    if (pyops::eq(title, py::str(""))) {
        py::tuple made = plt.subplots();
        return {made[0], Axes(made[1])};
    }
    plt.close(title);
    FigureAxes made = plt.new_figure(fresh_figure_name(title));
    return {made.figure, made.ax};
}

void label(const Plot& p, py::handle xLabel, py::handle yLabel, py::handle title) {
    p.ax.grid();  // the toggle: on, on a fresh axes
    p.ax.set_xlabel(xLabel);
    p.ax.set_ylabel(yLabel);
    p.ax.set_title(title);
}

void ticks_left_bottom(const Plot& p) {
    p.ax.set_yticks_position("left");
    p.ax.set_xticks_position("bottom");
}

// One line in the axes' next cycle colour, as a bare plot call draws it.
Artists::StyleRef plain(const Artists& art) { return art.line_style(py::dict()); }

// A plot of its own holding what `draw` makes in it (a line, or a list of lines): labelled, with
// its ticks on the left and at the bottom where asked, and shown; the figure, its axes and what
// was drawn come back when asked for.
template <typename Draw>
py::object plot(py::handle title, py::handle xLabel, py::handle yLabel, py::handle returnValues,
                bool ticksLeftBottom, Draw draw) {
    Pyplot plt;
    Plot p = new_plot(plt, title);
    Artists art(p.ax);
    py::object lines = draw(art, plain(art));
    art.finish();
    label(p, xLabel, yLabel, title);
    if (ticksLeftBottom) ticks_left_bottom(p);
    plt.show();
    if (!pyops::truthy(returnValues)) return py::none();
    return py::make_tuple(p.figure, p.ax.object(), lines);
}

}  // namespace

py::object plotYoneList(Arguments& c) {
    auto [Ycoord, title, Ylabel, returnValues] = c.args<4>();
    return plot(title, py::str("Step"), Ylabel, returnValues, true,
                [&](Artists& art, const Artists::StyleRef& look) {
                    return art.line_of_values(look, Ycoord);
                });
}

py::object plotXYoneList(Arguments& c) {
    auto [Xcoord, Ycoord, title, Xlabel, Ylabel, returnValues] = c.args<6>();
    return plot(title, Xlabel, Ylabel, returnValues, true,
                [&](Artists& art, const Artists::StyleRef& look) {
                    return art.line(look, Xcoord, Ycoord);
                });
}

py::object plotXY(Arguments& c) {
    auto [XcoordList, YcoordList, title, Xlabel, Ylabel, returnValues] = c.args<6>();
    return plot(
        title, Xlabel, Ylabel, returnValues, false,
        [&](Artists& art, const Artists::StyleRef& look) {
            py::list thisLineArray;
            // Pairs stop at the shorter list.
            for (py::handle pair : pyops::read_items(builtins().zip(XcoordList, YcoordList)))
                thisLineArray.append(art.line(look, pair[py::int_(0)], pair[py::int_(1)]));
            return py::object(thisLineArray);
        });
}

}  // namespace rv::helpers
