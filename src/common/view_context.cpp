#include "common/view_context.h"

#include "common/element_types.h"
#include "common/pyops.h"

namespace rv {

const char* dimension_of(py::handle coordinates) {
    switch (py::len(coordinates)) {
        case 1: return "1D";
        case 2: return "2D";
        default: return "3D";
    }
}

bool is_zero_length_type(py::handle eleType) {
    if (PyUnicode_CheckExact(eleType.ptr())) {
        for (const char* name : kZeroLengthTypes)
            if (PyUnicode_CompareWithASCIIString(eleType.ptr(), name) == 0) return true;
        return false;
    }
    for (const char* name : kZeroLengthTypes)
        if (pyops::eq(eleType, py::str(name))) return true;
    return false;
}

const py::object& ViewContext::node_tags() {
    if (!nodeTags_) nodeTags_ = ops_.getNodeTags();
    return nodeTags_;
}

const py::object& ViewContext::element_tags() {
    if (!eleTags_) eleTags_ = ops_.getEleTags();
    return eleTags_;
}

const char* ViewContext::dimension() {
    py::object first = node_tags()[py::int_(0)];
    return dimension_of(nodeCoord(first));
}

py::object ViewContext::cached(py::dict& answers, const char* query, py::handle tag) {
    if (py::object known = pyops::find(answers, tag)) return known;
    py::object answer = ops_(query, tag);
    pyops::put(answers, tag, answer);
    return answer;
}

}  // namespace rv
