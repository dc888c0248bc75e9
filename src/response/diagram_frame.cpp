#include "response/diagram_frame.h"

#include "common/pyops.h"

using namespace pybind11::literals;

namespace rv::response {

DiagramOptions read_options(const DrawingOptions& opts, Reader which) {
    DiagramOptions o;
    o.Title = opts["Title"];
    o.TitleFontSize = opts["TitleFontSize"];
    o.SupTitleFontSize = opts["SupTitleFontSize"];
    o.tickFontSize = opts["tickFontSize"];
    o.TitleAppend = opts["TitleAppend"];
    o.setAspectRatio = opts["setAspectRatio"];
    o.linecolor = opts["linecolor"];
    o.linewidth = opts["linewidth"];
    o.undeformedLineWidth = opts["undeformedLineWidth"];
    o.drawUndeformed = opts["drawUndeformed"];
    o.FigAx = opts["FigAx"];
    o.lineLabel = opts["lineLabel"];
    o.figSizeH = opts["figSizeH"];
    o.figSizeV = opts["figSizeV"];
    o.DPI = opts["DPI"];
    o.showFig = opts["showFig"];
    o.ampFactor = opts["ampFactor"];
    if (which == Reader::BendingMoment) {
        o.ElementDataArray = opts["ElementDataArray"];
        o.NodeDataArray = opts["NodeDataArray"];
    } else {
        o.NodeDataArray = opts["NodeDataArray"];
        o.ElementDataArray = opts["ElementDataArray"];
    }
    o.annotate = opts["annotate"];
    o.showAxes = opts["showAxes"];
    o.showMinMax = opts["showMinMax"];
    o.SupTitle = opts["SupTitle"];
    o.SupTitleY = opts["SupTitleY"];
    if (which == Reader::BendingMoment) o.VerticalAxis = opts["VerticalAxis"];
    if (which == Reader::StoryDrift) {
        o.linestyle = opts["linestyle"];
        o.annotateValue = opts["annotateValue"];
    }
    return o;
}

FigureAxes open_diagram(const DiagramOptions& o, const char* prefix, const char* fallback) {
    FigureAxes fa;
    if (wants_own_figure(o.FigAx)) {
        py::dict figure("figsize"_a = py::make_tuple(o.figSizeH, o.figSizeV), "dpi"_a = o.DPI, "facecolor"_a = "w",
                        "edgecolor"_a = "k");
        fa = Pyplot().new_figure(fresh_figure_name(prefix), figure);
    } else {
        fa = given_figure(o.FigAx);
    }
    py::object title = pyops::eq(o.Title, py::str("")) ? py::object(py::str(fallback)) : o.Title;
    fa.ax.set_title(pyops::add(pyops::add(title, py::str(" ")), o.TitleAppend), "fontsize"_a = o.TitleFontSize);
    fa.ax.tick_params("x", "labelsize"_a = o.tickFontSize);
    fa.ax.tick_params("y", "labelsize"_a = o.tickFontSize);
    if (pyops::ne(o.SupTitle, py::str("")))
        fa.figure.attr("suptitle")(o.SupTitle, "y"_a = o.SupTitleY, "fontsize"_a = o.SupTitleFontSize);
    return fa;
}

}  // namespace rv::response
