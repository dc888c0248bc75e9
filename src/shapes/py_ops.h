// The few interpreter operations the shape tables are made of, each turning a failure into the
// interpreter's own exception on the spot.
#pragma once

#include "common/pyops.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv::shapes {

using pyops::owned;

// An empty dict that grows as rows go in.
inline py::object new_dict() { return owned(PyDict_New()); }

// A dict with room for exactly `n` entries, so filling a record never resizes it.
inline py::object new_record(Py_ssize_t n) {
#if PY_VERSION_HEX < 0x030D0000
    return owned(_PyDict_NewPresized(n));
#else
    (void)n;  // no longer offered outside the interpreter; an empty dict holds the same entries
    return owned(PyDict_New());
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


inline bool is_plain_float(py::handle x) { return PyFloat_CheckExact(x.ptr()); }
inline double float_value(py::handle x) { return PyFloat_AS_DOUBLE(x.ptr()); }  // x must be a float
inline py::object real(double x) { return owned(PyFloat_FromDouble(x)); }


// obj.name(*args), the method looked up on the object as Python does.
template <typename... Args>
py::object call_method(py::handle obj, py::handle name, Args... args) {
    return owned(PyObject_CallMethodObjArgs(obj.ptr(), name.ptr(), py::handle(args).ptr()..., nullptr));
}

}  // namespace rv::shapes
