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
    py::object DataFrame(Args&&... args) const {
        return pd_.attr("DataFrame")(std::forward<Args>(args)...);
    }

    py::object from_dict(py::handle data, const char* orient) const {
        using namespace pybind11::literals;
        return pd_.attr("DataFrame").attr("from_dict")(data, "orient"_a = orient);
    }

    // DataFrame.from_dict(data) with its default orientation: each key of `data` a column.
    py::object from_dict(py::handle data) const {
        return pd_.attr("DataFrame").attr("from_dict")(data);
    }

    // from_dict(data).transpose(): one row per key of `data`, one column per inner key.
    py::object transposed_from_dict(py::handle data) const {
        return from_dict(data).attr("transpose")();
    }

private:
    py::module_ pd_;
};

}  // namespace rv
