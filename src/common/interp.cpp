/*
 * Keeps one process-wide load state and reads and writes module globals through its namespace
 * dictionary.
 */
#include "common/load_state.h"

namespace rv {

LoadState& load_state() {
    // Allocated once and never deleted, so no Python reference it holds is released at process
    // exit.
    static auto* state = new LoadState();
    return *state;
}

const Builtins& builtins() { return load_state().builtins; }

py::dict ns() { return load_state().namespace_; }

py::object global(const char* name) {
    PyObject* value = PyDict_GetItemString(load_state().namespace_.ptr(), name);  // borrowed
    if (value == nullptr) {
        PyErr_Format(PyExc_NameError, "name '%s' is not defined", name);
        throw py::error_already_set();
    }
    return py::reinterpret_borrow<py::object>(value);
}

void set_global(const char* name, py::handle value) { load_state().namespace_[name] = value; }

}  // namespace rv
