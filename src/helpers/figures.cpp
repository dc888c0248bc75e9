// Named figures with one axes or a grid of axes, and the module's standard look for an axes the
// caller drew into.
#include "common/deps/axes.h"
#include "common/deps/figure.h"
#include "common/deps/pyplot.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "common/shared/drawing_options.h"
#include "helpers/counts.h"
#include "helpers/helpers.h"

#include <array>

using namespace pybind11::literals;

namespace rv::helpers {

namespace {

// The arguments the two formatters share.
struct Format {
    py::object Title, xLabel, yLabel, titleFontSize, otherFontSize, legendLocation, backgroundColor,
        legendFontSize;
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
    for (const char* axis : axes)
        ax.tick_params(axis, "labelsize"_a = f.otherFontSize, "rotation"_a = 0);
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

// createFigBucket's options, in reading order; FigName, facecolor and edgecolor have no default.
// clang-format off
#define RV_FIGURE_BUCKET_OPTIONS(read, late)                                        \
    read(FigName) read(nRowSubplot) read(nColSubplot) read(iSubplot) read(figSizeH) \
    read(figSizeV) read(DPI) read(facecolor) read(edgecolor)
// clang-format on
struct FigureBucketOptions {
    RV_OPTIONS(FigureBucketOptions, RV_FIGURE_BUCKET_OPTIONS)
};

}  // namespace

py::object makeFigAx(Arguments& c) {
    auto [FigName, width, height] = c.args<3>();
    Pyplot plt;
    small_global_font(plt);
    plt.close(FigName);
    py::str none("none");
    FigureAxes made =
        (pyops::ne(width, none) && pyops::ne(height, none))
            ? plt.new_figure(FigName, py::dict("figsize"_a = py::make_tuple(width, height)))
            : plt.new_figure(FigName);
    return py::make_tuple(made.figure, made.ax.object());
}

py::object makeFigAxSized(Arguments& c) {
    auto [FigName, width, height, dpi] = c.args<4>();
    Pyplot plt;
    plt.close(FigName);
    FigureAxes made =
        plt.new_figure(FigName, py::dict("figsize"_a = py::make_tuple(width, height), "dpi"_a = dpi,
                                         "facecolor"_a = "w", "edgecolor"_a = "k"));
    return py::make_tuple(made.figure, made.ax.object());
}

py::object formatAx(Arguments& c) {
    auto [axModel, Title, xLabel, yLabel, titleFontSize, otherFontSize, legendLocation,
          backgroundColor, legendFontSize, ncolIn] = c.args<10>();
    const py::int_ ncol = convert::to_whole_number(ncolIn, "ncol");
    require_at_most(ncol, "ncol", kMostLegendColumns);
    Axes ax(axModel);
    Format f{Title,         xLabel,         yLabel,          titleFontSize,
             otherFontSize, legendLocation, backgroundColor, legendFontSize};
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

py::object formatAx3D(Arguments& c) {
    auto [axModel, Title, xLabel, yLabel, zLabel, titleFontSize, otherFontSize, legendLocation,
          backgroundColor, legendFontSize] = c.args<10>();
    Axes ax(axModel);
    Format f{Title,         xLabel,         yLabel,          titleFontSize,
             otherFontSize, legendLocation, backgroundColor, legendFontSize};
    start(f);
    ax.grid(true, "color"_a = "grey");
    if (wants_legend(ax, f)) ax.legend("fontsize"_a = f.legendFontSize, "loc"_a = f.legendLocation);
    title_and_labels(ax, f);
    ax.set_zlabel(zLabel, "fontsize"_a = f.otherFontSize);
    tick_labels(ax, f, {"x", "y", "z"});
    face(ax, f);
    return py::none();
}

py::object createFigBucket(Arguments& c) {
    Pyplot plt;
    DrawingOptions options("createFigBucket", c.kwargs);
    // Every option is read before the figure exists, so a missing one leaves no figure behind.
    FigureBucketOptions o;
    options.read(o);
    auto& [FigName, nRowSubplotIn, nColSubplotIn, iSubplot, figSizeH, figSizeV, DPI, facecolor,
           edgecolor] = o;
    const py::int_ nRowSubplot = convert::to_whole_number(nRowSubplotIn, "nRowSubplot"),
                   nColSubplot = convert::to_whole_number(nColSubplotIn, "nColSubplot");
    require_grid_at_most(nRowSubplot, nColSubplot, kMostAxes);
    py::int_ one(1);
    // A single axes at iSubplot; a grid numbers its axes from 1 whatever iSubplot says.
    const bool single = pyops::eq(nRowSubplot, one) && pyops::eq(nColSubplot, one);
    const py::object subplot =
        single ? py::object(convert::to_whole_number(iSubplot, "iSubplot")) : py::object(iSubplot);

    py::object figure =
        plt.figure(fresh_figure_name(FigName), "figsize"_a = py::make_tuple(figSizeH, figSizeV),
                   "dpi"_a = DPI, "facecolor"_a = facecolor, "edgecolor"_a = edgecolor);

    if (single)
        return py::make_tuple(
            figure, Figure(figure).add_subplot(nRowSubplot, nColSubplot, subplot).object());

    // A grid: row-major, numbered from 1 whatever iSubplot says.
    py::list axes;
    py::object counter = py::int_(0);
    for ([[maybe_unused]] py::handle row : pyops::read_items(builtins().range(nRowSubplot))) {
        for ([[maybe_unused]] py::handle col : pyops::read_items(builtins().range(nColSubplot))) {
            counter = counter + one;
            axes.append(Figure(figure).add_subplot(nRowSubplot, nColSubplot, counter).object());
        }
    }
    return py::make_tuple(figure, axes);
}

}  // namespace rv::helpers
