// Small helpers on one axes: equal 3-D scales, hidden frame and ticks, reversed axes, dark style.
#include "common/deps/axes.h"

#include "common/deps/numpy.h"
#include "common/deps/pyplot.h"
#include "common/py/interp.h"
#include "helpers/helpers.h"

#include <array>

namespace rv::helpers {

namespace {

void hide_spines(const Axes& ax) {
    for (const char* side : {"right", "top", "left", "bottom"})
        ax.spine(side).attr("set_visible")(false);
}

// Tick labels shrink to nothing before they are hidden, then the tick lines go. Only the ticks
// that exist now are touched.
void hide_ticks(const Axes& ax, const char* axis) {
    const Axes owner = ax.owner();
    for (py::handle label : pyops::read_items(owner.ticklabels(axis))) {
        label.attr("set_fontsize")(0.0);
        label.attr("set_visible")(false);
    }
    for (py::handle line : pyops::read_items(owner.ticklines(axis)))
        line.attr("set_visible")(false);
}

// "x" and "X" name the x axis; every other entry, whatever it is, names the y axis. Every entry is
// read first (Ctrl-C stops an endless list), and each axis is hidden once however often it is
// named.
void hide_axis_labels(const Axes& ax, py::handle axisList) {
    bool named[2] = {false, false};  // x, y
    auto name = [&](py::handle entry) {
        named[pyops::eq(entry, py::str("x")) || pyops::eq(entry, py::str("X")) ? 0 : 1] = true;
    };
    if (PyUnicode_Check(axisList.ptr())) name(axisList);
    else pyops::for_each_item(axisList, name);
    if (named[0]) hide_ticks(ax, "x");
    if (named[1]) hide_ticks(ax, "y");
}

void swap_limits(const Axes& ax, const char* axis) {
    py::object limits = ax.get_lim(axis);
    ax.set_lim(axis, limits[py::int_(1)], limits[py::int_(0)]);
}

}  // namespace

py::object set_aspect_equal_3d(Arguments& c) {
    auto [axIn] = c.args<1>();
    Axes ax(axIn);
    Numpy np;
    constexpr std::array kAxes{"x", "y", "z"};

    std::array<py::object, 3> limits, centres;
    for (std::size_t k = 0; k < 3; ++k) limits[k] = ax.get_lim(kAxes[k], "3d");
    for (std::size_t k = 0; k < 3; ++k) centres[k] = np.mean(limits[k]);

    // The widest half-width: the largest |limit - own centre| over both limits of x, y, z.
    py::list distances;
    for (std::size_t k = 0; k < 3; ++k)
        for (int end : {0, 1})
            distances.append(pyops::abs(py::object(limits[k][py::int_(end)]) - centres[k]));
    py::object halfRange = builtins().max(distances);

    for (std::size_t k = 0; k < 3; ++k) {
        py::list span;
        span.append(centres[k] - halfRange);
        span.append(centres[k] + halfRange);
        ax.set_lim(kAxes[k], span, "3d");
    }
    return py::none();
}

py::object removePlotBorder(Arguments& c) {
    auto [thisAx] = c.args<1>();
    hide_spines(Axes(thisAx));
    return py::none();
}

py::object removeAxisLabels(Arguments& c) {
    auto [thisAx, axisList] = c.args<2>();
    hide_axis_labels(Axes(thisAx), axisList);
    return py::none();
}

py::object clearPlotExtras(Arguments& c) {
    auto [thisAx] = c.args<1>();
    Axes ax(thisAx);
    hide_spines(ax);
    hide_axis_labels(ax, pyops::list_of(py::str("x"), py::str("y")));
    return py::none();
}

py::object setDarkBackground(Arguments&) {
    Pyplot().style_use("dark_background");
    return py::none();
}

py::object reverseXaxis(Arguments& c) {
    auto [axModel] = c.args<1>();
    swap_limits(Axes(axModel), "x");
    return py::none();
}

py::object reverseYaxis(Arguments& c) {
    auto [axModel] = c.args<1>();
    swap_limits(Axes(axModel), "y");
    return py::none();
}

}  // namespace rv::helpers
