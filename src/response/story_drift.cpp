// DrawStoryDrift: the story-drift profile of a building model that the caller analysed. Each
// story is a step out from a vertical zero line to its drift (the difference of the lateral
// displacements of the floors above and below), across its height.
#include "response/response.h"

#include "common/deps/artists.h"
#include "common/deps/pyplot.h"
#include "common/py/convert.h"
#include "common/py/gc_pause.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "common/shared/view_context.h"
#include "response/diagram_setup.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using namespace pybind11::literals;

namespace rv::response {

namespace {

// The floor keys from the bottom up. Keys that are all texts are taken as floor names: those that
// read as a finite number come first, by number (so "2" comes before "10"), ties by text, then the
// other names in text order. Any other keys are sorted as they compare (TypeError when they don't).
py::list floors_bottom_up(const py::object& FloorProfileData) {
    py::list keys = pyops::read_list(FloorProfileData);
    bool texts = true;
    for (py::handle key : keys) texts = texts && PyUnicode_Check(key.ptr());
    if (!texts) {
        keys.attr("sort")();
        return keys;
    }
    py::list numbered, named;
    for (py::handle key : keys) {
        if (auto number = convert::finite_number_in_text(key))
            numbered.append(py::make_tuple(*number, key));
        else named.append(key);
    }
    numbered.attr("sort")();
    named.attr("sort")();
    py::list order;
    for (py::handle pair : numbered) order.append(pair[py::int_(1)]);
    for (py::handle key : named) order.append(key);
    return order;
}

// ValueError naming a floor whose FirstNodeTag is no node of the model.
[[noreturn]] void refuse_floor_node(py::handle floor, py::handle tag) {
    pyops::raise(
        PyExc_ValueError,
        py::str("DrawStoryDrift: floor {0!r} names node {1!r} as its FirstNodeTag, and the "
                "OpenSees model has no node {1!r}: give the tag of a node on that floor")
            .format(floor, tag));
}

// What the profile calls on axes given in FigAx (removePlotBorder and removeAxisLabels read their
// spines and their own axes).
constexpr const char* kAxesCalls[] = {"plot",        "annotate", "set_title", "set_xlabel",
                                      "tick_params", "xaxis",    "spines",    "axes"};

// DrawStoryDrift's own default, over the shared one.
constexpr std::array<OptionDefault, 1> kStoryDriftDefaults{{{"linewidth", real_value(0.5)}}};

}  // namespace

py::object DrawStoryDrift(Arguments& c) {
    auto [FloorProfileData] = c.args<1>();
    // The collector waits until the drawing is done (see GcPause).
    GcPause gc;
    py::object removeAxisLabels = sibling("removeAxisLabels"),
               removePlotBorder = sibling("removePlotBorder"), round_to_N = sibling("round_to_N");
    Ops::installed();  // the installed interface is imported first in every call, whatever the path
    DrawingOptions opts("DrawStoryDrift", c.kwargs);
    opts.set_defaults(kStoryDriftDefaults);
    DiagramOptions o;
    opts.read(o, kStoryDriftReads);
    const GivenAxes given = diagram_axes("DrawStoryDrift", kAxesCalls);
    Pyplot::check_given(o.FigAx, given);
    opts.read_late<&DiagramOptions::OpenSeesPyPath>(o);
    ViewContext model = ViewContext::load(o.OpenSeesPyPath);
    model.require_nodes("DrawStoryDrift");

    // The floors, their elevations, their nodes and the nodes' displacements, all read before a
    // figure is made or the caller's axes are touched.
    py::list floors = floors_bottom_up(FloorProfileData);
    const std::size_t n = py::len(floors);
    if (n == 0)
        pyops::raise(PyExc_ValueError, py::str("DrawStoryDrift: FloorProfileData holds no floor: a "
                                               "story-drift profile needs at least one"));
    std::vector<py::object> records;
    for (py::handle key : floors) records.push_back(FloorProfileData[key]);
    auto field = [&](std::size_t k, const char* name) -> py::object {
        // A record of another kind (any object with items by text) answers for itself.
        if (!PyDict_Check(records[k].ptr())) return records[k][py::str(name)];
        if (py::object value = pyops::find(records[k], py::str(name))) return value;
        pyops::raise(PyExc_KeyError,
                     py::str("DrawStoryDrift: floor {!r} of FloorProfileData has no {!r}: each "
                             "floor is {{'FirstNodeTag': node tag, 'FloorYcoord': elevation}}")
                         .format(py::object(floors[k]), name));
    };
    // The top floor's elevation comes first, as the profile's height.
    py::object BuildingHeight = field(n - 1, "FloorYcoord");
    std::vector<py::object> Ycoord(n), nodes(n), FloorDisp;
    for (std::size_t k = 0; k < n; ++k) {
        Ycoord[k] = field(k, "FloorYcoord");
        convert::to_number(Ycoord[k], "FloorYcoord");
        py::object tag = field(k, "FirstNodeTag");
        // The tag OpenSees is asked about: Python's own int (numpy's as the int it stands for); a
        // float, from arithmetic, could name another node.
        if (!PyIndex_Check(tag.ptr())) {
            const std::optional<py::object> number = convert::float_count(tag, "FirstNodeTag");
            pyops::raise(PyExc_TypeError,
                         py::str("DrawStoryDrift: floor {!r} names {!r} as its FirstNodeTag: a "
                                 "node tag is a whole number{}")
                             .format(py::object(floors[k]), number ? *number : tag,
                                     number ? ", not a float: pass round(...)" : ""));
        }
        nodes[k] = convert::to_index(tag);
        if (!pyops::contains(model.node_tags(), nodes[k]))
            refuse_floor_node(py::object(floors[k]), tag);
    }
    // Reading the mapping ran the caller's code (its __iter__ and __getitem__, a floor record's,
    // the numbers' own conversions): the nodes are asked of the model again once it is all read, as
    // a node removed meanwhile would fail its displacement with OpenSees' bare "See stderr output".
    const std::vector<long long> left = model.ops().node_tags();
    for (std::size_t k = 0; k < n; ++k)
        if (std::find(left.begin(), left.end(), convert::to_long(nodes[k])) == left.end())
            refuse_floor_node(py::object(floors[k]), nodes[k]);
    for (const py::object& tag : nodes) FloorDisp.push_back(model.nodeDisp(tag)[py::int_(0)]);

    const bool storyNumbers = pyops::truthy(o.annotate),
               driftValues = pyops::truthy(o.annotateValue);
    const py::object title = diagram_title(o, "Story Drift");
    ClosesOnFailure closes;
    const OpenedFigure fa = open_diagram(o, given, "Story Drift_", closes);
    const Axes& ax = fa.ax;

    py::object zero = py::int_(0), half = py::float_(0.5);
    py::list xs, ys;
    auto point = [&](const py::object& x, const py::object& y) {
        xs.append(x);
        ys.append(y);
    };
    Artists art(ax);
    const Artists::StyleRef labelLook = art.annotation_style(
        py::dict("fontsize"_a = 4, "verticalalignment"_a = "center",
                 "horizontalalignment"_a = "right", "c"_a = "navy", "zorder"_a = 3));
    auto label = [&](const py::object& text, const py::object& x, const py::object& y) {
        art.annotation(labelLook, text, py::make_tuple(x, y));
    };
    // Every look made before the first line.
    const Artists::StyleRef story = art.line_style(
        py::dict("linestyle"_a = "solid", "color"_a = o.linecolor, "linewidth"_a = o.linewidth));
    const Artists::StyleRef profile = art.line_style(py::dict(
        "linestyle"_a = o.linestyle, "color"_a = o.linecolor, "linewidth"_a = o.linewidth));
    const Artists::StyleRef zeroLine =
        art.line_style(py::dict("linestyle"_a = o.linestyle, "color"_a = "k",
                                "linewidth"_a = py::float_(1.25) * o.linewidth));
    label_diagram(fa, o, title);
    for (std::size_t k = 1; k < n; ++k) {
        const py::object &Ya = Ycoord[k - 1], &Yb = Ycoord[k];
        py::object drift = FloorDisp[k] - FloorDisp[k - 1];
        py::object mid = half * (Ya + Yb);
        point(zero, Ya);
        if (storyNumbers) label(py::int_(k), zero, mid);
        // A diverged story's value (nan) stands on the zero line, where it can be read.
        if (driftValues)
            label(round_to_N(drift, py::int_(4)), pyops::is_nan(drift) ? zero : drift, mid);
        point(drift, Ya);
        point(drift, Yb);
        point(zero, Yb);
        // Each story's line repeats every story below it.
        art.line(story, pyops::read_list(xs), pyops::read_list(ys));
    }
    art.line(profile, xs, ys);
    // The zero line always reaches down to y = 0.
    art.line(zeroLine, py::make_tuple(zero, zero), py::make_tuple(BuildingHeight, zero));
    art.finish();

    removeAxisLabels(ax.object(), py::str("y"));
    removePlotBorder(ax.object());
    ax.set_xlabel("Story Drift (LengthUnit)", "fontsize"_a = 6);
    ax.tick_params("x", "labelsize"_a = 4, "rotation"_a = 0);
    ax.xaxis_grid("linewidth"_a = 0.1, "linestyle"_a = "--");
    return py::none();
}

}  // namespace rv::response
