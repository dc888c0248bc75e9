/*
 * Loads the OpenSees Python module, either the installed one or one from a given folder, tests
 * whether a folder holds such a module, and turns tag answers into a list of integers.
 */
#include "common/ops.h"

#include "common/convert.h"
#include "common/pyops.h"

namespace rv {

Ops Ops::load(py::handle openSeesPyPath) {
    if (pyops::eq(openSeesPyPath, py::str(""))) return Ops(py::module_::import("openseespy.opensees"));
    py::object path = py::module_::import("sys").attr("path");
    // Appending only when the folder is absent keeps repeated loads from growing sys.path.
    if (!pyops::contains(path, openSeesPyPath)) path.attr("append")(openSeesPyPath);
    return Ops(py::module_::import("opensees"));
}

bool Ops::holds_interface(py::handle arg) {
    if (!PyUnicode_Check(arg.ptr())) return false;
    if (!pyops::truthy(py::module_::import("os.path").attr("isdir")(arg))) return false;
    py::list where;
    where.append(arg);
    py::object finder = py::module_::import("importlib.machinery").attr("PathFinder");
    // find_spec searches only the given folder, without importing the module.
    return !finder.attr("find_spec")(py::str("opensees"), where).is_none();
}

std::vector<long long> Ops::tag_list(const py::object& answer) {
    if (answer.is_none()) return {};
    if (PyLong_Check(answer.ptr())) return {convert::to_long(answer)};
    return convert::to_longs(answer);
}

}  // namespace rv
