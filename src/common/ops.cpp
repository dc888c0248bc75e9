#include "common/ops.h"

namespace rv {

Ops Ops::load(py::handle openSeesPyPath) {
    if (py::str(openSeesPyPath).cast<std::string>().empty()) return Ops(py::module_::import("openseespy.opensees"));
    py::module_::import("sys").attr("path").attr("append")(openSeesPyPath);
    return Ops(py::module_::import("opensees"));
}

std::vector<int> Ops::tags(const char* command) const {
    py::object r = (*this)(command);
    // OpenSees answers a single int when there is one tag and may answer None when there are none.
    if (r.is_none()) return {};
    if (py::isinstance<py::int_>(r)) return {r.cast<int>()};
    return r.cast<std::vector<int>>();
}

std::vector<double> Ops::doubles(const py::object& values) {
    if (values.is_none()) return {};
    if (py::isinstance<py::float_>(values) || py::isinstance<py::int_>(values)) return {values.cast<double>()};
    return values.cast<std::vector<double>>();
}

}  // namespace rv
