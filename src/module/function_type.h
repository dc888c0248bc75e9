// The module's own function type: binds arguments the way the table says, runs the body,
// and turns anything that escapes the body into a Python exception with a traceback entry.
#pragma once

#include "module/function_table.h"

namespace rv {

// Readies the type (idempotent). Returns false with an exception set on failure.
bool ready_function_type();

// A new function object for one row, with its code object and defaults.
py::object make_function(const FunctionRow& row, std::size_t index, py::dict globals);

}  // namespace rv
