// Python's own operations where pybind11 has no operator for them: each raises the
// interpreter's exception on failure, and every result is an owned object.
#pragma once

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv::pyops {

inline py::object owned(PyObject* result) {
    if (!result) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

inline py::object add(py::handle a, py::handle b) { return owned(PyNumber_Add(a.ptr(), b.ptr())); }
inline py::object subtract(py::handle a, py::handle b) { return owned(PyNumber_Subtract(a.ptr(), b.ptr())); }
inline py::object multiply(py::handle a, py::handle b) { return owned(PyNumber_Multiply(a.ptr(), b.ptr())); }

// a == b and a > b as `==` and `>` decide them.
inline bool equal(py::handle a, py::handle b) {
    int r = PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_EQ);
    if (r < 0) throw py::error_already_set();
    return r != 0;
}
inline bool greater(py::handle a, py::handle b) {
    py::object r = owned(PyObject_RichCompare(a.ptr(), b.ptr(), Py_GT));
    int t = PyObject_IsTrue(r.ptr());
    if (t < 0) throw py::error_already_set();
    return t != 0;
}

// abs(value)
inline py::object abs(py::handle value) { return owned(PyNumber_Absolute(value.ptr())); }

// base ** exponent
inline py::object pow(py::handle base, py::handle exponent) { return owned(PyNumber_Power(base.ptr(), exponent.ptr(), Py_None)); }

// key in container
inline bool contains(py::handle container, py::handle key) {
    int r = PySequence_Contains(container.ptr(), key.ptr());
    if (r < 0) throw py::error_already_set();
    return r != 0;
}
inline bool contains(py::handle container, const char* key) { return contains(container, py::str(key)); }

// KeyError(key) with the key as its one argument, also when the key is a tuple.
[[noreturn]] inline void raise_key_error(py::handle key) {
    py::object error = py::reinterpret_borrow<py::object>(PyExc_KeyError)(key);
    py::set_error(PyExc_KeyError, error);
    throw py::error_already_set();
}

// `if a == b:` / `if a != b:` as the interpreter decides them: the comparison's own result, then its
// truth. Unlike `equal`, no identity shortcut, so an object that is not equal to itself stays so.
inline bool truthy(py::handle value) {
    int t = PyObject_IsTrue(value.ptr());
    if (t < 0) throw py::error_already_set();
    return t != 0;
}
inline bool eq(py::handle a, py::handle b) { return truthy(owned(PyObject_RichCompare(a.ptr(), b.ptr(), Py_EQ))); }
inline bool ne(py::handle a, py::handle b) { return truthy(owned(PyObject_RichCompare(a.ptr(), b.ptr(), Py_NE))); }
inline bool lt(py::handle a, py::handle b) { return truthy(owned(PyObject_RichCompare(a.ptr(), b.ptr(), Py_LT))); }

// `item, = values`: the one item of an iterable, with the interpreter's ValueError texts otherwise.
inline py::object single_item(py::handle values) {
    py::iterator it = py::iter(values);
    if (it == py::iterator::sentinel()) throw py::value_error("not enough values to unpack (expected 1, got 0)");
    py::object item = py::reinterpret_borrow<py::object>(*it);
    if (++it != py::iterator::sentinel()) throw py::value_error("too many values to unpack (expected 1)");
    return item;
}

}  // namespace rv::pyops
