#include "shapes/constants.h"

#include "common/py/pyops.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace rv::shapes {

namespace {

py::object intern(const std::string& text) {
    return pyops::owned(PyUnicode_InternFromString(text.c_str()));
}

bool equal_exactly(const py::object& integer, double d) {
    py::object back = pyops::owned(PyLong_FromDouble(d));
    const int r = PyObject_RichCompareBool(integer.ptr(), back.ptr(), Py_EQ);
    if (r < 0) throw py::error_already_set();
    return r == 1;
}

// The number a literal text stands for: an int when it has no point, else the float nearest to
// the decimal text (read by the interpreter, so correctly rounded).
py::object number(const char* text) {
    if (std::strchr(text, '.') == nullptr)
        return pyops::owned(PyLong_FromString(text, nullptr, 10));
    py::object s = pyops::owned(PyUnicode_FromString(text));
    return pyops::owned(PyFloat_FromString(s.ptr()));
}

// The double each literal is, for products with a float factor; an integer literal must convert
// exactly, so int * float formed as a double product equals what the interpreter gives.
std::array<double, 10> exact_doubles(const std::array<py::object, 10>& numbers) {
    std::array<double, 10> out{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        out[i] = PyFloat_Check(numbers[i].ptr()) ? PyFloat_AS_DOUBLE(numbers[i].ptr())
                                                 : PyLong_AsDouble(numbers[i].ptr());
        if (out[i] == -1.0 && PyErr_Occurred()) throw py::error_already_set();
        if (PyLong_Check(numbers[i].ptr()) && !equal_exactly(numbers[i], out[i]))
            throw std::logic_error(
                "a rolled-shape integer literal is too large for an exact double");
    }
    return out;
}

constexpr std::array<const char*, 10> kRolledUnits{"inch2", "inch",  "inch",  "inch",  "inch",
                                                   "inch3", "inch3", "inch4", "inch4", "inch4"};
constexpr std::array<const char*, 8> kHollowUnits{"inch2", "inch",  "inch",  "inch",
                                                  "inch4", "inch4", "inch4", "inch4"};

// The record {"SectionLabel": label, key: text, ...} of one row.
template <std::size_t N>
py::object text_record(const std::array<py::object, N + 1>& keys, const py::object& label,
                       const std::array<py::object, N>& texts) {
    py::object record = pyops::new_record(N + 1);
    record[keys[0]] = label;
    for (std::size_t i = 0; i < N; ++i) record[keys[i + 1]] = texts[i];
    return record;
}

template <std::size_t N>
std::array<py::object, N> interned(const std::array<const char*, N>& names) {
    std::array<py::object, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = intern(names[i]);
    return out;
}

// "98.3" with unit "inch2" -> "98.3*inch2"; equal texts come back as the one interned object.
template <std::size_t N>
std::array<py::object, N> unit_texts(const std::array<const char*, N>& cells,
                                     const std::array<const char*, N>& units) {
    std::array<py::object, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = intern(std::string(cells[i]) + "*" + units[i]);
    return out;
}

std::unique_ptr<Constants> make_constants() {
    auto k = std::make_unique<Constants>();
    k->rolled_keys = interned<11>(
        {"SectionLabel", "A", "D", "Bf", "Tf", "Tw", "Zpy", "Zpz", "Ixx", "Iyy", "Izz"});
    k->hollow_keys =
        interned<9>({"SectionLabel", "A", "Ht", "B", "tnom", "Ixx", "Iyy", "Izz", "J"});

    std::unordered_map<std::string, py::object> literals;  // one number object per distinct literal
    k->rolled_labels.reserve(kRolledCount);
    k->rolled_table = pyops::new_record(static_cast<Py_ssize_t>(kRolledCount));
    k->rolled_numbers.reserve(kRolledCount);
    k->rolled_doubles.reserve(kRolledCount);
    for (const RolledRow& row : kRolledRows) {
        k->rolled_labels.push_back(intern(row.label));
        const py::object& label = k->rolled_labels.back();
        k->rolled_table[label] =
            text_record<10>(k->rolled_keys, label, unit_texts(row.cells, kRolledUnits));
        std::array<py::object, 10> numbers;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            py::object& shared = literals[row.cells[i]];
            if (!shared) shared = number(row.cells[i]);
            numbers[i] = shared;
        }
        k->rolled_doubles.push_back(exact_doubles(numbers));
        k->rolled_numbers.push_back(std::move(numbers));
    }

    k->hollow_table = pyops::new_record(static_cast<Py_ssize_t>(kHollowCount));
    for (const HollowRow& row : kHollowRows) {
        py::object label = intern(row.label);
        k->hollow_table[label] =
            text_record<8>(k->hollow_keys, label, unit_texts(row.cells, kHollowUnits));
    }

    k->none = intern("none");
    k->lower_x = intern("x");
    k->upper_x = intern("X");
    k->upper = intern("upper");
    k->replace = intern("replace");
    k->keys = intern("keys");
    return k;
}

// The tables of the process, made once by the exec step (calls hold references into them) and,
// like the load state, never destroyed: no reference may be dropped after the interpreter has gone.
const Constants* made = nullptr;

}  // namespace

void load_tables() {
    if (!made) made = make_constants().release();
}

const Constants& constants() {
    if (!made) throw std::logic_error("the steel-shape tables were not loaded");
    return *made;
}

}  // namespace rv::shapes
