// Python's own operations where pybind11 has no operator for them (arithmetic is written with
// pybind11's operators, which are the same PyNumber_* calls), one name per operation, and the
// small list and item helpers every body shares: each raises the interpreter's exception on
// failure, and every result is an owned object.
#pragma once

#include "common/py/compat.h"
#include "common/py/model_lock.h"

#include <pybind11/pybind11.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

namespace py = pybind11;

namespace rv::pyops {

inline py::object owned(PyObject* result) {
    if (!result) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

// ---- arithmetic without an operator ------------------------------------------------------
// a % b, Python's modulo (the sign of b)
inline py::object remainder(py::handle a, py::handle b) {
    return owned(PyNumber_Remainder(a.ptr(), b.ptr()));
}
inline py::object abs(py::handle value) { return owned(PyNumber_Absolute(value.ptr())); }
// base ** exponent
inline py::object pow(py::handle base, py::handle exponent) {
    return owned(PyNumber_Power(base.ptr(), exponent.ptr(), Py_None));
}
// int(value): truncation of a float, OverflowError for inf, ValueError for NaN.
inline py::object int_of(py::handle value) { return owned(PyNumber_Long(value.ptr())); }
// operator.index(value): the int an object stands for, TypeError for a float or a text.
inline py::object index(py::handle value) { return owned(PyNumber_Index(value.ptr())); }

// ---- truth and comparison -----------------------------------------------------------------
// `if value:`
inline bool truthy(py::handle value) {
    int t = PyObject_IsTrue(value.ptr());
    if (t < 0) throw py::error_already_set();
    return t != 0;
}

// `a == b`, `a != b`, `a < b`, `a > b` as an `if` decides them: the comparison's own result, then
// its truth. No identity shortcut, so an object that is not equal to itself stays so.
inline bool compare(py::handle a, py::handle b, int op) {
    return truthy(owned(PyObject_RichCompare(a.ptr(), b.ptr(), op)));
}
inline bool eq(py::handle a, py::handle b) { return compare(a, b, Py_EQ); }
inline bool ne(py::handle a, py::handle b) { return compare(a, b, Py_NE); }
inline bool lt(py::handle a, py::handle b) { return compare(a, b, Py_LT); }
inline bool le(py::handle a, py::handle b) { return compare(a, b, Py_LE); }
inline bool gt(py::handle a, py::handle b) { return compare(a, b, Py_GT); }
inline bool ge(py::handle a, py::handle b) { return compare(a, b, Py_GE); }

// ---- lists --------------------------------------------------------------------------------
// list(iterable): always a new list, also when given one (pybind11's py::list(x) hands a list back
// as the same object).
inline py::list new_list(py::handle iterable) {
    PyObject* items = PySequence_List(iterable.ptr());
    if (!items) throw py::error_already_set();
    return py::reinterpret_steal<py::list>(items);
}

// ---- dictionaries -------------------------------------------------------------------------
// A dict with room for exactly `n` entries, so filling a record never resizes it.
inline py::object new_record(Py_ssize_t n) { return owned(compat::new_presized_dict(n)); }

// A new dict of the same entries in the same order: dict.copy(). (py::dict(d) is `d` itself.)
inline py::dict copy_of(py::handle dict) {
    PyObject* copy = PyDict_Copy(dict.ptr());
    if (!copy) throw py::error_already_set();
    return py::reinterpret_steal<py::dict>(copy);
}

// dict[key], or an empty object when absent; an unhashable key raises TypeError.
inline py::object find(py::handle dict, py::handle key) {
    PyObject* value = PyDict_GetItemWithError(dict.ptr(), key.ptr());  // borrowed
    if (value == nullptr && PyErr_Occurred()) throw py::error_already_set();
    return py::reinterpret_borrow<py::object>(value);
}

// ---- floats -------------------------------------------------------------------------------
inline bool is_plain_float(py::handle x) { return PyFloat_CheckExact(x.ptr()); }
inline py::object real(double x) { return owned(PyFloat_FromDouble(x)); }

// ---- calls, unpacking, errors -------------------------------------------------------------
// The one way the module raises an error of its own: an exception of `type` whose message is
// `message`, a Python text (any text the interpreter holds) or a UTF-8 one. An error whose
// arguments are not one text (an OSError's errno and file name, a KeyError's tuple key) is given
// made.
[[noreturn]] inline void raise(PyObject* type, py::handle message) {
    PyErr_SetObject(type, message.ptr());
    throw py::error_already_set();
}
[[noreturn]] inline void raise(PyObject* type, const std::string& message) {
    raise(type, py::str(message));
}

// The name of the type of `value` as the interpreter's own messages give it (their `%.200s` of
// tp_name: "numpy.ndarray", at most 200 bytes, a character cut there replaced).
inline py::str tp_name(py::handle value) {
    const char* name = Py_TYPE(value.ptr())->tp_name;
    Py_ssize_t size = 0;
    while (size < 200 && name[size] != '\0') ++size;
    PyObject* text = PyUnicode_DecodeUTF8(name, size, "replace");
    if (!text) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

// obj.name(*args), the method looked up on the object as Python does.
template <typename... Args>
py::object call_method(py::handle obj, py::handle name, Args... args) {
    return owned(
        PyObject_CallMethodObjArgs(obj.ptr(), name.ptr(), py::handle(args).ptr()..., nullptr));
}

// fn(*args) through the vectorcall protocol: no argument tuple is built, so a loop that issues
// the same command thousands of times pays only for the command itself.
template <typename... Args>
py::object call(py::handle fn, const Args&... args) {
    PyObject* argv[sizeof...(Args) + 1] = {nullptr, py::handle(args).ptr()...};
    return owned(PyObject_Vectorcall(fn.ptr(), argv + 1,
                                     sizeof...(Args) | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr));
}

// fn(*args, **kwargs) through the vectorcall protocol, for a call repeated with one keyword dict
// made once: the callee gets the keywords as its own copy, as `**kwargs` in Python gives them.
template <typename... Args>
py::object call_kw(py::handle fn, py::handle kwargs, const Args&... args) {
    PyObject* argv[sizeof...(Args) + 1] = {nullptr, py::handle(args).ptr()...};
    return owned(PyObject_VectorcallDict(
        fn.ptr(), argv + 1, sizeof...(Args) | PY_VECTORCALL_ARGUMENTS_OFFSET, kwargs.ptr()));
}

// fn(*args) where fn is the caller's own code (a function the caller gave, or put in a sibling's
// place; eval of the caller's text), through model_lock::into_callers_code: where it waits for the
// interpreter's lock while the process ends, the thread stays there instead of unwinding the call.
template <typename... Args>
py::object call_back(py::handle fn, const Args&... args) {
    PyObject* argv[sizeof...(Args) + 1] = {nullptr, py::handle(args).ptr()...};
    PyObject* callable = fn.ptr();
    return owned(model_lock::into_callers_code([&] {
        return PyObject_Vectorcall(callable, argv + 1,
                                   sizeof...(Args) | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr);
    }));
}

// fn(*args) with the arguments already in a tuple.
inline py::object call_tuple(py::handle fn, py::handle args) {
    return owned(PyObject_Call(fn.ptr(), args.ptr(), nullptr));
}

// Called between the chunks of a long loop that runs no Python code of its own. Ctrl-C can stop
// it: KeyboardInterrupt (or what a signal handler raised) surfaces here. Other Python threads get
// their turn: the interpreter's lock is let go and taken back, which hands it to a thread that has
// waited for it past the switch interval, as the interpreter's own loop does (a notebook's
// widgets and timers keep running). A waiting thread asks for the lock only when its wait has
// lasted a whole switch interval, and every letting go wakes it and starts its wait again: a
// loop that let go every few milliseconds kept a ticking thread from running at all. So the lock
// is let go at most once per two switch intervals (10 ms by default), and the check is a clock
// reading in between.
inline void check_signals() {
    model_lock::park_if_ending();
    if (PyErr_CheckSignals() < 0) throw py::error_already_set();
    using Clock = std::chrono::steady_clock;
    thread_local Clock::time_point last = Clock::now();
    thread_local Clock::duration pace = std::chrono::milliseconds(10);
    if (Clock::now() - last < pace) return;
    model_lock::resume(PyEval_SaveThread());
    const double interval =
        PyFloat_AsDouble(owned(PyObject_CallNoArgs(PySys_GetObject("getswitchinterval"))).ptr());
    if (interval > 0.0)
        pace = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(2.0 * interval));
    last = Clock::now();
}

// ---- the caller's iterables ---------------------------------------------------------------
// How many items of a caller's iterable are read between two looks for Ctrl-C.
inline constexpr std::size_t kItemsPerLook = 1024;

// The one reader of a caller's iterable: every item, in order, as `for item in values` gives
// them, read as the loop asks for it (`for (py::handle item : pyops::read_items(values))`). The
// iterable may never end (itertools.repeat, a generator) and may run the caller's code for every
// item: Ctrl-C stops the reading (check_signals every kItemsPerLook items, the first before the
// first item), and every step into the iterable goes through model_lock::into_callers_code.
class ItemReader {
public:
    explicit ItemReader(py::handle values) {
        PyObject* source = values.ptr();
        it_ = owned(model_lock::into_callers_code([=] { return PyObject_GetIter(source); }));
    }
    ItemReader(const ItemReader&) = delete;
    ItemReader& operator=(const ItemReader&) = delete;

    struct EndOfItems {};
    class iterator {
    public:
        explicit iterator(ItemReader& r) : r_(&r) {}
        const py::object& operator*() const { return r_->item_; }
        iterator& operator++() {
            r_->next();
            return *this;
        }
        bool operator!=(EndOfItems) const { return static_cast<bool>(r_->item_); }

    private:
        ItemReader* r_;
    };
    iterator begin() {
        next();
        return iterator(*this);
    }
    EndOfItems end() const { return {}; }

private:
    void next() {
        if (read_++ % kItemsPerLook == 0) check_signals();
        PyObject* source = it_.ptr();
        PyObject* item = model_lock::into_callers_code([=] { return PyIter_Next(source); });
        if (!item && PyErr_Occurred()) throw py::error_already_set();
        item_ = py::reinterpret_steal<py::object>(item);
    }

    py::object it_, item_;
    std::size_t read_ = 0;
};

inline ItemReader read_items(py::handle values) { return ItemReader(values); }

// A caller's mapping read through one of its views: `method` "items", "keys" or "values" called
// as the caller's code (call_back), and what it gives read as read_items reads any iterable.
inline ItemReader read_view(py::handle mapping, const char* method) {
    return ItemReader(call_back(mapping.attr(method)));
}

// Every item of a caller's iterable handed to `each` as it is read, as read_items reads them.
template <typename Each>
void for_each_item(py::handle values, Each&& each) {
    for (const py::object& item : read_items(values)) each(item);
}

// `key in container`: the container's own __contains__; one without it (an iterator, a generator,
// what a caller's keys() gives) is walked as `in` walks it, each item compared with the key as
// `in` compares them (identity, then the item's ==), read as read_items reads any iterable, so
// Ctrl-C stops an endless one.
inline bool contains(py::handle container, py::handle key) {
    PyTypeObject* type = Py_TYPE(container.ptr());
    const bool own = type->tp_as_sequence && type->tp_as_sequence->sq_contains;
    if (own || !(type->tp_iter || PySequence_Check(container.ptr()))) {
        int r = PySequence_Contains(container.ptr(), key.ptr());
        if (r < 0) throw py::error_already_set();
        return r != 0;
    }
    for (const py::object& item : read_items(container)) {
        int r = PyObject_RichCompareBool(item.ptr(), key.ptr(), Py_EQ);
        if (r < 0) throw py::error_already_set();
        if (r) return true;
    }
    return false;
}
inline bool contains(py::handle container, const char* key) {
    return contains(container, py::str(key));
}

// list(values) of a caller's iterable, read as for_each_item reads it; a list or a tuple, which
// holds its items already, is copied at once.
inline py::list read_list(py::handle values) {
    if (PyList_CheckExact(values.ptr()) || PyTuple_CheckExact(values.ptr()))
        return new_list(values);
    py::list out;
    for_each_item(values, [&](py::object item) { out.append(item); });
    return out;
}

// tuple(values) of a caller's iterable, read as read_list reads it; a tuple is taken as it is.
inline py::tuple read_tuple(py::handle values) {
    if (PyTuple_CheckExact(values.ptr())) return py::reinterpret_borrow<py::tuple>(values);
    PyObject* items = PyList_AsTuple(read_list(values).ptr());
    if (!items) throw py::error_already_set();
    return py::reinterpret_steal<py::tuple>(items);
}

// warnings.warn(message, category), pointing at the caller's line; an exception when the caller's
// warning filters make it an error.
inline void warn(PyObject* category, py::handle message) {
    const char* text = PyUnicode_AsUTF8(message.ptr());
    if (!text || PyErr_WarnEx(category, text, 1) < 0) throw py::error_already_set();
}

// sequence[i], e.g. item 0 of an OpenSees answer.
inline py::object item(py::handle sequence, Py_ssize_t i) {
    return owned(PySequence_GetItem(sequence.ptr(), i));
}

// [a, b, ...]: a new list of the items, in order.
template <typename... Items>
py::list list_of(const Items&... items) {
    py::list l(sizeof...(Items));
    std::size_t k = 0;
    ((l[k++] = py::handle(items)), ...);
    return l;
}

// `item, = values`: the one item of an iterable, with the interpreter's ValueError texts otherwise.
inline py::object single_item(py::handle values) {
    py::object item;
    for_each_item(values, [&](py::object v) {
        if (item) raise(PyExc_ValueError, "too many values to unpack (expected 1)");
        item = std::move(v);
    });
    if (!item) raise(PyExc_ValueError, "not enough values to unpack (expected 1, got 0)");
    return item;
}

// `a, b, ... = values`: exactly N items of an iterable, with the interpreter's TypeError and
// ValueError texts otherwise. Lists and tuples are read in place.
template <std::size_t N>
std::array<py::object, N> unpack(py::handle values) {
    std::array<py::object, N> out;
    auto too_many = [] {
        raise(PyExc_ValueError, "too many values to unpack (expected " + std::to_string(N) + ")");
    };
    auto too_few = [](std::size_t got) {
        raise(PyExc_ValueError, "not enough values to unpack (expected " + std::to_string(N) +
                                    ", got " + std::to_string(got) + ")");
    };
    if (PyList_CheckExact(values.ptr()) || PyTuple_CheckExact(values.ptr())) {
        const auto size = static_cast<std::size_t>(PySequence_Fast_GET_SIZE(values.ptr()));
        if (size > N) too_many();
        if (size < N) too_few(size);
        for (std::size_t k = 0; k < N; ++k)
            out[k] = py::reinterpret_borrow<py::object>(
                PySequence_Fast_GET_ITEM(values.ptr(), static_cast<Py_ssize_t>(k)));
        return out;
    }
    py::object it = py::reinterpret_steal<py::object>(PyObject_GetIter(values.ptr()));
    if (!it) {
        if (PyErr_ExceptionMatches(PyExc_TypeError) && !Py_TYPE(values.ptr())->tp_iter &&
            !PySequence_Check(values.ptr())) {
            PyErr_Clear();
            raise(PyExc_TypeError,
                  py::str("cannot unpack non-iterable {} object").format(tp_name(values)));
        }
        throw py::error_already_set();
    }
    std::size_t got = 0;
    for_each_item(it, [&](py::object item) {
        if (got == N) too_many();
        out[got++] = std::move(item);
    });
    if (got < N) too_few(got);
    return out;
}

// `value != value`: true for a NaN (a float, numpy's, or any value that is unequal to itself).
inline bool is_nan(py::handle value) {
    if (PyFloat_CheckExact(value.ptr())) return std::isnan(PyFloat_AS_DOUBLE(value.ptr()));
    return ne(value, value);
}

// `getattr(obj, name, None)`: None only when the attribute is missing; any other error propagates.
inline py::object attribute_or_none(py::handle obj, const char* name) {
    if (PyObject* found = PyObject_GetAttrString(obj.ptr(), name))
        return py::reinterpret_steal<py::object>(found);
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) throw py::error_already_set();
    PyErr_Clear();
    return py::none();
}

// `value[:n]`
inline py::object head(py::handle value, Py_ssize_t n) {
    py::object stop = owned(PyLong_FromSsize_t(n));
    py::object slice = owned(PySlice_New(Py_None, stop.ptr(), Py_None));
    return owned(PyObject_GetItem(value.ptr(), slice.ptr()));
}

// KeyError(key) with the key as its one argument, also when the key is a tuple.
[[noreturn]] inline void raise_key_error(py::handle key) {
    raise(PyExc_KeyError, py::reinterpret_borrow<py::object>(PyExc_KeyError)(key));
}

}  // namespace rv::pyops
