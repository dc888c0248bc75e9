#include "common/ops.h"

#include "common/convert.h"
#include "common/pyops.h"

namespace rv {

Ops Ops::load(py::handle openSeesPyPath) {
    if (pyops::eq(openSeesPyPath, py::str(""))) return Ops(py::module_::import("openseespy.opensees"));
    py::object path = py::module_::import("sys").attr("path");
    if (!pyops::contains(path, openSeesPyPath)) path.attr("append")(openSeesPyPath);
    return Ops(py::module_::import("opensees"));
}

std::vector<long long> Ops::tag_list(const py::object& answer) {
    if (answer.is_none()) return {};
    if (PyLong_Check(answer.ptr())) return {convert::to_long(answer)};
    return convert::to_longs(answer);
}

}  // namespace rv
