// The one way a body turns a caller's object into a C++ value. Each converter raises the
// interpreter's own exception (TypeError, OverflowError, UnicodeEncodeError), never pybind11's
// "Unable to cast".
#pragma once

#include <pybind11/pybind11.h>

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace rv::convert {

// int(x) as `operator.index` takes it: an int or an object with __index__.
inline long long to_long(py::handle x) {
    const long long v = PyLong_AsLongLong(x.ptr());
    if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

// operator.index(x) as an int of Python's own: the one way a caller's tag or count reaches
// OpenSees, which reads no other integer (a numpy integer is "not integer" there, and a command
// that cannot read its tag may warn, do nothing and let the next analysis report success).
inline py::int_ to_index(py::handle x) {
    PyObject* v = PyNumber_Index(x.ptr());  // an exact int since Python 3.10
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::int_>(v);
}

// A caller's value on its way to OpenSees: an integer of another type (numpy's, a bool) as the
// int it stands for, anything else (a numpy array among them) as it is, for OpenSees to judge.
inline py::object opensees_value(py::handle x) {
    if (PyLong_CheckExact(x.ptr()) || !PyIndex_Check(x.ptr()) || PySequence_Check(x.ptr()))
        return py::reinterpret_borrow<py::object>(x);
    return to_index(x);
}

// Every item of an iterable through opensees_value, as a new list.
inline py::list opensees_values(py::handle values) {
    py::list out;
    for (py::handle v : values) out.append(opensees_value(v));
    return out;
}

inline int to_int(py::handle x) {
    const long long v = to_long(x);
    if (v < INT_MIN || v > INT_MAX) {
        PyErr_SetString(PyExc_OverflowError, "Python int too large to convert to C int");
        throw py::error_already_set();
    }
    return static_cast<int>(v);
}

// A real number: a float, or an object with __float__ or __index__.
inline double to_double(py::handle x) {
    const double v = PyFloat_AsDouble(x.ptr());
    if (v == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

// A text, as UTF-8; only str objects are texts.
inline std::string to_text(py::handle x) {
    if (!PyUnicode_Check(x.ptr())) {
        PyErr_Format(PyExc_TypeError, "expected str, not %.200s", Py_TYPE(x.ptr())->tp_name);
        throw py::error_already_set();
    }
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(x.ptr(), &size);
    if (!data) throw py::error_already_set();
    return std::string(data, static_cast<std::size_t>(size));
}

// The value of an int or a float (bool and subclasses included), the kinds of number OpenSees
// reads; nothing for any other object, and for an int too large for a double. Never raises.
inline std::optional<double> plain_number(py::handle x) {
    if (PyFloat_Check(x.ptr())) return PyFloat_AS_DOUBLE(x.ptr());
    if (!PyLong_Check(x.ptr())) return std::nullopt;
    const double v = PyLong_AsDouble(x.ptr());
    if (v == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        return std::nullopt;
    }
    return v;
}

// The finite number `float(text)` reads from a text; nothing when float() refuses the text
// (ValueError) or reads an infinity or a NaN from it. Any other error passes through.
inline std::optional<double> finite_number_in_text(py::handle text) {
    auto number = py::reinterpret_steal<py::object>(PyNumber_Float(text.ptr()));
    if (!number) {
        if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
        PyErr_Clear();
        return std::nullopt;
    }
    const double v = PyFloat_AS_DOUBLE(number.ptr());
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// ValueError "<name> must be a finite number (got nan)" when x is an int or a float (numpy's
// float64 too) that is not finite; any other object passes, for the arithmetic or OpenSees to
// judge. A NaN or an infinity runs through an analysis without a word and comes out as zeros.
inline void require_finite(const char* name, py::handle x) {
    const std::optional<double> v = plain_number(x);
    if (!v || std::isfinite(*v)) return;
    PyErr_Format(PyExc_ValueError, "%s must be a finite number (got %R)", name, x.ptr());
    throw py::error_already_set();
}

// Every item of an iterable, each through to_double / to_long.
inline std::vector<double> to_doubles(py::handle values) {
    std::vector<double> out;
    for (py::handle v : values) out.push_back(to_double(v));
    return out;
}
inline std::vector<long long> to_longs(py::handle values) {
    std::vector<long long> out;
    for (py::handle v : values) out.push_back(to_long(v));
    return out;
}

}  // namespace rv::convert
