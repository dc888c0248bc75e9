// Typed facade over numpy: the array calls the bodies make, imported when a call needs them.
#pragma once

#include "common/py/pyops.h"

#include <pybind11/pybind11.h>

#include <cstring>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace rv {

class Numpy {
public:
    Numpy() : np_(py::module_::import("numpy")) {}

    // Each of these wrappers forwards its positional arguments and keywords unchanged to the numpy
    // function of the same name and returns its result; numpy's exceptions pass through.
    template <typename... Args>
    py::object array(Args&&... args) const {
        return call("array", std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object linspace(Args&&... args) const {
        return call("linspace", std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object append(Args&&... args) const {
        return call("append", std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object zeros(Args&&... args) const {
        return call("zeros", std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object empty(Args&&... args) const {
        return call("empty", std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object concatenate(Args&&... args) const {
        return call("concatenate", std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object sqrt(Args&&... args) const {
        return call("sqrt", std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object mean(Args&&... args) const {
        return call("mean", std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object dot(Args&&... args) const {
        return call("dot", std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object abs(Args&&... args) const {
        return call("abs", std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object max(Args&&... args) const {
        return call("max", std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object min(Args&&... args) const {
        return call("min", std::forward<Args>(args)...);
    }

    // A new float64 array of the values, written through the buffer protocol.
    py::object array_of(const std::vector<double>& values) const {
        // numpy.empty's default dtype is float64, and its contents are uninitialised until the
        // copy below overwrites every element.
        py::object a = empty(values.size());
        // Asks for a writable buffer, since the values are written straight into the array's
        // memory.
        py::buffer_info info = py::reinterpret_borrow<py::buffer>(a).request(true);
        // The copy below writes values.size() doubles, so it goes ahead only into a
        // one-dimensional array of exactly that many doubles ("d").
        if (info.format != "d" || info.ndim != 1 ||
            info.size != static_cast<py::ssize_t>(values.size()))
            pyops::raise(PyExc_RuntimeError, "numpy.empty gave an unexpected array");
        // An empty vector is not copied, and the zero-length array is returned as made.
        if (!values.empty()) std::memcpy(info.ptr, values.data(), values.size() * sizeof(double));
        return a;
    }

    // The values as rows of `columns` each: a float64 array of shape (size / columns, columns).
    py::object rows_of(const std::vector<double>& values, std::size_t columns) const {
        // The size must be a multiple of `columns`: 6 values in 2 columns give shape (3, 2), while
        // 7 values in 2 columns ask for 3 × 2 = 6 of 7 elements, which reshape refuses with a
        // ValueError.
        return array_of(values).attr("reshape")(values.size() / columns, columns);
    }

private:
    template <typename... Args>
    py::object call(const char* name, Args&&... args) const {
        // The attribute is looked up on the module at every call rather than kept.
        return np_.attr(name)(std::forward<Args>(args)...);
    }

    py::module_ np_;
};

}  // namespace rv
