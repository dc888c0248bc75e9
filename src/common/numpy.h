// Typed facade over numpy: the array calls the bodies make, imported when a call needs them.
#pragma once

#include <pybind11/pybind11.h>

#include <utility>

namespace py = pybind11;

namespace rv {

// Holds the numpy module imported at construction; each member forwards its arguments to the numpy
// function of the same name and returns numpy's result as a plain Python object.
class Numpy {
public:
    // The import runs each time a Numpy is built, and an import failure surfaces as a pybind11
    // exception from the constructor.
    Numpy() : np_(py::module_::import("numpy")) {}

    template <typename... Args>
    py::object array(Args&&... args) const { return call("array", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object linspace(Args&&... args) const { return call("linspace", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object append(Args&&... args) const { return call("append", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object zeros(Args&&... args) const { return call("zeros", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object empty(Args&&... args) const { return call("empty", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object sqrt(Args&&... args) const { return call("sqrt", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object mean(Args&&... args) const { return call("mean", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object dot(Args&&... args) const { return call("dot", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object abs(Args&&... args) const { return call("abs", std::forward<Args>(args)...); }
    // These are numpy's functions, not Python's builtins of the same name.
    template <typename... Args>
    py::object max(Args&&... args) const { return call("max", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object min(Args&&... args) const { return call("min", std::forward<Args>(args)...); }

    // Gives access to numpy functions this facade does not wrap.
    const py::module_& module() const { return np_; }

private:
    // Looks the attribute up on every call, so a name numpy lacks raises AttributeError only when
    // that member is called.
    template <typename... Args>
    py::object call(const char* name, Args&&... args) const {
        return np_.attr(name)(std::forward<Args>(args)...);
    }

    py::module_ np_;
};

}  // namespace rv
