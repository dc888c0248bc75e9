// What the two text tables share: building a call's table and answering from it.
#pragma once

#include "common/deps/stdlib.h"
#include "common/py/pyops.h"
#include "shapes/constants.h"

#include <array>
#include <initializer_list>
#include <utility>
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

// The caller's characters the table writes otherwise ("." as "P" in W6X8P5).
using Spellings = std::initializer_list<std::pair<const char*, const char*>>;

// The designation as the table writes it, for the closest designation: the steel manual's own
// spellings ("W6X8.5", "HSS6X6X3/8") have characters the table writes as letters or words. A
// designation that is not a str (bytes) is left as it is: no designation is close to it.
inline py::object table_spelling(py::handle designation, Spellings spellings) {
    py::object spelled = py::reinterpret_borrow<py::object>(designation);
    if (!PyUnicode_Check(designation.ptr())) return spelled;
    for (const auto& [from, to] : spellings) spelled = spelled.attr("replace")(from, to);
    return spelled;
}

// A miss still answers with the keys view of what was searched, but says so: a keys view taken
// for a record or a value fails far from the cause.
inline void warn_miss(const char* function, py::handle what, py::handle word, py::handle words) {
    py::object message = py::str("{}: {}").format(function, what);
    py::object near = closest_match(word, words);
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
    Spellings spellings;
};

// The whole table for "none"; a miss answers with the keys view of what was searched.
inline py::object answer(const Constants& k, py::handle table, bool whole_table,
                         const Asked& asked) {
    if (whole_table) return py::reinterpret_borrow<py::object>(table);
    py::object record = pyops::find(table, asked.designation);
    if (!record) {
        py::object designations = pyops::call_method(table, k.keys);
        warn_miss(asked.function,
                  py::str("inSectionLabel {!r} is no designation of the table, whose designations "
                          "come back instead of a record")
                      .format(asked.label),
                  table_spelling(asked.designation, asked.spellings), designations);
        return designations;
    }
    if (pyops::eq(asked.prop, k.none)) return record;
    py::object value = pyops::find(record, asked.prop);
    if (!value) {
        py::object keys = pyops::call_method(record, k.keys);
        warn_miss(
            asked.function,
            py::str("inProp {!r} is no property of {!r}, whose keys come back instead of a value")
                .format(asked.prop, asked.designation),
            asked.prop, keys);
        return keys;
    }
    return value;
}

}  // namespace rv::shapes
