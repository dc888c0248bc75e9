// Process-wide load state: the interpreter that loaded the module, the module object and the
// constants made by the exec step. Lives until the process ends (never destroyed, so no
// reference is dropped after the interpreter has gone).
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace rv {

struct Builtins {
    py::object round, print, zip, range, max, min, eval, open, enumerate;
};

struct LoadState {
    std::optional<std::int64_t> interpreter_id;
    py::object module;     // set by a successful exec step
    py::dict namespace_;   // the module's dict
    Builtins builtins;
    // What a subsystem keeps for the life of the process, made by the exec step and kept under its
    // own name; only the subsystem knows its type (the steel-shape tables keep their Python objects).
    std::map<std::string, std::shared_ptr<const void>> kept;
    std::vector<std::string> drawingOptionNames;      // every option any drawing reads, sorted, once each
};

LoadState& load_state();

}  // namespace rv
