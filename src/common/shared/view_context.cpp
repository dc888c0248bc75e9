/*
 * Checks and converts the options of one drawing of the live OpenSees model, and keeps the model's
 * answers for that call. ViewContext asks for the node and element tag lists on first use and
 * keeps them. It raises on an empty domain or a wrong dimension, both judged from the first listed
 * node, before anything is drawn. The free functions turn raw options into figure keywords, finish
 * switches, view_init angles and an upright axis, naming the view when they refuse a value.
 * LeftOut counts skipped elements by kind and reason and reports them in one UserWarning, and only
 * when FrontEnd::first allows it.
 */
#include "common/shared/view_context.h"

#include "common/deps/artists.h"
#include "common/py/convert.h"
#include "common/py/pyops.h"
#include "common/shared/drawing_options.h"
#include "common/shared/element_types.h"

namespace rv {

const char* dimension_of(py::handle coordinates) {
    // The default covers an empty list as well as any count above two, so both zero and three
    // coordinates give "3D".
    switch (py::len(coordinates)) {
        case 1:
            return "1D";
        case 2:
            return "2D";
        default:
            return "3D";
    }
}

bool is_zero_length_type(py::handle eleType) {
    // An exact str is compared as ASCII without building Python objects; anything else goes
    // through Python ==, so a subclass or a custom __eq__ answers as it would in `answer in
    // [...]`.
    if (PyUnicode_CheckExact(eleType.ptr())) {
        for (const char* name : kZeroLengthTypes)
            if (PyUnicode_CompareWithASCIIString(eleType.ptr(), name) == 0) return true;
        return false;
    }
    for (const char* name : kZeroLengthTypes)
        if (pyops::eq(eleType, py::str(name))) return true;
    return false;
}

bool is_truss_type(py::handle eleType) {
    // This is a substring test on text only, so "CorotTruss" passes, and a non-text answer is
    // false without calling contains.
    return PyUnicode_Check(eleType.ptr()) && pyops::contains(eleType, "Truss");
}

FinishSwitches finish_switches(py::handle setAspectRatio, py::handle showAxes, py::handle SupTitle,
                               py::handle SupTitleFontSize) {
    FinishSwitches on;
    on.aspect = pyops::truthy(setAspectRatio);
    on.axesShown = pyops::truthy(showAxes);
    // Any SupTitle but the empty text turns the super-title on, and only then is its font size
    // checked, so a bad size with no title passes.
    on.suptitle = pyops::ne(SupTitle, py::str(""));
    if (on.suptitle) check_font_size(SupTitleFontSize);
    return on;
}

FigureLook model_figure_look(const Pyplot& plt, py::handle figSizeH, py::handle figSizeV,
                             py::handle DPI, bool threeD) {
    using namespace pybind11::literals;
    // The 3-D projection is enabled before the axes keywords name "3d"; 2-D figures get no axes
    // keywords at all.
    FigureLook look{py::dict("figsize"_a = py::make_tuple(figSizeH, figSizeV), "dpi"_a = DPI)};
    if (threeD) {
        plt.enable_3d();
        look.figure["facecolor"] = "whitesmoke";
        look.axes = py::dict("projection"_a = "3d", "facecolor"_a = "whitesmoke");
    } else {
        look.figure["facecolor"] = "w";
        look.figure["edgecolor"] = "k";
    }
    return look;
}

const py::object& ViewContext::node_tags() {
    // This tests the object for null, not for emptiness, so an empty tag list is kept too and
    // OpenSees is asked only once.
    if (!nodeTags_) nodeTags_ = ops_.getNodeTags();
    return nodeTags_;
}

const py::object& ViewContext::element_tags() {
    if (!eleTags_) eleTags_ = ops_.getEleTags();
    return eleTags_;
}

void ViewContext::require_nodes(const char* view) {
    if (py::len(node_tags()) == 0)
        pyops::raise(
            PyExc_IndexError,
            py::str("{}: the OpenSees domain has no nodes: build a model before drawing it")
                .format(view));
}

void ViewContext::require_element_nodes() {
    const py::object& nodeTags = node_tags();
    const py::object& eleTags = element_tags();
    // Element nodes are read through the per-call cache, so a later walk over the same elements
    // asks nothing again.
    Ops::require_element_nodes(
        nodeTags, eleTags, [this](py::handle tag) { return eleNodes(tag); }, Ops::kComputingForces);
}

const char* ViewContext::dimension(const char* view) {
    require_nodes(view);
    // require_nodes runs first, so an empty domain gives the IndexError message and is never
    // indexed.
    py::object first = node_tags()[py::int_(0)];
    return dimension_of(nodeCoord(first));
}

py::object ViewContext::coordinates(py::handle tag, const char* view, int count,
                                    const char* instead) {
    py::object c = nodeCoord(tag);
    const auto n = static_cast<Py_ssize_t>(py::len(c));
    // For example, count 2 with node 5 holding three coordinates gives "V draws 2D models, and
    // this model is 3D (node 5 has 3 coordinates): ...", and a count of one drops the plural "s".
    if (n != count)
        pyops::raise(
            PyExc_ValueError,
            py::str("{} draws {}D models, and this model is {} (node {} has {} coordinate{}): {}")
                .format(view, count, dimension_of(c), tag, n, n == 1 ? "" : "s", instead));
    return c;
}

void ViewContext::require_dimension(const char* view, int count, const char* instead) {
    require_nodes(view);
    // The returned coordinates are dropped; only the raise matters.
    coordinates(node_tags()[py::int_(0)], view, count, instead);
}

py::object vertical_axis(const char* view, py::handle VerticalAxis) {
    // Compared as transformAxes3D compares it, then a text's capital.
    for (const char* axis : {"X", "Y", "Z"})
        if (pyops::eq(VerticalAxis, py::str(axis))) return py::str(axis);
    if (PyUnicode_Check(VerticalAxis.ptr())) {
        py::object upper = VerticalAxis.attr("upper")();
        for (const char* axis : {"X", "Y", "Z"})
            if (pyops::eq(upper, py::str(axis))) return py::str(axis);
    }
    pyops::raise(PyExc_ValueError, py::str("{}: VerticalAxis must be 'X', 'Y' or 'Z', the model "
                                           "axis drawn upright in 3D, not {!r}")
                                       .format(view, VerticalAxis));
}

namespace {

// A real number: an int or a float of any kind (numpy's too), not a bool's text or a complex.
bool is_real(py::handle value) {
    return PyLong_Check(value.ptr()) || PyFloat_Check(value.ptr()) ||
           convert::foreign_number(value);
}

}  // namespace

void refuse_complex_amplitude(py::handle amplitude, const char* name) {
    // Only the check: the drawing scales by the object as given.
    static_cast<void>(convert::to_plain(amplitude, name));
}

py::tuple view_angles(const char* view, py::handle ViewAngle) {
    // A single real number becomes a one-item tuple: the elevation alone.
    if (is_real(ViewAngle)) return py::make_tuple(ViewAngle);
    auto refuse = [&](PyObject* type) {
        pyops::raise(type, py::str("{}: ViewAngle must be the elevation in degrees or the pair "
                                   "[elevation, azimuth] (as [30, 30]), not {!r}")
                               .format(view, ViewAngle));
    };
    // Text and bytes are sequences but are refused here. Item types are checked before the count,
    // so [30, "a"] is a TypeError, [30] a ValueError and [30, 30] passes.
    if (PyUnicode_Check(ViewAngle.ptr()) || PyBytes_Check(ViewAngle.ptr()) ||
        !PySequence_Check(ViewAngle.ptr()))
        refuse(PyExc_TypeError);
    const py::tuple angles = pyops::read_tuple(ViewAngle);
    for (py::handle angle : angles)
        if (!is_real(angle)) refuse(PyExc_TypeError);
    if (angles.size() < 2 || angles.size() > 3) refuse(PyExc_ValueError);
    return angles;
}

void warn_unread_annotate_switch(const char* view, py::handle AnnotateSwitch) {
    // False, None, 0 and the empty text are all silent.
    if (!pyops::truthy(AnnotateSwitch)) return;
    for (const char* form : {"All", "all", "Nodes", "nodes", "Elements", "elements"})
        if (pyops::eq(AnnotateSwitch, py::str(form))) return;
    // Only an exact list qualifies, so a tuple starting with "node" still draws the warning.
    if (PyList_CheckExact(AnnotateSwitch.ptr()) &&
        pyops::eq(pyops::item(AnnotateSwitch, 0), py::str("node")))
        return;
    if (!FrontEnd::first(FrontEnd::AnnotateSwitchUnread)) return;
    pyops::warn(PyExc_UserWarning,
                py::str("{}: AnnotateSwitch {!r} labels nothing: give 'All', 'Nodes', 'Elements' "
                        "or ['node', tag, ...] for labels, or False for none")
                    .format(FrontEnd::name(view), AnnotateSwitch));
}

void LeftOut::add(py::handle eleType, const char* why) {
    // Kinds are keyed by the answer's str() and the reason's text.
    const std::string type = py::str(eleType);
    // The search is linear over (type, why) pairs. add("Quad", r) twice and add("Tri", r) once
    // give two kinds with counts 2 and 1, and count() is 3.
    for (Kind& k : kinds_)
        if (k.type == type && k.why == why) {
            ++k.count;
            return;
        }
    kinds_.push_back({type, why, 1});
}

long long LeftOut::count() const {
    long long total = 0;
    for (const Kind& k : kinds_) total += k.count;
    return total;
}

void LeftOut::warn(const char* view) const {
    // An empty record says nothing and does not consume the FrontEnd::first gate.
    if (kinds_.empty() || !FrontEnd::first(FrontEnd::LeftOut)) return;
    long long total = 0;
    py::list parts;
    for (const Kind& k : kinds_) {
        total += k.count;
        parts.append(py::str("{} {} ({})").format(k.count, k.type, k.why));
    }
    // For example, "V: 3 elements left out: 2 Quad (r); 1 Tri (r)".
    pyops::warn(PyExc_UserWarning, py::str("{}: {} element{} left out: {}")
                                       .format(FrontEnd::name(view), total, total == 1 ? "" : "s",
                                               py::str("; ").attr("join")(parts)));
}

}  // namespace rv
