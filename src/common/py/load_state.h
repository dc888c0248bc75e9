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

// A slot for what a layer above keeps for the process: that layer alone fills it, reads it (as
// `kept<T>`) and knows its type, so the ground floor names none of theirs. The slot frees what it
// holds as the type it was filled with.
using KeptSlot = std::shared_ptr<const void>;

template <typename T>
const T& kept(const KeptSlot& slot) {
    return *static_cast<const T*>(slot.get());
}

struct Builtins {
    py::object round, print, zip, range, max, min, eval, open, enumerate;
};

struct LoadState {
    std::optional<std::int64_t> interpreter_id;
    py::object module;    // set by a successful exec step
    py::dict namespace_;  // the module's dict
    Builtins builtins;
    KeptSlot shapeConstants;       // steel-shape tables' objects (shapes/), made by the exec step
    KeptSlot matplotlibInternals;  // the matplotlib internals found (common/deps/), on first use
    std::vector<std::string>
        drawingOptionNames;  // every option any drawing reads, sorted, once each
};

LoadState& load_state();

}  // namespace rv
