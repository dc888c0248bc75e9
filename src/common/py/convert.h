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

// Whether x is a number of some other type that OpenSees would not read: an object with __index__
// or __float__ that is neither an exact int or float nor a text or a sequence (a numpy array
// has both slots and stays what it is).
inline bool foreign_number(py::handle x) {
    PyObject* o = x.ptr();
    if (PyLong_CheckExact(o) || PyFloat_CheckExact(o) || PyUnicode_Check(o) || PySequence_Check(o)) return false;
    const PyNumberMethods* n = Py_TYPE(o)->tp_as_number;
    return n && (n->nb_index || n->nb_float);
}

// A foreign number as the Python int (objects with __index__) or float (objects with __float__)
// it stands for.
inline py::object plain(py::handle x) {
    if (PyIndex_Check(x.ptr())) return to_index(x);
    PyObject* v = PyNumber_Float(x.ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}

// A caller's value on its way to OpenSees, which reads only Python ints, floats and texts: any
// other number (numpy's of every width, a bool, a Decimal) as the int or float it stands for,
// anything else (a text, a numpy array) as it is, for OpenSees to judge.
inline py::object opensees_value(py::handle x) {
    if (!foreign_number(x)) return py::reinterpret_borrow<py::object>(x);
    return plain(x);
}

// A number argument on its way to OpenSees. OpenSees reads only Python ints and floats: anything
// else it warns about on stderr and replaces, and the analysis then runs, and reports success, on
// the replacement. An int or a float passes as it is, another number becomes the int or float it
// stands for; None, texts and any other object raise TypeError naming the argument.
inline py::object to_number(py::handle x, const char* name) {
    if (PyLong_CheckExact(x.ptr()) || PyFloat_CheckExact(x.ptr())) return py::reinterpret_borrow<py::object>(x);
    if (!foreign_number(x)) {
        PyErr_Format(PyExc_TypeError, "%s must be a number, not %.200s", name, Py_TYPE(x.ptr())->tp_name);
        throw py::error_already_set();
    }
    return plain(x);
}

// to_number, and ValueError naming the argument when it is a NaN or an infinity (a step, an
// increment, a factor, an amplitude, a period: none of them can take one).
inline py::object to_finite_number(py::handle x, const char* name) {
    py::object v = to_number(x, name);
    if (PyFloat_Check(v.ptr()) && !std::isfinite(PyFloat_AS_DOUBLE(v.ptr()))) {
        PyErr_Format(PyExc_ValueError, "%s must be a finite number (got %R)", name, v.ptr());
        throw py::error_already_set();
    }
    return v;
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
