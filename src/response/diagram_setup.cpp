/*
 * Builds the three read-order tables at compile time from the option parts listed in
 * diagram_setup.h, and gives the steps every diagram shares. diagram_switches and diagram_title
 * resolve the switches and the title, checking font sizes, before any figure exists. open_diagram
 * then opens or reuses the figure and hands a new one to `closes`. label_diagram runs last, after
 * drawing, so nothing on the caller's axes changes before the final refusal.
 */
#include "response/diagram_setup.h"

#include "common/deps/artists.h"
#include "common/deps/figure.h"
#include "common/py/pyops.h"

#include <tuple>

using namespace pybind11::literals;

namespace rv::response {

using O = DiagramOptions;

namespace {

using Reads = std::span<const OptionField<O>>;

// The parts of the diagrams' list of options (diagram_setup.h), as tables.
constexpr auto kFigureReads = RV_OPTION_FIELDS(O, RV_DIAGRAM_FIGURE_OPTIONS);
// This part holds ElementDataArray then NodeDataArray, the bending moments' order.
constexpr auto kElementsThenNodes = RV_OPTION_FIELDS(O, RV_DIAGRAM_RECORD_OPTIONS);
constexpr auto kMarkReads = RV_OPTION_FIELDS(O, RV_DIAGRAM_MARK_OPTIONS);
constexpr auto kVerticalAxisRead = RV_OPTION_FIELDS(O, RV_BENDING_MOMENT_OPTIONS);
constexpr auto kStoryLineReads = RV_OPTION_FIELDS(O, RV_STORY_LINE_OPTIONS);

// The rows of a part last to first.
template <std::size_t N>
constexpr std::array<OptionField<O>, N> reversed(const std::array<OptionField<O>, N>& part) {
    // The table starts value-initialized, so the function stays constexpr, then takes the rows in
    // reverse. For this two-row part that swaps the two records.
    std::array<OptionField<O>, N> out{};
    for (std::size_t k = 0; k < N; ++k) out[k] = part[N - 1 - k];
    return out;
}
constexpr auto kNodesThenElements = reversed(kElementsThenNodes);

// The parts one after the other, as one table.
template <typename... Parts>
constexpr auto joined(const Parts&... parts) {
    // The size is the sum of the parts' sizes. The figure part has 17 rows, so the tables come out
    // at 17+2+5+1 = 25, 17+2+5 = 24 and 17+2+5+2 = 26. A different total fails to compile against
    // the declared std::array sizes.
    std::array<OptionField<O>, (std::tuple_size_v<Parts> + ...)> out{};
    std::size_t k = 0;
    // Each part is viewed as a span so that parts of different lengths can share one loop.
    for (Reads part : {Reads(parts)...})
        for (const OptionField<O>& row : part) out[k++] = row;
    return out;
}

}  // namespace

// constinit makes the tables constant-initialized, so they are filled before any dynamic
// initializer in another file could read them.
constinit const std::array<OptionField<O>, 25> kBendingMomentReads =
    joined(kFigureReads, kElementsThenNodes, kMarkReads, kVerticalAxisRead);
constinit const std::array<OptionField<O>, 24> kEndForceReads =
    joined(kFigureReads, kNodesThenElements, kMarkReads);
constinit const std::array<OptionField<O>, 26> kStoryDriftReads =
    joined(kFigureReads, kNodesThenElements, kMarkReads, kStoryLineReads);

py::dict extremes_style(const Axes& ax, py::handle fontSize) {
    return py::dict("fontsize"_a = fontSize, "verticalalignment"_a = "bottom",
                    "horizontalalignment"_a = "left", "c"_a = "navy", "zorder"_a = 3,
                    "transform"_a = ax.transAxes());
}

DiagramSwitches diagram_switches(const DiagramOptions& o) {
    DiagramSwitches on{};
    // Each truthy call may raise. Resolving all five here, once, stops a bad value before anything
    // is drawn.
    on.chords = pyops::truthy(o.drawUndeformed);
    on.labels = pyops::truthy(o.annotate);
    on.extremes = pyops::truthy(o.showMinMax);
    on.aspect = pyops::truthy(o.setAspectRatio);
    on.axesShown = pyops::truthy(o.showAxes);
    return on;
}

py::object diagram_title(const DiagramOptions& o, const char* fallback) {
    py::object title = pyops::eq(o.Title, py::str("")) ? py::object(py::str(fallback)) : o.Title;
    title = title + py::str(" ") + o.TitleAppend;
    // The font sizes are checked now, while no figure exists. The suptitle's size is checked only
    // when a suptitle will be drawn.
    check_font_size(o.TitleFontSize);
    check_font_size(o.tickFontSize);
    if (pyops::ne(o.SupTitle, py::str(""))) check_font_size(o.SupTitleFontSize);
    return title;
}

OpenedFigure open_diagram(const DiagramOptions& o, const GivenAxes& given, const char* prefix,
                          ClosesOnFailure& closes) {
    OpenedFigure fa =
        Pyplot().open(o.FigAx, py::str(prefix),
                      {py::dict("figsize"_a = py::make_tuple(o.figSizeH, o.figSizeV),
                                "dpi"_a = o.DPI, "facecolor"_a = "w", "edgecolor"_a = "k")},
                      given);
    // The figure is registered with `closes` right after it is opened, before any later step can
    // fail.
    closes.watch(fa);
    return fa;
}

void label_diagram(const OpenedFigure& fa, const DiagramOptions& o, const py::object& title) {
    // The title arrives already joined by diagram_title, so it is set unchanged.
    fa.ax.set_title(title, "fontsize"_a = o.TitleFontSize);
    fa.ax.tick_params("x", "labelsize"_a = o.tickFontSize);
    fa.ax.tick_params("y", "labelsize"_a = o.tickFontSize);
    // As in diagram_title, the suptitle exists only when SupTitle differs from "".
    if (pyops::ne(o.SupTitle, py::str("")))
        Figure(fa.figure).suptitle(o.SupTitle, "y"_a = o.SupTitleY,
                                   "fontsize"_a = o.SupTitleFontSize);
}

}  // namespace rv::response
