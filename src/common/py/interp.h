// What a body may ask of the loaded module: its namespace, its siblings and the builtins
// that were bound once at load.
#pragma once

#include "common/py/load_state.h"
#include "common/py/model_lock.h"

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

// Whether `value` is the module's own function `name`, as the exec step made it, and not a
// caller's replacement: an object of the module's function type (a static type, which no Python
// class can pass for) of that name.
bool is_own_function(py::handle value, const char* name);

// `fn`, a function of the caller's or one the caller can replace, to be called as any function is:
// each call goes into it through model_lock::into_callers_code, so that where the code there is
// still running when the process ends, the thread stays asleep in it instead of unwinding the call
// that reached it.
inline py::object callers_code(py::handle fn) {
    auto wrapped = py::reinterpret_steal<py::object>(model_lock::as_callers_code(fn.ptr()));
    if (!wrapped) throw py::error_already_set();
    return wrapped;
}

// A sibling function, looked up in the namespace at call time so a caller can replace it; a
// replacement comes as callers_code.
inline py::object sibling(const char* name) {
    py::object f = global(name);
    return is_own_function(f, name) ? f : callers_code(f);
}

// print(*args) through the builtin bound at load.
template <typename... Args>
void pyprint(Args&&... args) {
    builtins().print(std::forward<Args>(args)...);
}

}  // namespace rv
