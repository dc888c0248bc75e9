// Typed facade over pandas: building tables from dictionaries.
#pragma once

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv {

class Pandas {
public:
    Pandas() : pd_(py::module_::import("pandas")) {}

    // DataFrame(data) with any keyword options (orient, columns, index...).
    template <typename... Args>
    py::object DataFrame(Args&&... args) const { return pd_.attr("DataFrame")(std::forward<Args>(args)...); }

    py::object from_dict(py::handle data, const char* orient) const {
        return pd_.attr("DataFrame").attr("from_dict")(data, py::arg("orient") = orient);
    }

    const py::module_& module() const { return pd_; }

private:
    py::module_ pd_;
};

}  // namespace rv
