// Python's own truth, comparison and unpacking, for the places where a body must decide exactly as
// the interpreter would (a NaN, a numpy scalar or 0.0 must not be second-guessed in C++).
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace py = pybind11;

namespace rv {

inline bool truthy(py::handle value) {
    int t = PyObject_IsTrue(value.ptr());
    if (t < 0) throw py::error_already_set();
    return t != 0;
}

// `a == b` / `a != b`, without RichCompareBool's identity shortcut.
inline bool compare(py::handle a, py::handle b, int op) {
    PyObject* r = PyObject_RichCompare(a.ptr(), b.ptr(), op);
    if (!r) throw py::error_already_set();
    return truthy(py::reinterpret_steal<py::object>(r));
}
inline bool eq(py::handle a, py::handle b) { return compare(a, b, Py_EQ); }
inline bool ne(py::handle a, py::handle b) { return compare(a, b, Py_NE); }

// abs(value)
inline py::object absolute(py::handle value) {
    PyObject* r = PyNumber_Absolute(value.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

// `item in container`, with the interpreter's fallback to iteration.
inline bool contains(py::handle container, py::handle item) {
    int found = PySequence_Contains(container.ptr(), item.ptr());
    if (found < 0) throw py::error_already_set();
    return found != 0;
}

// `item, = values`: the one item of an iterable, with the interpreter's ValueError texts otherwise.
inline py::object single_item(py::handle values) {
    py::iterator it = py::iter(values);
    if (it == py::iterator::sentinel()) throw py::value_error("not enough values to unpack (expected 1, got 0)");
    py::object item = py::reinterpret_borrow<py::object>(*it);
    if (++it != py::iterator::sentinel()) throw py::value_error("too many values to unpack (expected 1)");
    return item;
}

// The UTF-8 text of a figure-name prefix. `prefix + str(n)` semantics: anything but text is a
// TypeError, and text that cannot be encoded raises the interpreter's UnicodeEncodeError.
inline std::string text_prefix(py::handle prefix) {
    py::object joined = py::reinterpret_borrow<py::object>(prefix) + py::str("");
    if (!PyUnicode_Check(joined.ptr())) throw py::type_error("a figure name must be text");
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(joined.ptr(), &size);
    if (!utf8) throw py::error_already_set();
    return std::string(utf8, static_cast<std::size_t>(size));
}

}  // namespace rv
