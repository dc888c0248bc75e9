// Rounding to significant digits and small dictionary helpers.
#include "common/common.h"
#include "common/interp.h"

namespace rv::common {

namespace {

bool truth(PyObject* result) {
    if (!result) throw py::error_already_set();
    py::object owned = py::reinterpret_steal<py::object>(result);
    int t = PyObject_IsTrue(owned.ptr());
    if (t < 0) throw py::error_already_set();
    return t != 0;
}

bool compare(py::handle a, py::handle b, int op) { return truth(PyObject_RichCompare(a.ptr(), b.ptr(), op)); }

}  // namespace

py::object round_to_N(Call& c) {
    py::object value = c[0], digits = c[1];
    py::module_ math = py::module_::import("math");
    PyObject* abs_value = PyNumber_Absolute(value.ptr());
    if (!abs_value) throw py::error_already_set();
    py::object m = py::reinterpret_steal<py::object>(abs_value);
    if (compare(m, py::float_(1e-16), Py_LT)) return py::int_(0);
    // NaN and infinities come back unchanged (the force diagrams feed us results of failed runs).
    // Python comparisons, so a huge int never has to fit a double.
    if (compare(m, m, Py_NE) || compare(m, py::float_(Py_HUGE_VAL), Py_EQ)) return value;
    py::object e = py::int_(math.attr("floor")(math.attr("log10")(m)));
    py::object k = (digits - e) - py::int_(1);
    return builtins().round(value, k);
}

py::object reverseDictionaryLookup(Call& c) {
    py::object lookup = c[0], mapping = c[1];
    py::object items = mapping.attr("items")();
    py::list keys;
    for (py::handle pair : items) {
        py::object key = pair[py::int_(0)];
        py::object stored = pair[py::int_(1)];
        // Not RichCompareBool: its identity shortcut would match a stored NaN with itself.
        if (compare(stored, lookup, Py_EQ)) keys.append(key);
    }
    return keys;
}

py::object getLocalsDictNumbers(Call& c) {
    py::object inn = c[0];
    py::dict out;
    py::object keys = inn.attr("keys")();
    for (py::handle name : keys) {
        py::object value = inn[name];
        PyTypeObject* type = Py_TYPE(value.ptr());
        if (type == &PyFloat_Type || type == &PyLong_Type) {
            out[name] = value;
        } else if (type == &PyUnicode_Type) {
            py::object first = name[py::int_(0)];
            if (compare(first, py::str("_"), Py_NE)) {
                out[name] = value;
                pyprint(name, py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(type)), py::str("string"));
            }
        }
    }
    return out;
}

py::object getLocalsDict(Call& c) {
    py::object inn = c[0], names = c[1];
    py::dict out;
    for (py::handle name : names) out[name] = inn[name];
    return out;
}

}  // namespace rv::common
