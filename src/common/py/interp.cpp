/*
 * Reads and writes the loaded module's state, checks whether a value is the module's own function,
 * and compiles expression text the way builtin eval does. Each accessor goes through load_state,
 * which allocates the state on first use.
 */
#include "common/py/interp.h"

#include <string_view>

namespace rv {

LoadState& load_state() {
    static auto* state = new LoadState();
    return *state;
}

const Builtins& builtins() { return load_state().builtins; }

py::dict ns() { return load_state().namespace_; }

py::object global(const char* name) {
    // PyDict_GetItemString swallows any hashing or comparison error, so every miss ends as the
    // NameError below.
    PyObject* value = PyDict_GetItemString(load_state().namespace_.ptr(), name);  // borrowed
    if (value == nullptr) {
        PyErr_Format(PyExc_NameError, "name '%s' is not defined", name);
        throw py::error_already_set();
    }
    return py::reinterpret_borrow<py::object>(value);
}

bool is_own_function(py::handle value, const char* name) {
    PyTypeObject* type = Py_TYPE(value.ptr());
    // Any Python class is a heap type and can set its own tp_name, so only a static type with this
    // exact name passes.
    if ((type->tp_flags & Py_TPFLAGS_HEAPTYPE) ||
        std::string_view(type->tp_name) != "RirevaziroVa.function")
        return false;
    py::object own = value.attr("__name__");
    return PyUnicode_CompareWithASCIIString(own.ptr(), name) == 0;
}

void set_global(const char* name, py::handle value) { load_state().namespace_[name] = value; }

py::object expression_code(py::handle source) {
    if (!PyUnicode_Check(source.ptr())) return py::reinterpret_borrow<py::object>(source);
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(source.ptr(), &size);
    if (!text) throw py::error_already_set();
    // Text with an embedded NUL goes back unchanged, so eval raises its own error for it.
    if (std::string_view(text, static_cast<std::size_t>(size)).find('\0') != std::string_view::npos)
        return py::reinterpret_borrow<py::object>(source);
    while (*text == ' ' || *text == '\t') ++text;
    // Merging adds the calling frame's future flags, such as `from __future__ import annotations`,
    // as eval would.
    PyCompilerFlags flags{PyCF_SOURCE_IS_UTF8, PY_MINOR_VERSION};
    PyEval_MergeCompilerFlags(&flags);
    py::str file("<string>");
    // An optimize level of -1 uses the interpreter's own -O level.
    PyObject* code = Py_CompileStringObject(text, file.ptr(), Py_eval_input, &flags, -1);
    if (!code) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(code);
}

}  // namespace rv
