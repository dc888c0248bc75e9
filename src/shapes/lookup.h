// What the two text tables share: building a call's table and answering from it.
#pragma once

#include "common/py/pyops.h"
#include "shapes/constants.h"

#include <array>
#include <vector>

namespace rv::shapes {

// A new table of records {"SectionLabel": label, key: text, ...}, one per row, in row order.
template <std::size_t N>
py::object text_table(const std::array<py::object, N + 1>& keys, const std::vector<py::object>& labels,
                      const std::vector<std::array<py::object, N>>& texts) {
    py::dict table;
    for (std::size_t row = 0; row < labels.size(); ++row) {
        py::object record = pyops::new_record(N + 1);
        record[keys[0]] = labels[row];
        for (std::size_t i = 0; i < N; ++i) record[keys[i + 1]] = texts[row][i];
        table[labels[row]] = record;
    }
    return table;
}

// The whole table for "none"; a miss answers with the keys view of what was searched.
inline py::object answer(const Constants& k, py::handle table, bool whole_table, py::handle label, py::handle prop) {
    if (whole_table) return py::reinterpret_borrow<py::object>(table);
    py::object record = pyops::find(table, label);
    if (!record) return pyops::call_method(table, k.keys);
    if (pyops::eq(prop, k.none)) return record;
    py::object value = pyops::find(record, prop);
    if (!value) return pyops::call_method(record, k.keys);
    return value;
}

}  // namespace rv::shapes
