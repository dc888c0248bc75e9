// Force diagrams of the live 2-D model: bending moments (drawBMD), axial and shear forces (drawAFD,
// drawSFD). Every two-node element whose local end forces have six components, and that is not a
// zero-length spring, gets a filled, hatched outline from its chord out to its two end values.
#include "response/response.h"

#include "common/deps/artists.h"
#include "common/deps/numpy.h"
#include "common/deps/stdlib.h"
#include "common/py/convert.h"
#include "common/py/gc_pause.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "common/shared/view_context.h"
#include "response/diagram_setup.h"

#include <bit>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace pybind11::literals;

namespace rv::response {

namespace {

using pyops::item;
using pyops::list_of;

// What the diagrams call on axes given in FigAx.
constexpr const char* kAxesCalls[] = {"plot", "fill",      "annotate",   "text",
                                      "axis", "set_title", "tick_params"};

// The two ends of an element in the drawing plane.
struct Chord {
    py::object XI, YI, XJ, YJ;
};

// Where an element's diagram stands off its chord: beams along Y (+vI at I, −vJ at J), every other
// member along X (−vI at I, +vJ at J), so a member without load between its ends (vJ = −vI) gets
// a band of constant width on one side.
struct DiagramEnds {
    py::object XIv, YIv, XJv, YJv;
};

// An end value (a float) times ampFactor, as every diagram end takes it: what cannot be multiplied
// is refused before anything is drawn.
void check_amplitude(const py::object& a) {
    refuse_complex_amplitude(a, "ampFactor");
    py::float_(0.0) * a;
}

// The chords' linewidth as their Line2D reads it: None (matplotlib's default) or what float()
// takes. Anything else is refused with the interpreter's error type and words, naming the option,
// before anything is printed or drawn.
void check_line_width(const py::object& width) {
    if (!width.is_none()) convert::require_float(width, "linewidth");
}

DiagramEnds diagram_ends(bool alongY, const Chord& e, const py::object& vI, const py::object& vJ,
                         const py::object& a) {
    if (alongY) return {e.XI, e.YI + vI * a, e.XJ, e.YJ - vJ * a};
    return {e.XI - vI * a, e.YI, e.XJ + vJ * a, e.YJ};
}

// Node I, diagram end I, diagram end J, node J, node I.
std::pair<py::list, py::list> straight_outline(const Chord& e, const DiagramEnds& d) {
    return {list_of(e.XI, d.XIv, d.XJv, e.XJ, e.XI), list_of(e.YI, d.YIv, d.YJv, e.YJ, e.YI)};
}

// The looks of a diagram drawing: the grey chords, the hatched fills of beams and other members
// (in the drawing's colours), the outlines' black trace, the end labels and the extremes text.
struct DiagramLooks {
    DiagramLooks(Artists& art, const DiagramOptions& o, const char* beamFill, const char* otherFill)
        : chord(art.line_style("gray", py::dict("linewidth"_a = o.linewidth, "zorder"_a = 1))),
          fill{art.fill_style(otherFill, filled("--")), art.fill_style(beamFill, filled("||"))},
          trace(art.line_style(
              "k", py::dict("linewidth"_a = 0.2, "label"_a = py::none(), "zorder"_a = 3))),
          above(art.annotation_style(py::dict("verticalalignment"_a = "bottom", "size"_a = 4))),
          below(art.annotation_style(py::dict("verticalalignment"_a = "top", "size"_a = 4))),
          beside(art.annotation_style(py::dict("verticalalignment"_a = "center", "size"_a = 4))),
          extremes(art.text_style(extremes_style(art.axes(), o.tickFontSize))) {}

    static py::dict filled(const char* hatch) {
        return py::dict("hatch"_a = hatch, "label"_a = py::none(), "zorder"_a = 2, "alpha"_a = 0.5);
    }

    Artists::StyleRef chord;
    Artists::StyleRef fill[2];  // [other, beam]
    Artists::StyleRef trace, above, below, beside, extremes;
};

// The element's grey chord.
void chord_line(Artists& art, const DiagramLooks& k, const Chord& e) {
    art.segment(k.chord, e.XI, e.XJ, e.YI, e.YJ);
}

// The diagram: its filled, hatched outline and the outline's black trace.
void outline(Artists& art, const DiagramLooks& k, bool beam, const py::object& xs,
             const py::object& ys, const py::object& tag) {
    art.polygon(k.fill[beam], xs, ys, tag);
    art.line(k.trace, xs, ys, tag);
}

// Whether an element gets a diagram: six local end forces, and not a zero-length spring.
bool has_diagram(const py::object& forces, const py::object& eleType) {
    return py::len(forces) == 6 && !is_zero_length_type(eleType);
}

// A diverged element (an end value NaN) keeps its chord and draws nothing else.
bool diverged(const py::object& vI, const py::object& vJ) {
    return pyops::is_nan(vI) || pyops::is_nan(vJ);
}

// -value for a label: a zero reads 0.0, never -0.0.
py::object negated(const py::object& value) {
    py::object minus = -value;
    return pyops::eq(minus, py::int_(0)) ? pyops::abs(minus) : minus;
}

// "endMin: ..,endMax: .." in the lower left corner of the axes, four significant digits; both read
// nan when any value is NaN, wherever it stands. Nothing when no element got a diagram (an empty
// domain, trusses or springs only, 3-D frame elements).
void extremes_text(Artists& art, const DiagramLooks& k, const py::list& values,
                   const DiagramSwitches& on, const py::object& round_to_N) {
    if (!on.extremes || py::len(values) == 0) return;
    py::object low, high;
    for (py::handle v : values)
        if (pyops::is_nan(v)) low = high = py::reinterpret_borrow<py::object>(v);
    if (!low) {
        const Builtins& b = builtins();
        py::object four = py::int_(4);
        low = round_to_N(b.min(values), four);
        high = round_to_N(b.max(values), four);
    }
    py::str text = py::str("endMin: ") + py::str(low) + py::str(",endMax: ") + py::str(high);
    art.text(k.extremes, py::float_(kExtremesCorner.x), py::float_(kExtremesCorner.y), text);
}

// The frame tool's records (buildModelData's NodeDataArray and ElementDataArray) as the axial and
// shear diagrams read them: a record that is missing raises an error naming it and where such
// records come from.
class FrameRecords {
public:
    FrameRecords(const char* view, const DiagramOptions& o)
        : view_(view), nodes_(o.NodeDataArray), elements_(o.ElementDataArray) {}

    py::object element(py::handle tag) const {
        return lookup(
            elements_, tag,
            [&] { return py::str("ElementDataArray has no record of element {}").format(tag); },
            "ElementDataArray", "element");
    }
    py::object node(py::handle tag) const {
        return lookup(
            nodes_, tag,
            [&] { return py::str("NodeDataArray has no record of node {}").format(tag); },
            "NodeDataArray", "node");
    }
    // A field of an element's or a node's record.
    py::object element_field(py::handle record, py::handle tag, const char* field) const {
        return lookup(
            record, py::str(field),
            [&] {
                return py::str("the record of element {} in ElementDataArray has no {!r}")
                    .format(tag, field);
            },
            "ElementDataArray", "element");
    }
    py::object node_field(py::handle record, py::handle tag, const char* field) const {
        return lookup(
            record, py::str(field),
            [&] {
                return py::str("the record of node {} in NodeDataArray has no {!r}")
                    .format(tag, field);
            },
            "NodeDataArray", "node");
    }

private:
    // records[key]. A dict without the key raises KeyError with the cause; an empty list (the
    // option's default) IndexError; any other container answers as it does.
    template <typename Cause>
    py::object lookup(py::handle records, py::handle key, Cause cause, const char* option,
                      const char* kind) const {
        if (PyDict_Check(records.ptr())) {
            if (py::object found = pyops::find(records, key)) return found;
            pyops::raise(PyExc_KeyError,
                         py::str("{}: {}: {}").format(view_, cause(), remedy(option, kind)));
        }
        if ((PyList_Check(records.ptr()) || PyTuple_Check(records.ptr())) && py::len(records) == 0)
            pyops::raise(PyExc_IndexError, py::str("{}: {} holds no {} records: {}")
                                               .format(view_, option, kind, remedy(option, kind)));
        return records[key];
    }
    static py::str remedy(const char* option, const char* kind) {
        return py::str(
                   "pass the {} records that buildModelData makes (ModelData[{!r}]), one for every "
                   "{} of the model")
            .format(kind, option, kind);
    }

    const char* view_;
    py::object nodes_, elements_;
};

void finish_axes(const Axes& ax, const DiagramSwitches& on) {
    if (on.aspect) ax.axis("equal");
    if (!on.axesShown) ax.axis("off");
}

// ---- bending moments ----------------------------------------------------------------------

// The chord of a two-node element in the drawing plane, from its coordinate lists, and whether it
// is a beam (its diagram laid off along Y). The count of node I's coordinates decides: one (a 1-D
// model, drawn on y = 0), two, or any other (3-D: through transformAxes3D, whose first two items
// span the plane and whose third is the vertical). Level ends (exactly equal) make a beam; in the
// plane an upright member is a column first. Columns and inclined members are drawn alike.
struct BendingChord {
    Chord ends;
    bool beam;
};

BendingChord bending_chord(const py::object& cI, const py::object& cJ,
                           const py::object& VerticalAxis, py::object& transformAxes3D) {
    auto in_plane = [](const py::object& xI, const py::object& yI, const py::object& xJ,
                       const py::object& yJ) {
        return BendingChord{{xI, yI, xJ, yJ}, !pyops::eq(xI, xJ) && pyops::eq(yI, yJ)};
    };
    switch (py::len(cI)) {
        case 1: {
            auto [xI] = pyops::unpack<1>(cI);
            auto [xJ] = pyops::unpack<1>(cJ);
            py::object zero = py::int_(0);
            return in_plane(xI, zero, xJ, zero);
        }
        case 2: {
            auto [xI, yI] = pyops::unpack<2>(cI);
            auto [xJ, yJ] = pyops::unpack<2>(cJ);
            return in_plane(xI, yI, xJ, yJ);
        }
        default: {
            if (!transformAxes3D) transformAxes3D = sibling("transformAxes3D");
            auto [xI, yI, zI] = pyops::unpack<3>(transformAxes3D(cI, VerticalAxis));
            auto [xJ, yJ, zJ] = pyops::unpack<3>(transformAxes3D(cJ, VerticalAxis));
            return {{xI, yI, xJ, yJ}, pyops::eq(zI, zJ)};
        }
    }
}

// drawBMD's ElementDataArray: a mapping of element records, each a mapping (the frame tool's, or
// any holding DistributedGravityLoad): AttributeError naming what is not.
void check_load_records(const py::object& records) {
    constexpr const char* form =
        "pass the element records that buildModelData makes (ModelData['ElementDataArray']), or a "
        "dict {tag: {'DistributedGravityLoad': w}}";
    if (pyops::attribute_or_none(records, "keys").is_none())
        pyops::raise(
            PyExc_AttributeError,
            py::str(
                "drawBMD: ElementDataArray must be a dict of element records by tag, not {}: {}")
                .format(py::type::of(records).attr("__name__"), form));
    for (py::handle tag : pyops::read_view(records, "keys")) {
        py::object record = records[tag];
        if (pyops::attribute_or_none(record, "keys").is_none())
            pyops::raise(
                PyExc_AttributeError,
                py::str(
                    "drawBMD: the record of element {} in ElementDataArray is a {}, not a dict: {}")
                    .format(tag, py::type::of(record).attr("__name__"), form));
    }
}

// Under a uniform load w the side between the diagram ends is the straight line between them
// plus the parabola a·w/2·(x − L/2)² − a·w·L²/8 (zero at the ends, −a·w·L²/8 at mid-span),
// at the eleven points `alphas` along it, always along Y; node I, the eleven points, node J, node
// I.
std::pair<py::object, py::object> loaded_outline(const Numpy& np, const Math& math,
                                                 const py::object& alphas, const py::object& a,
                                                 const Chord& e, const DiagramEnds& d,
                                                 const py::object& w) {
    py::object dx = e.XJ - e.XI, dy = e.YJ - e.YI;
    py::object L = math.sqrt(dx * dx + dy * dy);
    py::object two = py::int_(2);
    // One step a statement, in the order Python takes them, so a load the arithmetic refuses gets
    // the error of the first step that refuses it.
    py::object aw = a * w;
    py::object X = d.XIv + alphas * (d.XJv - d.XIv);
    py::object straight = d.YIv + alphas * (d.YJv - d.YIv);
    py::object halfLoad = aw / two;
    py::object parabola = halfLoad * pyops::pow(alphas * L - L / two, two);
    py::object midSpan = aw * pyops::pow(L, two);
    py::object Y = (straight + parabola) - midSpan / py::int_(8);
    py::object xs = np.concatenate(py::make_tuple(list_of(e.XI), X, list_of(e.XJ, e.XI)));
    py::object ys = np.concatenate(py::make_tuple(list_of(e.YI), Y, list_of(e.YJ, e.YI)));
    return {xs, ys};
}

// Each record's load taken as the diagram takes it (on a unit beam, with ampFactor `a`): a load the
// arithmetic refuses is refused before anything is drawn. With plain floats the outcome depends on
// the values alone, so each value is tried once (a frame's beams mostly share a few loads).
void check_loads(const py::object& records, const py::object& a) {
    Numpy np;
    Math math;
    py::object alphas = np.linspace(0, 1, 11);
    py::float_ zero(0.0), one(1.0);
    const Chord unit{zero, zero, one, zero};
    const bool plainAmplitude = pyops::is_plain_float(a) || PyLong_CheckExact(a.ptr());
    std::unordered_set<std::uint64_t> tried;  // the bits of the plain-float loads tried
    for (py::handle tag : pyops::read_view(records, "keys")) {
        py::object record = records[tag];
        if (!pyops::contains(record.attr("keys")(), "DistributedGravityLoad")) continue;
        py::object w = record["DistributedGravityLoad"];
        if (plainAmplitude && pyops::is_plain_float(w) &&
            !tried.insert(std::bit_cast<std::uint64_t>(convert::to_double(w))).second)
            continue;
        loaded_outline(np, math, alphas, a, unit, diagram_ends(true, unit, zero, zero, a), w);
    }
}

class BendingMomentDiagram {
public:
    BendingMomentDiagram(const DiagramOptions& o, const DiagramSwitches& on, ViewContext& model,
                         const Axes& ax, py::object round_to_N)
        : o_(o),
          on_(on),
          model_(model),
          ax_(ax),
          art_(ax),
          looks_(art_, o, "b", "r"),
          round_to_N_(std::move(round_to_N)),
          alphas_(np_.linspace(0, 1, 11)) {}

    void draw() {
        // Every node's coordinates once, before the first element.
        for (py::handle tag : pyops::read_items(model_.node_tags())) model_.nodeCoord(tag);
        model_.dimension("drawBMD");

        for (py::handle t : pyops::read_items(model_.element_tags()))
            element(py::reinterpret_borrow<py::object>(t), on_.chords, on_.labels);
        extremes_text(art_, looks_, values_, on_, round_to_N_);
        art_.finish();
        finish_axes(ax_, on_);
    }

private:
    void element(const py::object& tag, bool chords, bool labels) {
        py::object type = model_.eleType(tag);
        py::object nodes = model_.eleNodes(tag);
        // Quads, shells and other elements of more (or fewer) nodes have no chord to draw along.
        if (py::len(nodes) != 2) return;
        auto [I, J] = pyops::unpack<2>(nodes);
        auto [e, beam] = bending_chord(model_.nodeCoord(I), model_.nodeCoord(J), o_.VerticalAxis,
                                       transformAxes3D_);

        py::object record = pyops::contains(o_.ElementDataArray.attr("keys")(), tag)
                                ? py::object(o_.ElementDataArray[tag])
                                : py::object(py::dict());
        if (chords) chord_line(art_, looks_, e);

        py::object forces = model_.ops().eleResponse(tag, "localForce");
        if (!has_diagram(forces, type)) return;

        const Builtins& b = builtins();
        py::object three = py::int_(3);
        py::object valNodeI = b.round(item(forces, 2), three),
                   valNodeJ = b.round(item(forces, 5), three);
        // The extremes keep the sign rule of elastic beams: their end-J moment enters as it is.
        py::object signJ = py::int_(pyops::eq(type, py::str("ElasticBeam2d")) ? -1 : 1);
        values_.append(valNodeI);
        values_.append(-valNodeJ * signJ);
        if (diverged(valNodeI, valNodeJ)) return;

        DiagramEnds d = diagram_ends(beam, e, valNodeI, valNodeJ, o_.ampFactor);
        if (pyops::contains(record.attr("keys")(), "DistributedGravityLoad")) {
            auto [xs, ys] = loaded_outline(np_, math_, alphas_, o_.ampFactor, e, d,
                                           record["DistributedGravityLoad"]);
            outline(art_, looks_, beam, xs, ys, tag);
        } else {
            auto [xs, ys] = straight_outline(e, d);
            outline(art_, looks_, beam, xs, ys, tag);
        }
        if (labels) {
            art_.annotation(looks_.above, valNodeI, list_of(e.XI, e.YI));
            // End J is labelled with the value drawn there.
            art_.annotation(looks_.below, negated(valNodeJ), list_of(e.XJ, e.YJ));
        }
    }

    const DiagramOptions& o_;
    const DiagramSwitches& on_;
    ViewContext& model_;
    const Axes& ax_;
    Artists art_;
    DiagramLooks looks_;
    py::object round_to_N_;
    Numpy np_;
    Math math_;
    py::object alphas_;
    py::object transformAxes3D_;  // looked up when the first 3-D element needs it
    py::list values_;
};

// ---- axial and shear forces ---------------------------------------------------------------

// What tells drawAFD and drawSFD apart.
struct EndForceKind {
    const char* view;        // the function's name, for its messages
    const char* prefix;      // figure name
    const char* title;       // title when `Title` is empty
    long long itemI, itemJ;  // items of localForce taken as vI and vJ
    const char* beamFill;
    const char* otherFill;
    bool labelsAtEnds;  // SFD: vI at I and −vJ at J; AFD: vI at the middle
};

constexpr EndForceKind kAxial{"drawAFD", "Axial-Force_", "Axial-Force ", 0, 3,
                              "c",       "yellow",       false};
constexpr EndForceKind kShear{"drawSFD", "Shear-Force_", "Shear-Force ", 1, 4, "g", "m", true};

// One element of an axial or shear diagram as its records give it: its chord and member kind.
struct RecordedElement {
    py::object tag, type;
    Chord ends;
    bool beam;
};

py::object end_force_diagram(Arguments& c, const EndForceKind& kind) {
    // The collector waits until the drawing is done (see GcPause).
    GcPause gc;
    Ops::installed();  // the installed interface is imported first in every call, whatever the path
    DrawingOptions opts(kind.view, c.kwargs);
    py::object round_to_N = sibling("round_to_N");
    DiagramOptions o;
    opts.read(o, kEndForceReads);
    const GivenAxes given = diagram_axes(kind.view, kAxesCalls);
    Pyplot::check_given(o.FigAx, given);
    opts.read_late<&DiagramOptions::OpenSeesPyPath>(o);
    ViewContext model = ViewContext::load(o.OpenSeesPyPath);
    // Nothing to draw without a model, and every element's records are looked up, before a figure
    // is made or the caller's axes are touched.
    model.require_nodes(kind.view);
    const FrameRecords records(kind.view, o);
    std::vector<RecordedElement> elements;
    for (py::handle t : pyops::read_items(model.element_tags())) {
        py::object tag = py::reinterpret_borrow<py::object>(t);
        py::object type = model.eleType(tag);
        // The geometry comes from the caller's records (the frame tool's), never from OpenSees.
        py::object record = records.element(tag);
        py::object NodeI = records.element_field(record, tag, "NodeI"),
                   NodeJ = records.element_field(record, tag, "NodeJ"),
                   StructuralElement = records.element_field(record, tag, "StructuralElement");
        py::object nodeI = records.node(NodeI);
        py::object XI = records.node_field(nodeI, NodeI, "Xcoord"),
                   YI = records.node_field(nodeI, NodeI, "Ycoord");
        py::object nodeJ = records.node(NodeJ);
        const Chord e{XI, YI, records.node_field(nodeJ, NodeJ, "Xcoord"),
                      records.node_field(nodeJ, NodeJ, "Ycoord")};
        elements.push_back({tag, type, e, pyops::eq(StructuralElement, py::str("Beam"))});
    }

    check_amplitude(o.ampFactor);
    check_line_width(o.linewidth);
    const DiagramSwitches on = diagram_switches(o);
    const py::object title = diagram_title(o, kind.title);
    // Every option is read: what is left to refuse is a model whose forces OpenSees cannot give.
    model.require_element_nodes();
    ClosesOnFailure closes;
    const OpenedFigure fa = open_diagram(o, given, kind.prefix, closes);
    const bool shown = fa.own && pyops::eq(o.showFig, py::bool_(true));
    const Axes& ax = fa.ax;
    Artists art(ax);
    const DiagramLooks looks(art, o, kind.beamFill, kind.otherFill);
    label_diagram(fa, o, title);

    const bool chords = on.chords, labels = on.labels;
    py::list values;
    for (const RecordedElement& element : elements) {
        const Chord& e = element.ends;
        if (chords) chord_line(art, looks, e);
        py::object forces = model.ops().eleResponse(element.tag, "localForce");
        if (!has_diagram(forces, element.type)) continue;
        py::object vI = item(forces, kind.itemI), vJ = item(forces, kind.itemJ);
        values.append(vI);
        values.append(-vJ);
        if (diverged(vI, vJ)) continue;

        auto [xs, ys] = straight_outline(e, diagram_ends(element.beam, e, vI, vJ, o.ampFactor));
        outline(art, looks, element.beam, xs, ys, element.tag);
        if (!labels) continue;
        if (kind.labelsAtEnds) {
            art.annotation(looks.above, vI, list_of(e.XI, e.YI));
            // End J is labelled with the value drawn there.
            art.annotation(looks.below, negated(vJ), list_of(e.XJ, e.YJ));
        } else {
            py::object half = py::float_(0.5);
            art.annotation(looks.beside, vI, list_of(half * (e.XI + e.XJ), half * (e.YI + e.YJ)));
        }
    }
    extremes_text(art, looks, values, on, round_to_N);
    art.finish();
    finish_axes(ax, on);
    if (shown) Pyplot().show();
    return py::none();
}

}  // namespace

py::object drawBMD(Arguments& c) {
    // The collector waits until the drawing is done (see GcPause).
    GcPause gc;
    Ops::installed();  // the installed interface is imported first in every call, whatever the path
    DrawingOptions opts("drawBMD", c.kwargs);
    py::object round_to_N = sibling("round_to_N");
    DiagramOptions o;
    opts.read(o, kBendingMomentReads);
    const GivenAxes given = diagram_axes("drawBMD", kAxesCalls);
    Pyplot::check_given(o.FigAx, given);
    opts.read_late<&DiagramOptions::OpenSeesPyPath>(o);
    ViewContext model = ViewContext::load(o.OpenSeesPyPath);
    // Nothing to draw without a model, and records that cannot be read: said before any figure is
    // made or the caller's axes are touched.
    model.require_nodes("drawBMD");
    o.VerticalAxis = vertical_axis("drawBMD", o.VerticalAxis);
    check_load_records(o.ElementDataArray);
    check_amplitude(o.ampFactor);
    check_line_width(o.linewidth);
    check_loads(o.ElementDataArray, o.ampFactor);
    const DiagramSwitches on = diagram_switches(o);
    const py::object title = diagram_title(o, "Bending-Moment ");
    // Every option is read: what is left to refuse is a model whose forces OpenSees cannot give.
    model.require_element_nodes();
    ClosesOnFailure closes;
    const OpenedFigure fa = open_diagram(o, given, "Bending-Moment_", closes);
    BendingMomentDiagram diagram(o, on, model, fa.ax, round_to_N);  // its looks are made first
    // Printed once nothing the arguments alone decide can refuse the drawing.
    pyprint(py::str("ampFactor"), o.ampFactor);
    label_diagram(fa, o, title);
    diagram.draw();
    return fa.figure;
}

py::object drawAFD(Arguments& c) { return end_force_diagram(c, kAxial); }
py::object drawSFD(Arguments& c) { return end_force_diagram(c, kShear); }

}  // namespace rv::response
