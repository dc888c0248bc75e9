// What a body may ask of the loaded module: its namespace, its siblings and the builtins
// that were bound once at load.
#pragma once

#include "common/load_state.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv {

// The nine builtins bound by the exec step; replacing them in `builtins` later does not reach us.
const Builtins& builtins();

// The module's namespace dictionary.
py::dict ns();

// A module global read at call time; NameError "name '...' is not defined" when absent.
py::object global(const char* name);

// Writes a module global.
void set_global(const char* name, py::handle value);

// A sibling function, looked up in the namespace at call time so a caller can replace it.
inline py::object sibling(const char* name) { return global(name); }

// print(*args) through the builtin bound at load.
template <typename... Args>
void pyprint(Args&&... args) {
    builtins().print(std::forward<Args>(args)...);
}

}  // namespace rv
