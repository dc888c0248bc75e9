// What the two text tables share: building a call's table and answering from it.
#pragma once

#include "common/deps/stdlib.h"
#include "common/py/pyops.h"
#include "common/shared/designations.h"
#include "shapes/constants.h"

#include <array>
#include <vector>

namespace rv::shapes {

// A new table of records {"SectionLabel": label, key: text, ...}, one per row, in row order.
template <std::size_t N>
py::object text_table(const std::array<py::object, N + 1>& keys,
                      const std::vector<py::object>& labels,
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

// A designation is text: an object without the text method the lookup calls (`method`) is
// refused with the AttributeError that call would raise, naming the argument instead.
inline void require_text(const char* function, py::handle label, const char* method,
                         const char* example) {
    if (PyUnicode_Check(label.ptr()) || py::hasattr(label, method)) return;
    pyops::raise(PyExc_AttributeError,
                 py::str("{}: inSectionLabel must be text, a designation such as {!r}, not {}")
                     .format(function, example, py::type::of(label).attr("__name__")));
}

// A miss still answers with the keys view of what was searched, but says so: a keys view taken
// for a record or a value fails far from the cause.
inline void warn_miss(const char* function, py::handle what, py::handle near) {
    py::object message = py::str("{}: {}").format(function, what);
    if (!near.is_none()) message = py::str("{} (did you mean {!r}?)").format(message, near);
    pyops::warn(PyExc_UserWarning, message);
}

// What a call asked of a table: the caller's label, the designation looked up, the property, and
// how the table spells what the caller may have written otherwise.
struct Asked {
    const char* function;
    py::handle label;
    py::handle designation;
    py::handle prop;
    designations::Spellings spellings;
};

// The whole table for "none"; a miss answers with the keys view of what was searched, and warns
// unless `missSaidByCaller` (the caller raises on it, naming the closest designation itself).
inline py::object answer(const Constants& k, py::handle table, bool whole_table, const Asked& asked,
                         bool missSaidByCaller = false) {
    if (whole_table) return py::reinterpret_borrow<py::object>(table);
    py::object record = pyops::find(table, asked.designation);
    if (!record) {
        py::object keys = pyops::call_method(table, k.keys);
        if (missSaidByCaller) return keys;
        const designations::Closest near = designations::closest_designation(
            designations::table_spelling(asked.designation, asked.spellings), keys);
        py::object what = py::str(
                              "inSectionLabel {!r} is no designation of the table, whose "
                              "designations come back instead of a record")
                              .format(asked.label);
        if (near.metric) what = py::str("{}; {}").format(what, near.metric_note());
        warn_miss(asked.function, what, near.designation);
        return keys;
    }
    if (pyops::eq(asked.prop, k.none)) return record;
    py::object value = pyops::find(record, asked.prop);
    if (!value) {
        py::object keys = pyops::call_method(record, k.keys);
        warn_miss(
            asked.function,
            py::str("inProp {!r} is no property of {!r}, whose keys come back instead of a value")
                .format(asked.prop, asked.designation),
            closest_match(asked.prop, keys));
        return keys;
    }
    return value;
}

}  // namespace rv::shapes
