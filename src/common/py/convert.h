// The one way a body turns a caller's object into a C++ value. Each converter raises the
// interpreter's own exception (TypeError, OverflowError, UnicodeEncodeError), never pybind11's
// "Unable to cast".
#pragma once

#include "common/py/pyops.h"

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
    if (PyLong_CheckExact(o) || PyFloat_CheckExact(o) || PyUnicode_Check(o) || PySequence_Check(o))
        return false;
    const PyNumberMethods* n = Py_TYPE(o)->tp_as_number;
    return n && (n->nb_index || n->nb_float);
}

// Whether x is a numpy scalar of the abstract kind `kind` ("integer", "floating",
// "complexfloating"), of any width: numpy's own types are known by name, so nothing is imported.
inline bool is_numpy(py::handle x, const char* kind) {
    PyObject* mro = Py_TYPE(x.ptr())->tp_mro;
    if (!mro || !PyTuple_Check(mro)) return false;
    const std::string name = std::string("numpy.") + kind;
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(mro); ++i)
        if (name == reinterpret_cast<PyTypeObject*>(PyTuple_GET_ITEM(mro, i))->tp_name) return true;
    return false;
}

// A complex number, Python's or numpy's.
inline bool is_complex(py::handle x) {
    return PyComplex_Check(x.ptr()) || is_numpy(x, "complexfloating");
}

// TypeError "<name> must be a real number, not <type>".
[[noreturn]] inline void refuse_complex(py::handle x, const char* name) {
    PyErr_Format(PyExc_TypeError, "%s must be a real number, not %.200s", name,
                 Py_TYPE(x.ptr())->tp_name);
    throw py::error_already_set();
}

// A numpy array of no dimension (np.array(3.0)), of numpy's class or one derived from it.
inline bool is_0d_array(py::handle x) {
    if (!is_numpy(x, "ndarray")) return false;
    auto ndim = py::reinterpret_steal<py::object>(PyObject_GetAttrString(x.ptr(), "ndim"));
    if (!ndim) throw py::error_already_set();
    return to_long(ndim) == 0;
}

// What an array of no dimension holds: x[()], a numpy scalar, or for an array of objects the object
// itself, which may be another such array (or the array itself).
inline py::object held_by(py::handle array) {
    const py::tuple noIndex;
    auto held = py::reinterpret_steal<py::object>(PyObject_GetItem(array.ptr(), noIndex.ptr()));
    if (!held) throw py::error_already_set();
    return held;
}

// The one way in for a caller's number that the module computes with, before any arithmetic: a
// numpy integer of any width becomes the int, a numpy floating scalar of any width the float it
// stands for (numpy's unsigned integers wrap round where Python's go negative, and a float32 keeps
// its own precision through every operation it meets); a complex number, Python's or numpy's,
// raises TypeError naming the argument. An array of no dimension counts as the scalar it holds
// (x[()]). Any other object (an int, a float, an array of one or more dimensions, a Decimal, a
// caller's own type) comes back as it is, for the arithmetic to judge.
inline py::object to_plain(py::handle x, const char* name) {
    PyObject* o = x.ptr();
    if (PyLong_CheckExact(o) || PyFloat_CheckExact(o)) return py::reinterpret_borrow<py::object>(x);
    if (is_0d_array(x)) {
        py::object held = held_by(x);
        if (!is_0d_array(held)) return to_plain(held, name);
        return held;
    }
    if (is_complex(x)) refuse_complex(x, name);
    if (is_numpy(x, "integer")) {
        PyObject* v = PyNumber_Index(o);
        if (!v) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(v);
    }
    if (is_numpy(x, "floating")) {
        PyObject* v = PyNumber_Float(o);  // an exact float, numpy's float64 too
        if (!v) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(v);
    }
    return py::reinterpret_borrow<py::object>(x);
}

// Whether x is a single number where a sequence was asked for: a number that cannot be iterated
// (the interpreter would say only "'float' object is not iterable").
inline bool is_lone_number(py::handle x) {
    PyObject* o = x.ptr();
    return PyNumber_Check(o) && !Py_TYPE(o)->tp_iter && !PySequence_Check(o);
}

// What float() takes, as matplotlib reads a width: anything else raises the interpreter's own error
// type and words, after "<name> must be a number or None: ".
inline void require_float(py::handle x, const char* name) {
    if (py::reinterpret_steal<py::object>(PyNumber_Float(x.ptr()))) return;
    py::error_already_set error;
    PyErr_Format(error.type().ptr(), "%s must be a number or None: %S", name, error.value().ptr());
    throw py::error_already_set();
}

// TypeError "<name> must be a sequence of numbers, not <type> (list(...) makes a list of it)" when
// `values` is iterable but not as a sequence of numbers: a mapping (it gives its keys), a set or
// frozenset (its own order), bytes or bytearray (their byte values) or a text. Lists, tuples,
// ranges, numpy arrays, generators and other iterables pass, unread.
inline void require_sequence(py::handle values, const char* name) {
    PyObject* o = values.ptr();
    bool refused = PyDict_Check(o) || PyAnySet_Check(o) || PyBytes_Check(o) ||
                   PyByteArray_Check(o) || PyUnicode_Check(o);
    if (!refused && !PyList_CheckExact(o) && !PyTuple_CheckExact(o)) {
        py::module_ abc = py::module_::import("collections.abc");
        for (const char* kind : {"Mapping", "Set"}) {
            const int found = PyObject_IsInstance(o, abc.attr(kind).ptr());
            if (found < 0) throw py::error_already_set();
            refused = refused || found == 1;
        }
    }
    if (!refused) return;
    PyErr_Format(PyExc_TypeError,
                 "%s must be a sequence of numbers, not %.200s (list(...) makes a list of it)",
                 name, Py_TYPE(o)->tp_name);
    throw py::error_already_set();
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
// other number (numpy's of every width, a bool, a Decimal, an array of no dimension holding one) as
// the int or float it stands for, anything else (a text, a numpy array) as it is, for OpenSees to
// judge. A complex number raises TypeError: numpy's would go out as its real part.
inline py::object opensees_value(py::handle x) {
    if (is_0d_array(x)) {
        py::object held = held_by(x);
        if (!is_0d_array(held)) return opensees_value(held);
    }
    if (is_complex(x)) {
        PyErr_Format(PyExc_TypeError, "OpenSees reads no complex number (got %R)", x.ptr());
        throw py::error_already_set();
    }
    if (!foreign_number(x)) return py::reinterpret_borrow<py::object>(x);
    return plain(x);
}

// A number argument on its way to OpenSees, alone or as an item of a list. OpenSees reads only
// Python ints and floats: anything else it warns about on stderr and replaces, and the analysis
// then runs, and reports success, on the replacement. An int or a float passes as it is, another
// number (an array of no dimension: the number it holds) becomes the int or float it stands for;
// None, texts, complex numbers (numpy's would lose their imaginary part) and any other object
// raise TypeError naming the argument.
inline py::object to_number(py::handle x, const char* name) {
    if (PyLong_CheckExact(x.ptr()) || PyFloat_CheckExact(x.ptr()))
        return py::reinterpret_borrow<py::object>(x);
    if (is_0d_array(x)) {
        py::object held = held_by(x);
        if (!is_0d_array(held)) return to_number(held, name);  // one holding another is refused
    }
    if (is_complex(x)) refuse_complex(x, name);
    if (!foreign_number(x)) {
        PyErr_Format(PyExc_TypeError, "%s must be a number, not %.200s", name,
                     Py_TYPE(x.ptr())->tp_name);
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

// Every item of an iterable through opensees_value, as a new list (read as pyops::for_each_item
// reads a caller's iterable, as are those of to_doubles and to_longs).
inline py::list opensees_values(py::handle values) {
    py::list out;
    pyops::for_each_item(values, [&](py::handle v) { out.append(opensees_value(v)); });
    return out;
}

// A caller's count or tag as the int it stands for: an int or another integer (numpy's of any
// width, an array of no dimension holding one). A float is refused even when it is whole: one from
// arithmetic (0.6 / 0.05 is 11.999999999999998) would be cut to another count, so TypeError names
// the argument, its value and the fix (ValueError for a NaN or an infinity, which no rounding
// mends); any other object raises TypeError naming its type.
inline py::int_ to_whole_number(py::handle x, const char* name) {
    const py::object v = to_plain(x, name);
    PyObject* o = v.ptr();
    const bool single = !is_numpy(v, "ndarray");  // an array has the number slots too
    if (single && PyIndex_Check(o)) return to_index(v);
    if (PyFloat_Check(o) && !std::isfinite(PyFloat_AS_DOUBLE(o)))
        PyErr_Format(PyExc_ValueError, "%s must be a finite number (got %R)", name, o);
    else if (single && PyNumber_Check(o))
        PyErr_Format(PyExc_TypeError, "%s must be a whole number, not %R: pass round(...)", name,
                     o);
    else
        PyErr_Format(PyExc_TypeError, "%s must be a whole number, not %.200s", name,
                     Py_TYPE(o)->tp_name);
    throw py::error_already_set();
}

// A count or tag given as a float, for a message of its own that shows it as to_whole_number does:
// the finite float x stands for (Python's or numpy's, or one an array of no dimension holds), which
// round(...) mends; nothing for any other object.
inline std::optional<py::object> float_count(py::handle x, const char* name) {
    py::object v = to_plain(x, name);
    if (PyFloat_Check(v.ptr()) && std::isfinite(PyFloat_AS_DOUBLE(v.ptr()))) return v;
    return std::nullopt;
}

// A tag of the OpenSees domain: a whole number (to_whole_number) from 0 to 2**31 - 1, the tags
// OpenSees reads; ValueError naming the argument for any other.
inline py::int_ to_tag(py::handle x, const char* name) {
    py::int_ tag = to_whole_number(x, name);
    if (pyops::ge(tag, py::int_(0)) && pyops::le(tag, py::int_(INT_MAX))) return tag;
    PyErr_Format(PyExc_ValueError, "%s must be a tag from 0 to %d, not %S", name, INT_MAX,
                 tag.ptr());
    throw py::error_already_set();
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

// A line of a text file read with errors="surrogateescape" holds a lone surrogate for every byte
// that `encoding` could not decode. Such a line raises the UnicodeDecodeError that decoding it
// strictly gives, its reason followed by `where` (the file and line, say); any other returns.
inline void require_decoded(py::handle line, py::handle encoding, py::handle where) {
    PyObject* o = line.ptr();
    if (!PyUnicode_Check(o) || PyUnicode_KIND(o) == PyUnicode_1BYTE_KIND)
        return;  // no surrogate fits one byte
    const int kind = PyUnicode_KIND(o);
    const void* data = PyUnicode_DATA(o);
    bool escaped = false;
    for (Py_ssize_t i = 0; i < PyUnicode_GET_LENGTH(o) && !escaped; ++i) {
        const Py_UCS4 ch = PyUnicode_READ(kind, data, i);
        escaped = ch >= 0xDC80 && ch <= 0xDCFF;
    }
    if (!escaped) return;
    const std::string codec = to_text(encoding);
    auto raw = py::reinterpret_steal<py::object>(
        PyUnicode_AsEncodedString(o, codec.c_str(), "surrogateescape"));
    if (!raw) throw py::error_already_set();
    auto decoded = py::reinterpret_steal<py::object>(
        PyUnicode_FromEncodedObject(raw.ptr(), codec.c_str(), "strict"));
    if (decoded) return;
    py::error_already_set error;
    if (error.matches(PyExc_UnicodeDecodeError)) {
        py::object reason = error.value().attr("reason");
        auto placed =
            py::reinterpret_steal<py::object>(PyUnicode_Concat(reason.ptr(), where.ptr()));
        if (!placed) throw py::error_already_set();
        error.value().attr("reason") = placed;
    }
    throw error;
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
    pyops::for_each_item(values, [&](py::handle v) { out.push_back(to_double(v)); });
    return out;
}
inline std::vector<long long> to_longs(py::handle values) {
    std::vector<long long> out;
    pyops::for_each_item(values, [&](py::handle v) { out.push_back(to_long(v)); });
    return out;
}

}  // namespace rv::convert
