// DrawThis: the request list, the drawing board record, the amplitudes and the nine figures;
// the element and node walks (draw_walks.cpp) then draw into the figures made here.
#include "common/deps/display.h"
#include "common/deps/pyplot.h"
#include "common/deps/stdlib.h"
#include "common/py/gc_pause.h"
#include "common/py/interp.h"
#include "common/shared/drawing_options.h"
#include "frame/board.h"
#include "frame/frame.h"

#include <initializer_list>
#include <string>

using namespace pybind11::literals;

namespace rv::frame {

namespace board {

const std::array<ViewInfo, kViewCount> kViews{{
    {"Model", "Model", "Model", "figModel", "axModel", "Model.png"},
    {"NodeTags", "NodeTags", "NodeTags", "figNodeTags", "axNodeTags", "NodeTags.png"},
    {"ElementTags", "ElementTags", "ElementTags", "figElementTags", "axElementTags",
     "ElementTags.png"},
    {"ElementSections", "ElementSections", "ElementSections", "figElementSections",
     "axElementSections", "ElementSections.png"},
    {"Loads", "Loads", "Loads", "figLoads", "axLoads", "Loads.png"},
    {"DeformedShape", "Deformed Shape", "Deformed Shape", "figDefo", "axDefo", "DeformedShape.png"},
    {"BMD", "Bending-Moment_", "Bending-Moment", "figBMD", "axBMD", "BendingMomentDiagram.png"},
    {"SFD", "Shear-Force_", "Shear-Force", "figSFD", "axSFD", "ShearForceDiagram.png"},
    {"AFD", "Axial-Force_", "Axial-Force", "figAFD", "axAFD", "AxialForceDiagram.png"},
}};

}  // namespace board

namespace {

using namespace board;

// What "All" stands for, in its own order (the figures are still made in view order).
constexpr std::array<const char*, kViewCount> kAllOrder{
    "Model", "ElementSections", "NodeTags", "ElementTags", "Loads", "DeformedShape", "BMD", "SFD",
    "AFD"};
// Scale-factor entries filled in with 1.0 when missing, in this order.
constexpr std::array<const char*, 8> kScaleKeys{
    "Loads", "DeformedShape", "BMD", "SFD", "AFD", "DistributedLoad", "NodalForce", "NodalMoment"};
// The largest drawn ordinate as a fraction of the reference length when all factors are 1.
constexpr double kFrax = 0.075;
constexpr double kFigureWidth = 4.5;
// The least height: room for the title above and the tick labels below a frame much wider than
// tall (one story over eight bays would otherwise get a figure a quarter of an inch high).
constexpr double kMinFigureHeight = 2.5;
// Agg draws no canvas of 2^16 pixels or more a side: the tallest figure it can draw and save at
// 200 dpi, a little below 65536 / 200 = 327.68 inches.
constexpr double kMaxFigureHeight = 327.0;

// The views named in a request, each checked against the nine before anything is closed or made:
// ValueError for a name that is none of them (it would draw nothing without a word).
void check_view_names(const py::object& names) {
    py::list known, quoted;
    for (const ViewInfo& view : kViews) {
        py::str name(view.name);
        known.append(name);
        quoted.append(py::repr(name));
    }
    for (py::handle name : pyops::read_items(names)) {
        if (pyops::contains(known, name)) continue;
        // Closeness ignores case, so "bmd" finds "BMD".
        py::object closest = closest_name(name, known);
        py::str hint =
            closest.is_none() ? py::str("") : py::str(" (did you mean {!r}?)").format(closest);
        pyops::raise(PyExc_ValueError,
                     py::str("DrawThis: no view is named {!r}{}: give the text 'All' for all nine, "
                             "or a view name or a list of view names of {}")
                         .format(name, hint, py::str(", ").attr("join")(quoted)));
    }
}

py::object request_list(const py::object& inDrawObjectList, const Pyplot& plt) {
    if (pyops::eq(inDrawObjectList, py::str("All"))) {
        plt.close_all();
        py::list all;
        for (const char* name : kAllOrder) all.append(name);
        return all;
    }
    py::list one;
    one.append(inDrawObjectList);
    py::object names = PyList_Check(inDrawObjectList.ptr()) ? inDrawObjectList : py::object(one);
    check_view_names(names);
    return names;
}

// Ymax / Xmax × the width, as long as that makes a drawable, savable figure with room for its
// texts: a frame without bays or without stories gets a square, a wide low one the least height,
// one taller than Agg can draw is capped just below that.
py::object figure_height(const py::object& Xmax, const py::object& Ymax) {
    if (pyops::eq(Xmax, py::int_(0)) || pyops::eq(Ymax, py::int_(0)))
        return py::float_(kFigureWidth);
    py::object height = (Ymax / Xmax) * py::float_(kFigureWidth);
    if (pyops::lt(height, py::float_(kMinFigureHeight))) return py::float_(kMinFigureHeight);
    if (pyops::gt(height, py::float_(kMaxFigureHeight))) return py::float_(kMaxFigureHeight);
    return height;
}

// The "larger of" two maxima: the first unless the second is greater.
py::object larger(const py::object& first, const py::object& second) {
    return builtins().max(first, second);
}

// The entry `key` of the caller's result record, needed by the view `view`. A record that lacks it
// (no analysis run yet, or the empty default) is refused with a KeyError that says what is missing
// and where it comes from.
py::object result_entry(const py::object& results, const char* key, const char* view) {
    if (PyDict_Check(results.ptr()) && !pyops::find(results, py::str(key)))
        pyops::raise(
            PyExc_KeyError,
            py::str("DrawThis needs analysis results for '{}', and AnalysisResultsData has no "
                    "'{}': pass the record that RunStaticElasticFrameAnalysisInOpenSeesPy (or "
                    "getAnalysisResults) returns")
                .format(view, key));
    return results[key];
}

// The first view of `views` that is requested, to name it in a message.
const char* first_requested(const Board& b, std::initializer_list<View> views) {
    for (View v : views)
        if (b.requested[v]) return kViews[v].name;
    return "";
}

}  // namespace

py::object DrawThis(Arguments& c) {
    auto [inDrawObjectList, ModelData, DrawData, AnalysisResultsData, UserScaleFactor] =
        c.args<5>();
    // Nine figures of artists by the thousand: the collector waits until the board is done, so the
    // objects it would only move between generations are looked at once, when the caller goes on.
    GcPause gc;

    Pyplot plt;
    Board b;
    py::object display = callers_code(display_function());

    b.ElementDataArray = ModelData["ElementDataArray"];
    b.NodeDataArray = ModelData["NodeDataArray"];
    py::object thisDrawObjectList = request_list(inDrawObjectList, plt);
    for (std::size_t v = 0; v < kViewCount; ++v)
        b.requested[v] = pyops::contains(thisDrawObjectList, kViews[v].name);

    py::object scaleFactors = pyops::contains(DrawData.attr("keys")(), "UserDisplayScaleFactor")
                                  ? py::object(DrawData["UserDisplayScaleFactor"])
                                  : py::dict();
    for (const char* key : kScaleKeys)
        if (!pyops::contains(scaleFactors, key)) scaleFactors[key] = py::float_(1.0);

    b.DLGAmp = b.NFAmp = b.NMAmp = b.DefoAmp = b.BMDAmp = b.SFDAmp = b.AFDAmp = py::int_(0);
    py::object Xmax = ModelData["Xmax"], Ymax = ModelData["Ymax"];
    py::object theseLimits;
    if (b.any_diagram_requested())
        theseLimits = result_entry(AnalysisResultsData, "ElementForceLimits",
                                   first_requested(b, {BMD, SFD, AFD}))["MaximumAbsolute_Value"];
    if (b.any_diagram_requested() || b.requested[DeformedShape])
        b.AnalysisOutput = result_entry(AnalysisResultsData, "AnalysisOutput",
                                        first_requested(b, {DeformedShape, BMD, SFD, AFD}));
    py::object figureHeight = figure_height(Xmax, Ymax);
    // Amplitudes refer to the frame height; a frame without stories (beams on the base floor
    // only) would draw every load and diagram flat, so it refers to its width instead.
    py::object reference = pyops::eq(Ymax, py::int_(0)) ? Xmax : Ymax;

    auto amplitude = [&](const py::object& out, const char* factorKey) -> py::object {
        if (!positive(out)) return py::int_(0);
        return (((reference / out) * py::float_(kFrax)) * scaleFactors[factorKey]) *
               UserScaleFactor;
    };

    for (std::size_t v = 0; v < kViewCount; ++v) {
        if (!b.requested[v]) continue;
        bool condition = true;
        if (v == Loads) {
            py::object DLout = ModelData["DistributedGravityLoad_Max"];
            b.DLGAmp = amplitude(DLout, "DistributedLoad");
            py::object NFout = ModelData["NodalLoad_Max"];
            b.NFAmp = amplitude(NFout, "NodalForce");
            py::object NMout = ModelData["NodalMoment_Max"];
            b.NMAmp = amplitude(NMout, "NodalMoment");
            condition = positive(DLout) || positive(b.NFAmp) || positive(NMout);
            b.forceHead = py::float_(kHeadShare) * (pyops::abs(b.NFAmp) * NFout);
            py::object far = (py::float_(kMomentFar) * pyops::abs(b.NMAmp)) * NMout;
            b.momentHead = py::float_(kHeadShare) * b.math.hypot(far, far);
        } else if (v == DeformedShape) {
            py::object limits =
                result_entry(AnalysisResultsData, "NodalDisplacementLimits", "DeformedShape");
            pyprint(py::str("NodalDisplacementLimits"), limits);
            py::object dispX = limits["MaximumAbsolute_Value"]["dispX"];
            pyprint(dispX);
            py::object dispY = limits["MaximumAbsolute_Value"]["dispY"];
            pyprint(dispY);
            py::object YmaxOut = larger(dispX, dispY);
            if (positive(YmaxOut)) {
                py::object factor = scaleFactors["DeformedShape"];
                // A negative factor asks for the displacements at that plain magnification.
                if (pyops::lt(factor, py::int_(0)) || pyops::lt(UserScaleFactor, py::int_(0)))
                    b.DefoAmp = pyops::abs(factor) * pyops::abs(UserScaleFactor);
                else b.DefoAmp = amplitude(YmaxOut, "DeformedShape");
            }
            display(py::str("Deformation Scale Factor: ") + py::str(b.DefoAmp));
            condition = positive(YmaxOut);
        } else if (v == BMD) {
            py::object BMDout = larger(theseLimits["Mz_NodeJ"], theseLimits["Mz_NodeI"]);
            b.BMDAmp = amplitude(BMDout, "BMD");
            condition = positive(BMDout);
        } else if (v == SFD) {
            py::object SFout = larger(theseLimits["Vy_NodeJ"], theseLimits["Vy_NodeI"]);
            b.SFDAmp = amplitude(SFout, "SFD");
            condition = positive(SFout);
        } else if (v == AFD) {
            py::object AFout = larger(theseLimits["Px_NodeJ"], theseLimits["Px_NodeI"]);
            b.AFDAmp = amplitude(AFout, "AFD");
            condition = positive(AFout);
        }
        if (!condition) continue;

        const ViewInfo& view = kViews[v];
        auto [fig, ax] =
            plt.new_figure(fresh_figure_name(view.prefix),
                           py::dict("figsize"_a = py::make_tuple(kFigureWidth, figureHeight),
                                    "dpi"_a = 200, "facecolor"_a = "w", "edgecolor"_a = "k"));
        ax.set_title(view.title, "fontsize"_a = 12);
        ax.axis("equal");
        ax.tick_params("x", "labelsize"_a = 6);
        ax.tick_params("y", "labelsize"_a = 6);
        DrawData[view.figKey] = fig;
        DrawData[view.axKey] = ax.object();
        b.made[v] = true;
        b.ax[v] = ax;
        b.art[v] = std::make_unique<Artists>(ax);
    }

    element_walk(b);
    node_walk(b);
    for (auto& art : b.art)
        if (art) art->finish();

    DrawData["UserDisplayScaleFactor"] = scaleFactors;
    return DrawData;
}

}  // namespace rv::frame
