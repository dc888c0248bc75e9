/*
 * Gives the three orders in which the bending-moment, end-force and story-drift drawings read
 * their options, and the set-up of a drawing's figure. Each table pairs an option's name with the
 * DiagramOptions member it fills, and a drawing fills its fields in the table's order.
 * open_diagram then uses those fields to open or reuse a figure and its axes. It also writes the
 * title, the tick-label sizes and any suptitle before returning the pair for the drawing.
 */
#include "response/diagram_frame.h"

#include "common/pyops.h"

using namespace pybind11::literals;

namespace rv::response {

using O = DiagramOptions;

// The three orders differ only after `ampFactor` and at the end.
const std::array<OptionField<O>, 25> kBendingMomentReads{{
    {"Title", &O::Title}, {"TitleFontSize", &O::TitleFontSize}, {"SupTitleFontSize", &O::SupTitleFontSize},
    {"tickFontSize", &O::tickFontSize}, {"TitleAppend", &O::TitleAppend}, {"setAspectRatio", &O::setAspectRatio},
    {"linecolor", &O::linecolor}, {"linewidth", &O::linewidth}, {"undeformedLineWidth", &O::undeformedLineWidth},
    {"drawUndeformed", &O::drawUndeformed}, {"FigAx", &O::FigAx}, {"lineLabel", &O::lineLabel},
    {"figSizeH", &O::figSizeH}, {"figSizeV", &O::figSizeV}, {"DPI", &O::DPI}, {"showFig", &O::showFig},
    {"ampFactor", &O::ampFactor}, {"ElementDataArray", &O::ElementDataArray}, {"NodeDataArray", &O::NodeDataArray},
    {"annotate", &O::annotate}, {"showAxes", &O::showAxes}, {"showMinMax", &O::showMinMax},
    {"SupTitle", &O::SupTitle}, {"SupTitleY", &O::SupTitleY}, {"VerticalAxis", &O::VerticalAxis},
}};
// After ampFactor the end forces read NodeDataArray before ElementDataArray, the reverse of the
// bending moments, and read no VerticalAxis, so the table has 24 rows.
const std::array<OptionField<O>, 24> kEndForceReads{{
    {"Title", &O::Title}, {"TitleFontSize", &O::TitleFontSize}, {"SupTitleFontSize", &O::SupTitleFontSize},
    {"tickFontSize", &O::tickFontSize}, {"TitleAppend", &O::TitleAppend}, {"setAspectRatio", &O::setAspectRatio},
    {"linecolor", &O::linecolor}, {"linewidth", &O::linewidth}, {"undeformedLineWidth", &O::undeformedLineWidth},
    {"drawUndeformed", &O::drawUndeformed}, {"FigAx", &O::FigAx}, {"lineLabel", &O::lineLabel},
    {"figSizeH", &O::figSizeH}, {"figSizeV", &O::figSizeV}, {"DPI", &O::DPI}, {"showFig", &O::showFig},
    {"ampFactor", &O::ampFactor}, {"NodeDataArray", &O::NodeDataArray}, {"ElementDataArray", &O::ElementDataArray},
    {"annotate", &O::annotate}, {"showAxes", &O::showAxes}, {"showMinMax", &O::showMinMax},
    {"SupTitle", &O::SupTitle}, {"SupTitleY", &O::SupTitleY},
}};
// This is the end-force order followed by linestyle and annotateValue, which gives 26 rows.
const std::array<OptionField<O>, 26> kStoryDriftReads{{
    {"Title", &O::Title}, {"TitleFontSize", &O::TitleFontSize}, {"SupTitleFontSize", &O::SupTitleFontSize},
    {"tickFontSize", &O::tickFontSize}, {"TitleAppend", &O::TitleAppend}, {"setAspectRatio", &O::setAspectRatio},
    {"linecolor", &O::linecolor}, {"linewidth", &O::linewidth}, {"undeformedLineWidth", &O::undeformedLineWidth},
    {"drawUndeformed", &O::drawUndeformed}, {"FigAx", &O::FigAx}, {"lineLabel", &O::lineLabel},
    {"figSizeH", &O::figSizeH}, {"figSizeV", &O::figSizeV}, {"DPI", &O::DPI}, {"showFig", &O::showFig},
    {"ampFactor", &O::ampFactor}, {"NodeDataArray", &O::NodeDataArray}, {"ElementDataArray", &O::ElementDataArray},
    {"annotate", &O::annotate}, {"showAxes", &O::showAxes}, {"showMinMax", &O::showMinMax},
    {"SupTitle", &O::SupTitle}, {"SupTitleY", &O::SupTitleY}, {"linestyle", &O::linestyle},
    {"annotateValue", &O::annotateValue},
}};

FigureAxes open_diagram(const DiagramOptions& o, const char* prefix, const char* fallback) {
    // FigAx is handed to Pyplot().open, which reuses the pair it holds or makes a figure named
    // from `prefix` with these size, dpi, face and edge settings.
    FigureAxes fa = Pyplot().open(
        o.FigAx, py::str(prefix),
        {py::dict("figsize"_a = py::make_tuple(o.figSizeH, o.figSizeV), "dpi"_a = o.DPI, "facecolor"_a = "w", "edgecolor"_a = "k")});
    // An empty Title is found by comparing it with "" and is replaced by `fallback`. For example,
    // Title "" with fallback "Moments" and TitleAppend "(kN)" gives "Moments (kN)".
    py::object title = pyops::eq(o.Title, py::str("")) ? py::object(py::str(fallback)) : o.Title;
    // The join uses Python's +, so Title and TitleAppend must each add to a str.
    fa.ax.set_title(title + py::str(" ") + o.TitleAppend, "fontsize"_a = o.TitleFontSize);
    // Both axes get the same tickFontSize.
    fa.ax.tick_params("x", "labelsize"_a = o.tickFontSize);
    fa.ax.tick_params("y", "labelsize"_a = o.tickFontSize);
    // The suptitle is drawn only when SupTitle differs from "", placed at height SupTitleY.
    if (pyops::ne(o.SupTitle, py::str("")))
        fa.figure.attr("suptitle")(o.SupTitle, "y"_a = o.SupTitleY, "fontsize"_a = o.SupTitleFontSize);
    return fa;
}

}  // namespace rv::response
