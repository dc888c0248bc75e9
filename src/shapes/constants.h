// The shape tables as Python objects, made once by the exec step and shared by every call:
// interned designations and keys, one interned unit-expression text per distinct text, one number
// object per distinct literal, and the two text tables built whole. A call never hands out a kept
// table or record, only its copy (see shapes/lookup.h), so no caller can change what the next call
// answers.
#pragma once

#include "shapes/shape_rows.h"

#include <pybind11/pybind11.h>

#include <array>
#include <memory>
#include <vector>

namespace py = pybind11;

namespace rv::shapes {

struct Constants {
    // Record keys: "SectionLabel" then the ten properties of a rolled shape ...
    std::array<py::object, 11> rolled_keys;
    // ... and of a hollow section.
    std::array<py::object, 9> hollow_keys;

    std::vector<py::object> rolled_labels;                   // designations, row order
    std::vector<std::array<py::object, 10>> rolled_numbers;  // 98.3, 44, ... (int where no point)
    std::vector<std::array<double, 10>> rolled_doubles;      // the same, each exactly as a double

    // The text tables, {designation: {"SectionLabel": designation, key: "98.3*inch2", ...}} in row
    // order: kept for the lookups, never handed out.
    py::object rolled_table, hollow_table;

    // Texts the lookups compare with or call.
    py::object none, lower_x, upper_x, upper, replace, keys;
};

// The constants of the loaded module.
const Constants& constants();

}  // namespace rv::shapes
