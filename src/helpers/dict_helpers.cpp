// Rounding to significant digits and small dictionary helpers.
#include "common/deps/stdlib.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "helpers/helpers.h"

namespace rv::helpers {

py::object round_to_N(Arguments& c) {
    auto [a_number, significant_digits] = c.args<2>();
    const py::object value = convert::to_plain(a_number, "a_number"),
                     digits = convert::to_whole_number(significant_digits, "significant_digits");
    Math math;
    py::object m = pyops::abs(value);
    if (pyops::lt(m, py::float_(1e-16))) return py::int_(0);
    // NaN and infinities come back unchanged (the force diagrams feed us results of failed runs).
    // Python comparisons, so a huge int never has to fit a double.
    if (pyops::ne(m, m) || pyops::eq(m, py::float_(Py_HUGE_VAL))) return value;
    py::object e = py::int_(math.floor(math.log10(m)));
    py::object k = (digits - e) - py::int_(1);
    return builtins().round(value, k);
}

py::object reverseDictionaryLookup(Arguments& c) {
    auto [lookup, mapping] = c.args<2>();
    py::list keys;
    for (py::handle pair : pyops::read_view(mapping, "items")) {
        py::object key = pair[py::int_(0)];
        py::object stored = pair[py::int_(1)];
        // Not RichCompareBool: its identity shortcut would match a stored NaN with itself.
        if (pyops::eq(stored, lookup)) keys.append(key);
    }
    return keys;
}

py::object getLocalsDictNumbers(Arguments& c) {
    auto [inn] = c.args<1>();
    py::dict out;
    for (py::handle name : pyops::read_view(inn, "keys")) {
        py::object value = inn[name];
        // The exact types: a bool or a subclass of str is neither.
        if (PyFloat_CheckExact(value.ptr()) || PyLong_CheckExact(value.ptr())) {
            out[name] = value;
        } else if (PyUnicode_CheckExact(value.ptr())) {
            py::object first = name[py::int_(0)];
            if (pyops::ne(first, py::str("_"))) {
                out[name] = value;
                pyprint(name, py::type::of(value), py::str("string"));
            }
        }
    }
    return out;
}

py::object getLocalsDict(Arguments& c) {
    auto [inn, names] = c.args<2>();
    py::dict out;
    pyops::for_each_item(names, [&](py::handle name) { out[name] = inn[name]; });
    return out;
}

}  // namespace rv::helpers
