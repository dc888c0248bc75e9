/*
 * Gives a drawing of the live OpenSees model its dimension rule, zero-length test and figure look.
 * It also implements ViewContext, which keeps the tag lists and per-tag answers for one call.
 * dimension raises IndexError on an empty domain, while require_dimension lets an empty domain
 * pass and checks only the first node's coordinate count.
 */
#include "common/view_context.h"

#include "common/element_types.h"
#include "common/pyops.h"

namespace rv {

const char* dimension_of(py::handle coordinates) {
    // The default covers zero as well as more than two coordinates.
    switch (py::len(coordinates)) {
        case 1: return "1D";
        case 2: return "2D";
        default: return "3D";
    }
}

bool is_zero_length_type(py::handle eleType) {
    // An exact str is compared as ASCII; other objects use Python ==, as `in` would.
    if (PyUnicode_CheckExact(eleType.ptr())) {
        for (const char* name : kZeroLengthTypes)
            if (PyUnicode_CompareWithASCIIString(eleType.ptr(), name) == 0) return true;
        return false;
    }
    for (const char* name : kZeroLengthTypes)
        if (pyops::eq(eleType, py::str(name))) return true;
    return false;
}

FigureLook model_figure_look(const Pyplot& plt, py::handle figSizeH, py::handle figSizeV, py::handle DPI, bool threeD) {
    using namespace pybind11::literals;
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
    // This is a null test, so an empty list is kept and not asked again.
    if (!nodeTags_) nodeTags_ = ops_.getNodeTags();
    return nodeTags_;
}

const py::object& ViewContext::element_tags() {
    if (!eleTags_) eleTags_ = ops_.getEleTags();
    return eleTags_;
}

void ViewContext::require_nodes(const char* view) {
    if (py::len(node_tags()) == 0)
        pyops::raise(PyExc_IndexError,
                     py::str("{}: the OpenSees domain has no nodes: build a model before drawing it").format(view));
}

const char* ViewContext::dimension(const char* view) {
    require_nodes(view);
    py::object first = node_tags()[py::int_(0)];
    return dimension_of(nodeCoord(first));
}

py::object ViewContext::coordinates(py::handle tag, const char* view, int count, const char* instead) {
    py::object c = nodeCoord(tag);
    const auto n = static_cast<Py_ssize_t>(py::len(c));
    // For example, count 3 with node 1 holding two coordinates raises "V draws 3D models, and this
    // model is 2D (node 1 has 2 coordinates): ...".
    if (n != count)
        pyops::raise(PyExc_ValueError,
                     py::str("{} draws {}D models, and this model is {} (node {} has {} coordinate{}): {}")
                         .format(view, count, dimension_of(c), tag, n, n == 1 ? "" : "s", instead));
    return c;
}

void ViewContext::require_dimension(const char* view, int count, const char* instead) {
    // The second node_tags() call reads the kept list; an empty domain passes without a check.
    if (py::len(node_tags()) > 0) coordinates(node_tags()[py::int_(0)], view, count, instead);
}

}  // namespace rv
