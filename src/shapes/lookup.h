// The answer rule the two text tables share, once the table of this call is built.
#pragma once

#include "shapes/constants.h"
#include "shapes/py_ops.h"

namespace rv::shapes {

// The whole table for "none"; a miss answers with the keys view of what was searched.
inline py::object answer(const Constants& k, py::handle table, bool whole_table, py::handle label, py::handle prop) {
    if (whole_table) return py::reinterpret_borrow<py::object>(table);
    py::object record = find(table, label);
    if (!record) return call_method(table, k.keys);
    if (pyops::equal(prop, k.none)) return record;
    py::object value = find(record, prop);
    if (!value) return call_method(record, k.keys);
    return value;
}

}  // namespace rv::shapes
