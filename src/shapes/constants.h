// The shape tables as Python objects, made once by the exec step and shared by every call:
// interned designations and keys, one interned unit-expression text per distinct text, and one
// number object per distinct literal.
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
    std::vector<std::array<py::object, 10>> rolled_texts;    // "98.3*inch2", ...
    std::vector<std::array<py::object, 10>> rolled_numbers;  // 98.3, 44, ... (int where no point)
    std::vector<std::array<double, 10>> rolled_doubles;      // the same, each exactly as a double

    std::vector<py::object> hollow_labels;
    std::vector<std::array<py::object, 8>> hollow_texts;

    // Texts the lookups compare with or call.
    py::object none, lower_x, upper_x, upper, replace, keys;
};

// The constants of the loaded module.
const Constants& constants();

}  // namespace rv::shapes
