// Named figures with one axes, and the module's standard look for an axes the caller drew into.
#include "common/deps/axes.h"
#include "helpers/helpers.h"
#include "common/deps/pyplot.h"
#include "helpers/counts.h"

using namespace pybind11::literals;

namespace rv::helpers {

namespace {

// The arguments the two formatters share.
struct Format {
    py::object Title, xLabel, yLabel, titleFontSize, otherFontSize, legendLocation, backgroundColor, legendFontSize;
};

void small_global_font(const Pyplot& plt) { plt.rc("font", "size"_a = 3); }

// A legend only where there is something to label, and never for the location "none".
bool wants_legend(const Axes& ax, const Format& f) {
    return pyops::truthy(ax.legend_handles()) && pyops::ne(f.legendLocation, py::str("none"));
}

void title_and_labels(const Axes& ax, const Format& f) {
    ax.set_title(f.Title, "fontsize"_a = f.titleFontSize);
    ax.set_xlabel(f.xLabel, "fontsize"_a = f.otherFontSize);
    ax.set_ylabel(f.yLabel, "fontsize"_a = f.otherFontSize);
}

void tick_labels(const Axes& ax, const Format& f, std::initializer_list<const char*> axes) {
    for (const char* axis : axes) ax.tick_params(axis, "labelsize"_a = f.otherFontSize, "rotation"_a = 0);
}

void face(const Axes& ax, const Format& f) {
    if (pyops::ne(f.backgroundColor, py::str(""))) ax.set_facecolor(f.backgroundColor);
}

// How both formatters start: pyplot's texts made small process-wide, then the legend's size
// settled (0, or 0.0, stands for the size of the other texts).
void start(Format& f) {
    small_global_font(Pyplot());
    if (pyops::eq(f.legendFontSize, py::int_(0))) f.legendFontSize = f.otherFontSize;
}

}  // namespace

py::object makeFigAx(Call& c) {
    auto [FigName, width, height] = c.args<3>();
    Pyplot plt;
    small_global_font(plt);
    plt.close(FigName);
    py::str none("none");
    FigureAxes made = (pyops::ne(width, none) && pyops::ne(height, none))
                          ? plt.new_figure(FigName, py::dict("figsize"_a = py::make_tuple(width, height)))
                          : plt.new_figure(FigName);
    return py::make_tuple(made.figure, made.ax.object());
}

py::object makeFigAxSized(Call& c) {
    auto [FigName, width, height, dpi] = c.args<4>();
    Pyplot plt;
    plt.close(FigName);
    FigureAxes made = plt.new_figure(
        FigName, py::dict("figsize"_a = py::make_tuple(width, height), "dpi"_a = dpi, "facecolor"_a = "w", "edgecolor"_a = "k"));
    return py::make_tuple(made.figure, made.ax.object());
}

py::object formatAx(Call& c) {
    auto [axModel, Title, xLabel, yLabel, titleFontSize, otherFontSize, legendLocation, backgroundColor, legendFontSize, ncol] =
        c.args<10>();
    require_at_most(ncol, "ncol", kMostLegendColumns);
    Axes ax(axModel);
    Format f{Title, xLabel, yLabel, titleFontSize, otherFontSize, legendLocation, backgroundColor, legendFontSize};
    start(f);
    ax.grid(true, "color"_a = "grey", "linewidth"_a = 0.25);
    if (wants_legend(ax, f))
        ax.legend("fontsize"_a = f.legendFontSize, "loc"_a = f.legendLocation, "ncol"_a = ncol);
    title_and_labels(ax, f);
    tick_labels(ax, f, {"x", "y"});
    ax.set_yticks_position("left");
    ax.set_xticks_position("bottom");
    face(ax, f);
    return py::none();
}

py::object formatAx3D(Call& c) {
    auto [axModel, Title, xLabel, yLabel, zLabel, titleFontSize, otherFontSize, legendLocation, backgroundColor, legendFontSize] =
        c.args<10>();
    Axes ax(axModel);
    Format f{Title, xLabel, yLabel, titleFontSize, otherFontSize, legendLocation, backgroundColor, legendFontSize};
    start(f);
    ax.grid(true, "color"_a = "grey");
    if (wants_legend(ax, f)) ax.legend("fontsize"_a = f.legendFontSize, "loc"_a = f.legendLocation);
    title_and_labels(ax, f);
    ax.set_zlabel(zLabel, "fontsize"_a = f.otherFontSize);
    tick_labels(ax, f, {"x", "y", "z"});
    face(ax, f);
    return py::none();
}

}  // namespace rv::helpers
