// The drawing-options dictionary, the rule that resolves one option, and the figure bucket.
#include "common/drawing_options.h"
#include "common/interp.h"
#include "common/pyops.h"
#include "common/pyplot.h"
#include "helpers/helpers.h"

#include <array>

using namespace pybind11::literals;

namespace rv::helpers {

namespace {

struct OptionDefault {
    enum Kind { Text, Int, Real, Flag, EmptyList, EmptyDict, AnglePair } kind;
    const char* name;
    const char* text = nullptr;
    long long integer = 0;
    double real = 0.0;
};

OptionDefault text(const char* n, const char* t) { return {OptionDefault::Text, n, t}; }
OptionDefault integer(const char* n, long long i) { return {OptionDefault::Int, n, nullptr, i}; }
OptionDefault real(const char* n, double r) { return {OptionDefault::Real, n, nullptr, 0, r}; }
OptionDefault flag(const char* n, bool b) { return {OptionDefault::Flag, n, nullptr, b ? 1 : 0}; }
OptionDefault list(const char* n) { return {OptionDefault::EmptyList, n}; }
OptionDefault dict(const char* n) { return {OptionDefault::EmptyDict, n}; }

// The one table of drawing options; its order is the dictionary's order.
const std::array<OptionDefault, 44>& option_table() {
    static const std::array<OptionDefault, 44> table{{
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
        {OptionDefault::AnglePair, "ViewAngle", nullptr, 30},
        text("OpenSeesPyPath", ""),
        flag("showLocalxaxis", false),
        flag("showLocalyaxis", false),
        flag("showLocalzaxis", false),
        integer("localAxisLength", 30),
        flag("AnnotateSwitch", false),
    }};
    return table;
}

py::object value_of(const OptionDefault& o) {
    switch (o.kind) {
        case OptionDefault::Text: return py::str(o.text);
        case OptionDefault::Int: return py::int_(o.integer);
        case OptionDefault::Real: return py::float_(o.real);
        case OptionDefault::Flag: return py::bool_(o.integer != 0);
        case OptionDefault::EmptyList: return py::list();
        case OptionDefault::EmptyDict: return py::dict();
        case OptionDefault::AnglePair: {
            py::list angles;
            angles.append(py::int_(o.integer));
            angles.append(py::int_(o.integer));
            return angles;
        }
    }
    return py::none();
}

}  // namespace

// A new dictionary of the 44 option defaults in table order; every list and dictionary value is new too.
py::object getKWargsDefaultsModelView(Call&) {
    py::dict defaults;
    for (const OptionDefault& o : option_table()) defaults[o.name] = value_of(o);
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
    DrawingOptions options(c.kwargs);
    // Every option is read before the figure exists, so a missing one leaves no figure behind.
    py::object FigName = options["FigName"];
    py::object nRowSubplot = options["nRowSubplot"];
    py::object nColSubplot = options["nColSubplot"];
    py::object iSubplot = options["iSubplot"];
    py::object figSizeH = options["figSizeH"];
    py::object figSizeV = options["figSizeV"];
    py::object DPI = options["DPI"];
    py::object facecolor = options["facecolor"];
    py::object edgecolor = options["edgecolor"];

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

}  // namespace rv::helpers
