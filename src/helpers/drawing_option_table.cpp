// The drawing-options dictionary and the rule that resolves one option.
#include "common/py/pyops.h"
#include "common/shared/drawing_options.h"
#include "helpers/helpers.h"

#include <array>

namespace rv::helpers {

namespace {

// The rows of the table, by the kind of default each makes.
constexpr OptionDefault text_default(const char* n, const char* t) { return {n, text_value(t)}; }
constexpr OptionDefault int_default(const char* n, long long i) { return {n, int_value(i)}; }
constexpr OptionDefault real_default(const char* n, double r) { return {n, real_value(r)}; }
constexpr OptionDefault flag_default(const char* n, bool b) { return {n, flag_value(b)}; }
constexpr OptionDefault empty_list_default(const char* n) { return {n, empty_list()}; }
constexpr OptionDefault empty_dict_default(const char* n) { return {n, empty_dict()}; }

// The one table of drawing options; its order is the dictionary's order.
constexpr std::array<OptionDefault, 44> kOptionTable{{
    text_default("TitleAppend", ""),
    text_default("Title", ""),
    text_default("linecolor", "blue"),
    flag_default("drawUndeformed", true),
    empty_list_default("FigAx"),
    text_default("lineLabel", ""),
    int_default("linewidth", 1),
    real_default("undeformedLineWidth", 0.5),
    flag_default("setAspectRatio", true),
    int_default("figSizeH", 5),
    int_default("figSizeV", 4),
    int_default("DPI", 200),
    int_default("TitleFontSize", 8),
    int_default("SupTitleFontSize", 8),
    int_default("AxisLabelFontSize", 6),
    int_default("tickFontSize", 4),
    flag_default("showFig", true),
    int_default("ampFactor", 1),
    empty_dict_default("ElementDataArray"),
    empty_list_default("NodeDataArray"),
    text_default("VerticalAxis", "Y"),
    flag_default("annotate", false),
    flag_default("annotateValue", false),
    flag_default("showAxes", true),
    flag_default("showMinMax", true),
    text_default("SupTitle", ""),
    int_default("SupTitleY", 1),
    text_default("linestyle", "solid"),
    int_default("nRowSubplot", 1),
    int_default("nColSubplot", 1),
    int_default("iSubplot", 1),
    empty_dict_default("ElementClassMap"),
    empty_dict_default("NodeClassMap"),
    flag_default("DrawNodes", false),
    int_default("NodeTagFontSize", 4),
    int_default("ElementTagFontSize", 4),
    int_default("SectionLabelFontSize", 3),
    {"ViewAngle", int_list(2, 30)},
    text_default("OpenSeesPyPath", ""),
    flag_default("showLocalxaxis", false),
    flag_default("showLocalyaxis", false),
    flag_default("showLocalzaxis", false),
    int_default("localAxisLength", 30),
    flag_default("AnnotateSwitch", false),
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
