// Process-wide load state: the interpreter that loaded the module, the module object and the
// constants made by the exec step. Lives until the process ends (never destroyed, so no
// reference is dropped after the interpreter has gone).
#pragma once

#include "common/interp.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rv::shapes {
struct Constants;
}

namespace rv {

struct LoadState {
    std::optional<std::int64_t> interpreter_id;
    py::object module;     // set by a successful exec step
    py::dict namespace_;   // the module's dict
    Builtins builtins;
    std::shared_ptr<const shapes::Constants> shapes;  // the steel-shape tables as Python objects
    std::vector<std::string> drawingOptionNames;      // every option any drawing reads, sorted, once each
};

LoadState& load_state();

}  // namespace rv
