// DrawElementResponse: the options and action names, the node tables and dimension, and the
// collection of one value per element section from OpenSees; then the largest value and the scale
// of the markers. The drawing is in element_response_drawing.cpp.
#include "response/element_response.h"

#include "common/py/gc_pause.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "response/response.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace rv::response {

namespace {

// An action pair asks for its first member, and for the second when the first answers nothing.
struct ActionPair {
    const char* pair;
    const char* first;
    const char* second;
};
constexpr std::array<ActionPair, 4> kActionPairs{{
    {"Mzy", "Mz", "My"},
    {"Myz", "My", "Mz"},
    {"Vzy", "Vz", "Vy"},
    {"Vyz", "Vy", "Vz"},
}};

constexpr std::array<const char*, 6> kSectionActions{"P", "Mz", "My", "T", "Vy", "Vz"};

bool empty(py::handle answer) { return py::len(answer) == 0; }

// isinstance(value, (int, float)): bool counts, None does not.
bool is_number(py::handle value) { return PyLong_Check(value.ptr()) || PyFloat_Check(value.ptr()); }

// `index` lowered to the last item of a non-empty response vector when it lies beyond it.
void lower_to(py::object& index, py::handle vector) {
    py::int_ last(static_cast<Py_ssize_t>(py::len(vector)) - 1);
    if (pyops::lt(last, index)) index = last;
}

// This drawing's own defaults over the shared ones, in this order (its options are listed in
// element_response.h).
using O = ElementResponseOptions;
constexpr std::array<OptionDefault, 13> kDefaults{{
    {"linewidth", real_value(0.25)},
    {"drawUndeformed", flag_value(false)},
    {"showMinMax", flag_value(true)},
    {"ampFactorDefo", int_value(1)},
    {"ampFactor", int_value(10)},
    {"linecolor", text_value("k")},
    {"ResponseQuantity", text_value("Curvature")},
    {"Action", text_value("Mz")},
    {"ResponseIndex", int_value(0)},
    {"showAxes", flag_value(false)},
    {"setAspectRatio", flag_value(true)},
    {"showSectionTag", flag_value(false)},
    {"ShowEndsOnly", flag_value(false)},
}};

}  // namespace

ElementResponseMap::ElementResponseMap(py::object kwargs)
    : opts("DrawElementResponse", std::move(kwargs)) {
    opts.set_defaults(kDefaults);
    // The list of section actions is new every call.
    py::list actions;
    for (const char* action : kSectionActions) actions.append(action);
    opts.set_default("SectionActionList", actions);
}

void ElementResponseMap::quantity_of() {
    const py::object& q = o.ResponseQuantity;
    if (pyops::eq(q, py::str("Curvature"))) quantity = Quantity::Curvature;
    else if (pyops::eq(q, py::str("Rotation"))) quantity = Quantity::Rotation;
    else quantity = Quantity::Material;
}

// A pair names its first action and keeps its second for an empty answer; the action's position
// in SectionActionList is its item in a section deformation vector (ValueError when absent).
void ElementResponseMap::action_names() {
    UserAction = o.Action;
    Action = o.Action;
    secondary = py::none();
    for (const ActionPair& p : kActionPairs) {
        if (pyops::eq(UserAction, py::str(p.pair))) {
            Action = py::str(p.first);
            secondary = py::str(p.second);
            break;
        }
    }
    py::object index = o.SectionActionList.attr("index");
    if (!pyops::contains(o.SectionActionList, Action)) refuse_action();
    ActionTag = index(Action);
    opts.read_late<&O::ResponseIndex>(o);
    labelIndex = o.ResponseIndex;
}

// ValueError naming the actions this map takes: the items of SectionActionList and the pairs
// whose first action is among them.
void ElementResponseMap::refuse_action() const {
    py::list taken;
    for (py::handle action : pyops::read_items(o.SectionActionList)) taken.append(py::repr(action));
    for (const ActionPair& p : kActionPairs)
        if (pyops::contains(o.SectionActionList, p.first)) taken.append(py::repr(py::str(p.pair)));
    pyops::raise(PyExc_ValueError, py::str("DrawElementResponse: Action {!r} is not a section "
                                           "action of SectionActionList: give one of {}")
                                       .format(UserAction, py::str(", ").attr("join")(taken)));
}

// getNodeTags, then nodeCoord and nodeDisp of every node, kept for the drawing; the dimension is
// the first node's.
void ElementResponseMap::node_tables() {
    for (py::handle tag : pyops::read_items(model->node_tags())) {
        model->nodeCoord(tag);
        model->nodeDisp(tag);
    }
    const char* d = model->dimension("DrawElementResponse");
    dim = d[0] == '1' ? Dim::One : d[0] == '2' ? Dim::Two : Dim::Three;
}

void ElementResponseMap::collect() {
    for (py::handle tag : pyops::read_items(model->element_tags())) collect_element(tag);
}

py::object ElementResponseMap::deformation_value(py::handle item, py::handle weight) const {
    py::object curvature = py::reinterpret_borrow<py::object>(item);
    py::object rotation = curvature * weight;
    py::object absCurvature = pyops::abs(curvature), absRotation = pyops::abs(rotation);
    return quantity == Quantity::Curvature ? absCurvature : absRotation;
}

void ElementResponseMap::collect_element(py::handle tag) {
    const Ops& ops = model->ops();
    const py::object& q = o.ResponseQuantity;
    ElementSections e;
    e.tag = py::reinterpret_borrow<py::object>(tag);
    e.type = model->eleType(tag);
    e.nodes = model->eleNodes(tag);
    e.offsets = ops.eleResponse(tag, "offsets");
    const Py_ssize_t N = py::len(ops.eleResponse(tag, "sectionTags"));
    e.Nsections = N;

    // Every element starts from the call's values: a short vector lowers them for the rest of its
    // own element only, so later elements still show the quantity asked for.
    py::object actionTag = ActionTag, responseIndex = o.ResponseIndex;
    // Where no pair applies, the whole-element ladders fall back on "P".
    py::object fallback = secondary.is_none() ? py::object(py::str("P")) : secondary;
    py::int_ zero(0), one(1);

    auto keep = [&](long long n, py::handle loc, py::object value) {
        values.append(value);
        e.sections.push_back({n, py::reinterpret_borrow<py::object>(loc), std::move(value)});
    };

    for (Py_ssize_t n = 1; n <= N; ++n) {
        py::int_ sec(n);
        py::object loc = ops.sectionLocation(tag, sec);
        if (is_number(loc)) {
            py::object weight = ops.sectionWeight(tag, sec);
            py::object v;
            if (deformation()) {
                v = ops.eleResponse(tag, "section", sec, "deformation");
            } else {
                v = ops.eleResponse(tag, "section", sec, "material", Action, q);
                if (empty(v) && !secondary.is_none())
                    v = ops.eleResponse(tag, "section", sec, "material", secondary, q);
            }
            if (empty(v)) continue;
            lower_to(actionTag, v);
            if (deformation()) {
                py::object value = deformation_value(v[actionTag], weight);
                keep(n, loc, std::move(value));
            } else {
                keep(n, loc, pyops::abs(v[o.ResponseIndex]));
            }
            continue;
        }
        // No numeric location: the section's response comes from the whole-element forms.
        py::object d;
        if (deformation()) {
            d = ops.eleResponse(tag, "section", "deformation");
            if (empty(d)) d = ops.eleResponse(tag, "deformation");
        } else {
            d = ops.eleResponse(tag, "section", "material", Action, q);
            if (empty(d)) d = ops.eleResponse(tag, "material", fallback, q);
        }
        if (empty(d)) continue;
        if (deformation()) {
            // Only a rotation (weight 1): such a section is never drawn for "Curvature".
            py::object rotation = pyops::abs(d[actionTag]);
            if (quantity == Quantity::Rotation) keep(n, zero, std::move(rotation));
        } else {
            keep(n, zero, pyops::abs(d[o.ResponseIndex]));
        }
    }

    if (N == 0) {
        // An element without sections (a zero-length hinge, say) answers for itself.
        py::object d;
        // A section of its own without integration points (a zero-length section hinge, of unit
        // length): its deformation is a curvature as well as a rotation.
        bool ownSection = false;
        if (deformation()) {
            d = ops.eleResponse(tag, "section", "deformation");
            ownSection = !empty(d);
            if (!ownSection) d = ops.eleResponse(tag, "deformation");
        } else {
            // A ZeroLength element numbers its materials from 1, in the order of SectionActionList.
            if (pyops::eq(e.type, py::str("ZeroLength")))
                d = ops.eleResponse(tag, "material", ActionTag + one, q);
            else d = ops.eleResponse(tag, "section", "material", Action, q);
            if (empty(d)) d = ops.eleResponse(tag, "section", "material", fallback, q);
            if (empty(d)) d = ops.eleResponse(tag, "material", fallback, q);
        }
        // A truss's one deformation is its elongation: no rotation to draw under that name.
        if (!empty(d) && deformation() && is_truss_type(e.type)) {
            if (quantity == Quantity::Rotation)
                leftOut.add(e.type, "a truss deforms by elongation, and has no rotation to draw");
            d = py::list();
        }
        if (!empty(d)) {
            e.Nsections = 1;
            if (deformation()) {
                lower_to(actionTag, d);
                py::object rotation = pyops::abs(d[actionTag]);
                if (quantity == Quantity::Rotation || ownSection)
                    keep(1, zero, std::move(rotation));
            } else {
                lower_to(responseIndex, d);
                if (pyops::lt(responseIndex, labelIndex)) labelIndex = responseIndex;
                keep(1, zero, pyops::abs(d[responseIndex]));
            }
        }
    }
    elements.push_back(std::move(e));
}

// The largest collected value that is a number: a diverged section (NaN) must not set the scale
// of the others, wherever it stands. None, or one below the floor, draws nothing (a negative
// scale): the values of a model at rest are rounding, which markers scaled by them would blow up.
void ElementResponseMap::largest() {
    maxQuantity = py::int_(-999);
    py::object largestValue;
    for (py::handle v : pyops::read_items(values)) {
        if (pyops::is_nan(v)) continue;
        if (!largestValue || pyops::gt(v, largestValue))
            largestValue = py::reinterpret_borrow<py::object>(v);
    }
    if (largestValue && !pyops::lt(pyops::abs(largestValue), py::float_(kFloor)))
        maxQuantity = largestValue;
    else belowFloor = largestValue;
    scale = o.ampFactor / maxQuantity;
}

void ElementResponseMap::say_omissions() const {
    leftOut.warn("DrawElementResponse");
    if (belowFloor) {
        if (!FrontEnd::first(FrontEnd::NothingToDraw)) return;
        pyops::warn(
            PyExc_UserWarning,
            py::str("{}: every value is below the floor 1e-9 (largest |value| {:.3g}), "
                    "so the members are drawn without markers (a {} below it is taken "
                    "for a model at rest)")
                .format(FrontEnd::name("DrawElementResponse"), belowFloor, quantity_named()));
        return;
    }
    // An empty map of elements that were all said to be left out needs no second word.
    if (!values.empty() || elements.empty() ||
        leftOut.count() >= static_cast<long long>(elements.size()))
        return;
    if (!FrontEnd::first(FrontEnd::NothingToDraw)) return;
    // The element types met, by count, in the order first met.
    std::vector<std::pair<std::string, long long>> types;
    for (const ElementSections& e : elements) {
        const std::string type = py::str(e.type);
        auto known = std::find_if(types.begin(), types.end(),
                                  [&](const auto& t) { return t.first == type; });
        if (known == types.end()) types.emplace_back(type, 1);
        else ++known->second;
    }
    py::list met;
    for (const auto& [type, count] : types) met.append(py::str("{} {}").format(count, type));
    py::object what = quantity_named();
    pyops::warn(
        PyExc_UserWarning,
        py::str("{}: no section of the model has a {} to draw, so the members are drawn without "
                "markers (elements met: {}): the map draws the sections of beam-column elements "
                "with integration points (as forceBeamColumn and dispBeamColumn have) and of "
                "zero-length section hinges")
            .format(FrontEnd::name("DrawElementResponse"), what, py::str(", ").attr("join")(met)));
}

// The drawn quantity as the warnings name it: 'Curvature', or 'thetaP' of Action 'Mz'.
py::object ElementResponseMap::quantity_named() const {
    if (deformation()) return py::str("{!r}").format(o.ResponseQuantity);
    return py::str("{!r} of Action {!r}").format(o.ResponseQuantity, UserAction);
}

py::object ElementResponseMap::draw() {
    opts.read(o);
    quantity_of();
    action_names();
    model = std::make_unique<ViewContext>(ViewContext::load(o.OpenSeesPyPath));
    node_tables();
    // Options that could stop the drawing are read before a figure is made or the caller's axes
    // are touched; the view angle, used at the end, too.
    o.VerticalAxis = vertical_axis("DrawElementResponse", o.VerticalAxis);
    opts.read_late<&O::ViewAngle>(o);
    if (dim == Dim::Three) viewAngles = view_angles("DrawElementResponse", o.ViewAngle);
    refuse_complex_amplitude(o.ampFactorDefo, "ampFactorDefo");
    refuse_complex_amplitude(o.ampFactor, "ampFactor");
    std::unique_ptr<ElementResponseDrawing> drawing = pyplot_element_response_drawing();
    // The figure comes first, so an error while collecting leaves it empty.
    drawing->open(*this);
    collect();
    largest();
    drawing->draw(*this);
    return py::none();
}

py::object DrawElementResponse(Arguments& c) {
    c.args<0>();
    // The collector waits until the drawing is done (see GcPause).
    GcPause gc;
    return ElementResponseMap(c.kwargs).draw();
}

}  // namespace rv::response
