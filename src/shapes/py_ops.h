// The few interpreter operations the shape tables are made of, each turning a failure into the
// interpreter's own exception on the spot.
#pragma once

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv::shapes {

inline py::object steal_or_throw(PyObject* p) {
    if (p == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(p);
}

// An empty dict that grows as rows go in.
inline py::object new_dict() { return steal_or_throw(PyDict_New()); }

// A dict with room for exactly `n` entries, so filling a record never resizes it.
inline py::object new_record(Py_ssize_t n) {
#if PY_VERSION_HEX < 0x030D0000
    return steal_or_throw(_PyDict_NewPresized(n));
#else
    (void)n;  // no longer offered outside the interpreter; an empty dict holds the same entries
    return steal_or_throw(PyDict_New());
#endif
}

inline void put(py::handle dict, py::handle key, py::handle value) {
    if (PyDict_SetItem(dict.ptr(), key.ptr(), value.ptr()) < 0) throw py::error_already_set();
}

// dict[key], or an empty object when absent; an unhashable key raises TypeError.
inline py::object find(py::handle dict, py::handle key) {
    PyObject* value = PyDict_GetItemWithError(dict.ptr(), key.ptr());  // borrowed
    if (value == nullptr && PyErr_Occurred()) throw py::error_already_set();
    return py::reinterpret_borrow<py::object>(value);
}

// Python's `a * b`, left operand first.
inline py::object times(py::handle a, py::handle b) { return steal_or_throw(PyNumber_Multiply(a.ptr(), b.ptr())); }

inline bool is_plain_float(py::handle x) { return PyFloat_CheckExact(x.ptr()); }
inline double float_value(py::handle x) { return PyFloat_AS_DOUBLE(x.ptr()); }  // x must be a float
inline py::object real(double x) { return steal_or_throw(PyFloat_FromDouble(x)); }

// Python's `bool(a == b)`.
inline bool equals(py::handle a, py::handle b) {
    const int r = PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_EQ);
    if (r < 0) throw py::error_already_set();
    return r == 1;
}

// obj.name(*args), the method looked up on the object as Python does.
template <typename... Args>
py::object call_method(py::handle obj, py::handle name, Args... args) {
    return steal_or_throw(PyObject_CallMethodObjArgs(obj.ptr(), name.ptr(), py::handle(args).ptr()..., nullptr));
}

}  // namespace rv::shapes
