// The drawing-options dictionary and the rule that resolves one option.
#include "common/py/pyops.h"
#include "common/shared/drawing_options.h"
#include "helpers/helpers.h"

#include <array>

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
// Every option of the table is one the unknown-option warning knows, read by a drawing or not.
const OptionNames kSharedOptionNames{kOptionTable};

}  // namespace

// A new dictionary of the 44 option defaults in table order; every list and dictionary value is new
// too.
py::object getKWargsDefaultsModelView(Arguments&) {
    py::dict defaults;
    for (const OptionDefault& o : kOptionTable) defaults[o.name] = o.value.make();
    return defaults;
}

py::object setKWarg(Arguments& c) {
    auto [name, callerOptions, defaults] = c.args<3>();
    // Present means present: None, "", False, 0 and [] are the caller's choice.
    if (pyops::contains(callerOptions.attr("keys")(), name)) return callerOptions[name];
    return defaults[name];
}

}  // namespace rv::helpers
