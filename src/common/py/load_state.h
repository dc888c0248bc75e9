// Process-wide load state: the interpreter that loaded the module, the module object and what the
// exec step binds and gathers for it. Lives until the process ends (never destroyed, so no
// reference is dropped after the interpreter has gone). A floor above that keeps state for the
// process keeps it in its own files, typed, and never destroyed either.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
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
    py::object module;    // set by a successful exec step
    py::dict namespace_;  // the module's dict
    Builtins builtins;
    // every option any drawing reads, sorted, once each
    std::vector<std::string> drawingOptionNames;
};

LoadState& load_state();

}  // namespace rv
