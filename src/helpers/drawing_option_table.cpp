// The drawing-options dictionary, the rule that resolves one option, and the figure bucket.
#include "common/shared/drawing_options.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "common/deps/pyplot.h"
#include "helpers/counts.h"
#include "helpers/helpers.h"

#include <array>

using namespace pybind11::literals;

namespace rv::helpers {

namespace {

constexpr OptionDefault text(const char* n, const char* t) { return {n, text_value(t)}; }
constexpr OptionDefault integer(const char* n, long long i) { return {n, int_value(i)}; }
constexpr OptionDefault real(const char* n, double r) { return {n, real_value(r)}; }
constexpr OptionDefault flag(const char* n, bool b) { return {n, flag_value(b)}; }
constexpr OptionDefault list(const char* n) { return {n, empty_list()}; }
constexpr OptionDefault dict(const char* n) { return {n, empty_dict()}; }

// The one table of drawing options; its order is the dictionary's order.
constexpr std::array<OptionDefault, 44> kOptionTable{{
        text("TitleAppend", ""),
        text("Title", ""),
        text("linecolor", "blue"),
        flag("drawUndeformed", true),
        list("FigAx"),
        text("lineLabel", ""),
        integer("linewidth", 1),
        real("undeformedLineWidth", 0.5),
        flag("setAspectRatio", true),
        integer("figSizeH", 5),
        integer("figSizeV", 4),
        integer("DPI", 200),
        integer("TitleFontSize", 8),
        integer("SupTitleFontSize", 8),
        integer("AxisLabelFontSize", 6),
        integer("tickFontSize", 4),
        flag("showFig", true),
        integer("ampFactor", 1),
        dict("ElementDataArray"),
        list("NodeDataArray"),
        text("VerticalAxis", "Y"),
        flag("annotate", false),
        flag("annotateValue", false),
        flag("showAxes", true),
        flag("showMinMax", true),
        text("SupTitle", ""),
        integer("SupTitleY", 1),
        text("linestyle", "solid"),
        integer("nRowSubplot", 1),
        integer("nColSubplot", 1),
        integer("iSubplot", 1),
        dict("ElementClassMap"),
        dict("NodeClassMap"),
        flag("DrawNodes", false),
        integer("NodeTagFontSize", 4),
        integer("ElementTagFontSize", 4),
        integer("SectionLabelFontSize", 3),
        {"ViewAngle", int_list(2, 30)},
        text("OpenSeesPyPath", ""),
        flag("showLocalxaxis", false),
        flag("showLocalyaxis", false),
        flag("showLocalzaxis", false),
        integer("localAxisLength", 30),
        flag("AnnotateSwitch", false),
}};

// createFigBucket's own options, which have no default.
struct FigureBucketOptions {
    py::object FigName, nRowSubplot, nColSubplot, iSubplot, figSizeH, figSizeV, DPI, facecolor, edgecolor;
};
using B = FigureBucketOptions;
constexpr std::array<OptionField<B>, 9> kFigureBucketReads{{
    {"FigName", &B::FigName}, {"nRowSubplot", &B::nRowSubplot}, {"nColSubplot", &B::nColSubplot},
    {"iSubplot", &B::iSubplot}, {"figSizeH", &B::figSizeH}, {"figSizeV", &B::figSizeV},
    {"DPI", &B::DPI}, {"facecolor", &B::facecolor}, {"edgecolor", &B::edgecolor},
}};

}  // namespace

// A new dictionary of the 44 option defaults in table order; every list and dictionary value is new too.
py::object getKWargsDefaultsModelView(Call&) {
    py::dict defaults;
    for (const OptionDefault& o : kOptionTable) defaults[o.name] = o.value.make();
    return defaults;
}

py::object setKWarg(Call& c) {
    auto [name, callerOptions, defaults] = c.args<3>();
    // Present means present: None, "", False, 0 and [] are the caller's choice.
    if (pyops::contains(callerOptions.attr("keys")(), name)) return callerOptions[name];
    return defaults[name];
}

py::object createFigBucket(Call& c) {
    Pyplot plt;
    DrawingOptions options("createFigBucket", c.kwargs);
    // Every option is read before the figure exists, so a missing one leaves no figure behind.
    FigureBucketOptions o;
    options.read(o, kFigureBucketReads);
    auto& [FigName, nRowSubplot, nColSubplot, iSubplot, figSizeH, figSizeV, DPI, facecolor, edgecolor] = o;
    require_grid_at_most(nRowSubplot, nColSubplot, kMostAxes);

    py::object figure = plt.figure(fresh_figure_name(FigName), "figsize"_a = py::make_tuple(figSizeH, figSizeV), "dpi"_a = DPI,
                                   "facecolor"_a = facecolor, "edgecolor"_a = edgecolor);

    py::int_ one(1);
    if (pyops::eq(nRowSubplot, one) && pyops::eq(nColSubplot, one))
        return py::make_tuple(figure, figure.attr("add_subplot")(nRowSubplot, nColSubplot, iSubplot));

    // A grid: row-major, numbered from 1 whatever iSubplot says.
    py::list axes;
    py::object counter = py::int_(0);
    for ([[maybe_unused]] py::handle row : builtins().range(nRowSubplot)) {
        for ([[maybe_unused]] py::handle col : builtins().range(nColSubplot)) {
            counter = counter + one;
            axes.append(figure.attr("add_subplot")(nRowSubplot, nColSubplot, counter));
        }
    }
    return py::make_tuple(figure, axes);
}

void add_drawing_option_names(std::vector<std::string>& names) {
    add_names(names, kOptionTable);
    add_names(names, kFigureBucketReads);
}

}  // namespace rv::helpers
