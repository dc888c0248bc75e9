#include "response/diagram_setup.h"

#include "common/deps/artists.h"
#include "common/py/pyops.h"
#include "response/element_response.h"
#include "response/response.h"

#include <tuple>

using namespace pybind11::literals;

namespace rv::response {

using O = DiagramOptions;

namespace {

using Reads = std::span<const OptionField<O>>;

// What every diagram reads first, in this order, up to `ampFactor`.
constexpr std::array<OptionField<O>, 17> kFigureReads{{
    {"Title", &O::Title}, {"TitleFontSize", &O::TitleFontSize}, {"SupTitleFontSize", &O::SupTitleFontSize},
    {"tickFontSize", &O::tickFontSize}, {"TitleAppend", &O::TitleAppend}, {"setAspectRatio", &O::setAspectRatio},
    {"linecolor", &O::linecolor}, {"linewidth", &O::linewidth}, {"undeformedLineWidth", &O::undeformedLineWidth},
    {"drawUndeformed", &O::drawUndeformed}, {"FigAx", &O::FigAx}, {"lineLabel", &O::lineLabel},
    {"figSizeH", &O::figSizeH}, {"figSizeV", &O::figSizeV}, {"DPI", &O::DPI}, {"showFig", &O::showFig},
    {"ampFactor", &O::ampFactor},
}};
// The frame tool's records: the bending moments read the elements' first, the others the nodes'.
constexpr std::array<OptionField<O>, 2> kElementsThenNodes{{
    {"ElementDataArray", &O::ElementDataArray}, {"NodeDataArray", &O::NodeDataArray},
}};
constexpr std::array<OptionField<O>, 2> kNodesThenElements{{
    {"NodeDataArray", &O::NodeDataArray}, {"ElementDataArray", &O::ElementDataArray},
}};
constexpr std::array<OptionField<O>, 5> kMarkReads{{
    {"annotate", &O::annotate}, {"showAxes", &O::showAxes}, {"showMinMax", &O::showMinMax},
    {"SupTitle", &O::SupTitle}, {"SupTitleY", &O::SupTitleY},
}};
constexpr std::array<OptionField<O>, 1> kVerticalAxisRead{{{"VerticalAxis", &O::VerticalAxis}}};
constexpr std::array<OptionField<O>, 2> kStoryLineReads{{{"linestyle", &O::linestyle}, {"annotateValue", &O::annotateValue}}};

// The parts one after the other, as one table.
template <typename... Parts>
constexpr auto joined(const Parts&... parts) {
    std::array<OptionField<O>, (std::tuple_size_v<Parts> + ...)> out{};
    std::size_t k = 0;
    for (Reads part : {Reads(parts)...})
        for (const OptionField<O>& row : part) out[k++] = row;
    return out;
}

}  // namespace

constinit const std::array<OptionField<O>, 25> kBendingMomentReads =
    joined(kFigureReads, kElementsThenNodes, kMarkReads, kVerticalAxisRead);
constinit const std::array<OptionField<O>, 24> kEndForceReads = joined(kFigureReads, kNodesThenElements, kMarkReads);
constinit const std::array<OptionField<O>, 26> kStoryDriftReads =
    joined(kFigureReads, kNodesThenElements, kMarkReads, kStoryLineReads);

void add_drawing_option_names(std::vector<std::string>& names) {
    add_names(names, kBendingMomentReads);
    add_names(names, kEndForceReads);
    names.emplace_back("OpenSeesPyPath");
    add_story_drift_option_names(names);
    add_element_response_option_names(names);
}

py::dict extremes_style(const Axes& ax, py::handle fontSize) {
    return py::dict("fontsize"_a = fontSize, "verticalalignment"_a = "bottom", "horizontalalignment"_a = "left", "c"_a = "navy",
                    "zorder"_a = 3, "transform"_a = ax.transAxes());
}

DiagramSwitches diagram_switches(const DiagramOptions& o) {
    DiagramSwitches on{};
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
    check_font_size(o.TitleFontSize);
    check_font_size(o.tickFontSize);
    if (pyops::ne(o.SupTitle, py::str(""))) check_font_size(o.SupTitleFontSize);
    return title;
}

OpenedFigure open_diagram(const DiagramOptions& o, const GivenAxes& given, const char* prefix, ClosesOnFailure& closes) {
    OpenedFigure fa = Pyplot().open(
        o.FigAx, py::str(prefix),
        {py::dict("figsize"_a = py::make_tuple(o.figSizeH, o.figSizeV), "dpi"_a = o.DPI, "facecolor"_a = "w", "edgecolor"_a = "k")}, given);
    closes.watch(fa);
    return fa;
}

void label_diagram(const OpenedFigure& fa, const DiagramOptions& o, const py::object& title) {
    fa.ax.set_title(title, "fontsize"_a = o.TitleFontSize);
    fa.ax.tick_params("x", "labelsize"_a = o.tickFontSize);
    fa.ax.tick_params("y", "labelsize"_a = o.tickFontSize);
    if (pyops::ne(o.SupTitle, py::str("")))
        fa.figure.attr("suptitle")(o.SupTitle, "y"_a = o.SupTitleY, "fontsize"_a = o.SupTitleFontSize);
}

}  // namespace rv::response
