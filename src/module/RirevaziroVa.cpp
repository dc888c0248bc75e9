// Module entry: multi-phase initialisation with a process-wide load state.
#include "common/py/compat.h"
#include "common/py/load_state.h"
#include "common/py/model_lock.h"
#include "common/shared/drawing_options.h"
#include "module/errors.h"
#include "module/function_table.h"
#include "module/function_type.h"
#include "shapes/shapes.h"

#include <Python.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* kName = "RirevaziroVa";

// Copies one spec attribute into the new module's namespace; a spec without it skips it.
void copy_spec_attr(py::handle spec, py::handle module, const char* from, const char* to,
                    bool skip_none) {
    PyObject* value = PyObject_GetAttrString(spec.ptr(), from);
    if (value == nullptr) {
        if (PyErr_ExceptionMatches(PyExc_AttributeError)) {
            PyErr_Clear();
            return;
        }
        throw py::error_already_set();
    }
    py::object owned = py::reinterpret_steal<py::object>(value);
    if (skip_none && owned.is_none()) return;
    if (PyObject_SetAttrString(module.ptr(), to, owned.ptr()) < 0) throw py::error_already_set();
}

PyObject* create_module(PyObject* spec, PyModuleDef*) {
    try {
        rv::LoadState& state = rv::load_state();
        PyInterpreterState* interp = PyInterpreterState_Get();
        const std::int64_t id = PyInterpreterState_GetID(interp);
        if (id < 0) return nullptr;
        // Only the main interpreter may be the first: pybind11's shared state takes the GIL through
        // the thread's main-interpreter state, which in a sub-interpreter waits on itself for ever.
        if (!state.interpreter_id && interp == PyInterpreterState_Main()) {
            state.interpreter_id = id;
        } else if (!state.interpreter_id || *state.interpreter_id != id) {
            PyErr_SetString(PyExc_ImportError,
                            "Interpreter change detected - this module can only be loaded into one "
                            "interpreter per process.");
            return nullptr;
        }
        if (state.module) return Py_NewRef(state.module.ptr());

        py::object name = py::reinterpret_steal<py::object>(PyObject_GetAttrString(spec, "name"));
        if (!name) return nullptr;
        py::object module = py::reinterpret_steal<py::object>(PyModule_NewObject(name.ptr()));
        if (!module) return nullptr;
        copy_spec_attr(spec, module, "loader", "__loader__", false);
        copy_spec_attr(spec, module, "origin", "__file__", false);
        copy_spec_attr(spec, module, "parent", "__package__", false);
        copy_spec_attr(spec, module, "submodule_search_locations", "__path__", true);
        return module.release().ptr();
    } catch (...) {
        rv::set_python_error_from_current_exception();
        return nullptr;
    }
}

// "major.minor" of the running interpreter, read from sys.version.
std::string running_version() {
    PyObject* version = PySys_GetObject("version");  // borrowed
    const char* text =
        (version && PyUnicode_Check(version)) ? PyUnicode_AsUTF8(version) : Py_GetVersion();
    if (!text) {
        PyErr_Clear();
        text = Py_GetVersion();
    }
    std::string out;
    bool seen_point = false;
    for (const char* p = text; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            out += *p;
        } else if (*p == '.' && !seen_point) {
            seen_point = true;
            out += *p;
        } else {
            break;
        }
    }
    return out;
}

void check_version() {
    char built[32];
    PyOS_snprintf(built, sizeof built, "%d.%d", PY_MAJOR_VERSION, PY_MINOR_VERSION);
    const std::string running = running_version();
    if (running == built) return;
    if (PyErr_WarnFormat(
            PyExc_RuntimeWarning, 1,
            "compile time version %s of module '%.100s' does not match runtime version %s", built,
            kName, running.c_str()) < 0)
        throw py::error_already_set();
}

void bind_builtins(rv::Builtins& out) {
    PyObject* builtins = PyEval_GetBuiltins();  // borrowed dict
    auto take = [&](const char* name) {
        PyObject* value = PyDict_GetItemString(builtins, name);
        if (!value) {
            py::str key(name);
            PyErr_Format(PyExc_NameError, "name '%U' is not defined", key.ptr());
            throw py::error_already_set();
        }
        return py::reinterpret_borrow<py::object>(value);
    };
    out.round = take("round");
    out.print = take("print");
    out.zip = take("zip");
    out.range = take("range");
    out.max = take("max");
    out.min = take("min");
    out.eval = take("eval");
    out.open = take("open");
    out.enumerate = take("enumerate");
}

void fill_module(py::handle module) {
    rv::LoadState& state = rv::load_state();
    py::dict dict = py::reinterpret_borrow<py::dict>(PyModule_GetDict(module.ptr()));

    py::object builtins_module = py::reinterpret_borrow<py::object>(PyImport_AddModule("builtins"));
    if (!builtins_module) throw py::error_already_set();
    if (PyObject_SetAttrString(module.ptr(), "__builtins__", builtins_module.ptr()) < 0)
        throw py::error_already_set();

    check_version();

    // pybind11 sets up its shared state the first time an error object is released. Done here, so
    // that first time never falls at the recursion limit (a caller's function that recurses through
    // ours): there the set-up fails, and pybind11's report of that failure recurses until the C
    // stack overflows.
    py::detail::get_internals();

    PyObject* modules = PyImport_GetModuleDict();  // borrowed
    int present = PyDict_Contains(modules, py::str(kName).ptr());
    if (present < 0) throw py::error_already_set();
    if (!present && PyDict_SetItemString(modules, kName, module.ptr()) < 0)
        throw py::error_already_set();

    rv::Builtins bound;
    bind_builtins(bound);
    rv::shapes::load_tables();
    // Every option name the drawings declare, gathered while the module's code was loaded.
    if (state.drawingOptionNames.empty()) state.drawingOptionNames = rv::OptionNames::all();

    if (!rv::ready_function_type()) throw py::error_already_set();
    const auto& table = rv::function_table();
    for (std::size_t i = 0; i < table.size(); ++i)
        dict[table[i].name] = rv::make_function(table[i], i, dict);
    dict["__test__"] = py::dict();
    // So that a script ending while another thread is inside a module call exits cleanly.
    if (!rv::model_lock::hook_the_end()) throw py::error_already_set();

    state.builtins = std::move(bound);
    state.namespace_ = dict;
}

int exec_module(PyObject* module) {
    rv::LoadState& state = rv::load_state();
    if (state.module) {
        if (state.module.ptr() == module) return 0;
        PyErr_SetString(
            PyExc_RuntimeError,
            "Module 'RirevaziroVa' has already been imported. Re-initialisation is not supported.");
        return -1;
    }
    try {
        state.module = py::reinterpret_borrow<py::object>(module);
        fill_module(module);
        return 0;
    } catch (...) {
        rv::set_python_error_from_current_exception();
    }
    rv::compat::traceback_add("init RirevaziroVa", kName, 1);
    state.module = py::object();
    state.namespace_ = py::dict();
    return -1;
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_create, reinterpret_cast<void*>(create_module)},
    {Py_mod_exec, reinterpret_cast<void*>(exec_module)},
    {0, nullptr},
};

PyMethodDef no_methods[] = {{nullptr, nullptr, 0, nullptr}};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    kName,
    nullptr,  // no documentation text
    0,        // everything lives in the process-wide load state
    no_methods,
    module_slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit_RirevaziroVa() { return PyModuleDef_Init(&module_def); }
