// What a body may ask of the loaded module: its namespace, its siblings and the builtins
// that were bound once at load.
#pragma once

#include "common/py/load_state.h"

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

// What builtin eval runs for an expression text, compiled as eval compiles it (leading blanks and
// tabs dropped, file name "<string>", the calling code's future flags), for eval to run as code:
// eval of a text marks a KeyboardInterrupt that escapes it as unhandled for good, and the
// interpreter then ends with status 130 even after the caller caught it. Anything else (a code
// object, a text with a NUL, bytes, an object eval refuses) comes back as it is, for eval itself.
py::object expression_code(py::handle source);

// A sibling function, looked up in the namespace at call time so a caller can replace it.
inline py::object sibling(const char* name) { return global(name); }

// Whether `value` is the module's own function `name`, as the exec step made it, and not a
// caller's replacement: an object of the module's function type (a static type, which no Python
// class can pass for) of that name.
bool is_own_function(py::handle value, const char* name);

// print(*args) through the builtin bound at load.
template <typename... Args>
void pyprint(Args&&... args) {
    builtins().print(std::forward<Args>(args)...);
}

}  // namespace rv
