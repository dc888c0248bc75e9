// Process-wide load state: the interpreter that loaded the module, the module object and the
// constants made by the exec step. Lives until the process ends (never destroyed, so no
// reference is dropped after the interpreter has gone).
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace rv {

// What is kept for the process, each defined where it is made: the steel-shape tables' Python
// objects (shapes/constants.h) and the matplotlib internals the artist layer found
// (common/deps/matplotlib_internals.cpp).
struct ShapeConstants;
struct FoundMatplotlibInternals;

struct Builtins {
    py::object round, print, zip, range, max, min, eval, open, enumerate;
};

struct LoadState {
    std::optional<std::int64_t> interpreter_id;
    py::object module;     // set by a successful exec step
    py::dict namespace_;   // the module's dict
    Builtins builtins;
    std::shared_ptr<const ShapeConstants> shapeConstants;                 // made by the exec step
    std::shared_ptr<const FoundMatplotlibInternals> matplotlibInternals;  // looked up on first use
    std::vector<std::string> drawingOptionNames;  // every option any drawing reads, sorted, once each
};

LoadState& load_state();

}  // namespace rv
