#include "module/function_type.h"

#include "common/py/compat.h"
#include "common/py/model_lock.h"
#include "module/errors.h"

#include <Python.h>

#include <cstdint>
#if defined(__linux__)
#include <pthread.h>
#endif

#include <new>
#include <string>

namespace rv {

namespace {

constexpr const char* kModuleName = "RirevaziroVa";

struct FunctionFields {
    const FunctionRow* row = nullptr;
    std::string qualified;  // "RirevaziroVa.<name>" for traceback entries
    int line = 0;
    py::str name;
    py::object code;
    py::object defaults;  // tuple of constants, or None
    py::object shared;    // the shared default object (DrawThis, removeAxisLabels), or empty
    std::size_t sharedAt = 0;
    py::dict globals;
    py::object doc;
};

struct FunctionObject {
    PyObject_HEAD FunctionFields* f;  // owned; deleted in dealloc
};

FunctionFields& fields(PyObject* self) { return *reinterpret_cast<FunctionObject*>(self)->f; }

// ---- binding -------------------------------------------------------------------------------

std::size_t required_count(const FunctionRow& row) {
    return row.params.size() - row.defaults.size();
}

void raise_count(const FunctionRow& row, const char* how, std::size_t n, std::size_t given) {
    PyErr_Format(PyExc_TypeError, "%.200s() takes %.8s %zd positional argument%.1s (%zd given)",
                 row.name, how, static_cast<Py_ssize_t>(n), n == 1 ? "" : "s",
                 static_cast<Py_ssize_t>(given));
    throw py::error_already_set();
}

[[noreturn]] void raise_format(PyObject* type, const char* format, const char* name,
                               PyObject* key = nullptr) {
    if (key) PyErr_Format(type, format, name, key);
    else PyErr_Format(type, format, name);
    throw py::error_already_set();
}

bool is_param(const FunctionRow& row, PyObject* key, std::size_t* index) {
    for (std::size_t i = 0; i < row.params.size(); ++i) {
        if (PyUnicode_CompareWithASCIIString(key, row.params[i]) == 0) {
            *index = i;
            return true;
        }
    }
    return false;
}

// Fills bound.params / varargs / kwargs from (args, kwargs), raising the module's binding texts.
void bind(PyObject* self, PyObject* args, PyObject* kwargs, Arguments& bound) {
    const FunctionRow& row = *fields(self).row;
    const Py_ssize_t nargs = PyTuple_GET_SIZE(args);
    const std::size_t nparams = row.params.size();
    const bool hasKeywords = kwargs != nullptr && PyDict_GET_SIZE(kwargs) > 0;
    // Bind from a private copy: the caller's dict can come through unchanged, and a keyword name of
    // a str subclass runs Python code when hashed, which could empty that dict under our feet.
    py::dict ownKwargs;
    if (hasKeywords) {
        ownKwargs = py::reinterpret_steal<py::dict>(PyDict_Copy(kwargs));
        if (!ownKwargs) throw py::error_already_set();
        kwargs = ownKwargs.ptr();
    }

    if (row.plain_keyword_check && hasKeywords) {
        PyObject *key, *value;
        Py_ssize_t pos = 0;
        while (PyDict_Next(kwargs, &pos, &key, &value)) {
            if (!PyUnicode_Check(key)) {
                PyErr_SetString(PyExc_TypeError, "keywords must be strings");
                throw py::error_already_set();
            }
        }
    }

    if (nparams == 0 && !row.varargs && !row.varkw) {
        if (hasKeywords)
            raise_format(PyExc_TypeError, "%.200s() takes no keyword arguments", row.name);
        if (nargs > 0) {
            PyErr_Format(PyExc_TypeError, "%.200s() takes no arguments (%zd given)", row.name,
                         nargs);
            throw py::error_already_set();
        }
        return;
    }

    if (row.varargs) {
        bound.varargs = py::reinterpret_borrow<py::tuple>(args);
    } else if (static_cast<std::size_t>(nargs) > nparams) {
        raise_count(row, row.defaults.empty() ? "exactly" : "at most", nparams, nargs);
    }

    const std::size_t npos = std::min<std::size_t>(nargs, nparams);
    bound.params.assign(nparams, py::object());
    for (std::size_t i = 0; i < npos; ++i)
        bound.params[i] = py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(args, i));

    if (row.varargs && !row.varkw && nparams == 0) {
        // `*args` only: every keyword is refused, naming the last one given.
        if (hasKeywords) {
            PyObject *key, *value, *last = nullptr;
            Py_ssize_t pos = 0;
            while (PyDict_Next(kwargs, &pos, &key, &value)) {
                if (!PyUnicode_Check(key))
                    raise_format(PyExc_TypeError, "%.200s() keywords must be strings", row.name);
                last = key;
            }
            raise_format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", row.name,
                         last);
        }
        return;
    }

    // Every keyword is placed, or refused, before a missing parameter is counted: a misspelt
    // keyword is named rather than counted as the parameter it was meant for. Names are matched
    // by their text, so no keyword name runs Python code.
    if (hasKeywords) {
        PyObject *key, *value;
        Py_ssize_t pos = 0;
        while (PyDict_Next(kwargs, &pos, &key, &value)) {
            if (!PyUnicode_Check(key))
                raise_format(PyExc_TypeError, "%.200s() keywords must be strings", row.name);
            std::size_t index = 0;
            if (is_param(row, key, &index)) {
                if (index < npos)
                    raise_format(PyExc_TypeError,
                                 "%s() got multiple values for keyword argument '%U'", row.name,
                                 key);
                bound.params[index] = py::reinterpret_borrow<py::object>(value);
            } else if (row.varkw) {
                bound.kwargs[py::handle(key)] = py::handle(value);
            } else {
                raise_format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'",
                             row.name, key);
            }
        }
    }

    // Required parameters given neither by position nor as keywords.
    const std::size_t nreq = required_count(row);
    for (std::size_t i = npos; i < nreq; ++i)
        if (!bound.params[i])
            raise_count(row, row.defaults.empty() ? "exactly" : "at least", nreq, i);

    // Defaults for whatever is still empty.
    const FunctionFields& f = fields(self);
    for (std::size_t i = nreq; i < nparams; ++i) {
        if (bound.params[i]) continue;
        const std::size_t d = i - nreq;
        bound.params[i] =
            (f.shared && d == f.sharedAt)
                ? f.shared
                : py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(f.defaults.ptr(), d));
    }
}

// ---- calling -------------------------------------------------------------------------------

// Lowest usable address of this thread's C stack, plus a margin; 0 where it cannot be known.
std::uintptr_t stack_floor() {
#if defined(__linux__)
    thread_local std::uintptr_t floor = [] {
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) != 0) return std::uintptr_t{0};
        void* low = nullptr;
        std::size_t size = 0;
        const bool ok = pthread_attr_getstack(&attr, &low, &size) == 0;
        pthread_attr_destroy(&attr);
        constexpr std::size_t kMargin = 256 * 1024;
        return ok && size > 2 * kMargin ? reinterpret_cast<std::uintptr_t>(low) + kMargin
                                        : std::uintptr_t{0};
    }();
    return floor;
#else
    return 0;
#endif
}

// A cycle of module functions (one replaced by another that calls it) recurses in C only; with a
// raised recursion limit the interpreter's own check comes too late, so stop before the stack ends.
// The frame's own address, not a local's: under AddressSanitizer's use-after-return mode locals
// live on a heap "fake stack", far from the real one.
bool stack_exhausted() {
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < stack_floor();
}

PyObject* function_call(PyObject* self, PyObject* args, PyObject* kwargs) {
    FunctionFields& f = fields(self);
    int line = f.line;
    if (stack_exhausted()) {
        PyErr_SetString(PyExc_RecursionError,
                        "maximum recursion depth exceeded while calling a Python object");
        compat::traceback_add(f.qualified.c_str(), kModuleName, line);
        return nullptr;
    }
    try {
        py::object result;
        {
            const model_lock::CallScope scope(f.row->name);
            Arguments bound(*f.row, f.row->params.size(), line);
            bind(self, args, kwargs, bound);
            result = f.row->body(bound);
        }
        // A Ctrl-C that came while OpenSees held the interpreter off (its eigen and analyze run to
        // their end) is raised by this call, its clean-up done, rather than on the caller's next
        // line (which may be the exit of a `with` block that then never restores what it set).
        if (PyErr_CheckSignals() < 0) throw py::error_already_set();
        if (!result) return Py_NewRef(Py_None);
        return result.release().ptr();
    } catch (...) {
        // A thread ended by the shutting-down interpreter goes on ending (caught by reference, its
        // exception object would be a null reference).
        if (model_lock::thread_ending()) throw;
        set_python_error_from_current_exception();
    }
    compat::traceback_add(f.qualified.c_str(), kModuleName, line);
    return nullptr;
}

// ---- attributes ----------------------------------------------------------------------------

PyObject* get_name(PyObject* self, void*) { return Py_NewRef(fields(self).name.ptr()); }
PyObject* get_module(PyObject*, void*) { return PyUnicode_FromString(kModuleName); }
PyObject* get_doc(PyObject* self, void*) { return Py_NewRef(fields(self).doc.ptr()); }
PyObject* get_code(PyObject* self, void*) { return Py_NewRef(fields(self).code.ptr()); }
PyObject* get_globals(PyObject* self, void*) { return Py_NewRef(fields(self).globals.ptr()); }
PyObject* get_kwdefaults(PyObject*, void*) { Py_RETURN_NONE; }
PyObject* get_annotations(PyObject*, void*) { return PyDict_New(); }

PyObject* get_defaults(PyObject* self, void*) {
    FunctionFields& f = fields(self);
    if (!f.shared) return Py_NewRef(f.defaults.ptr());
    // A new tuple around the one shared default object, on every read.
    const Py_ssize_t n = PyTuple_GET_SIZE(f.defaults.ptr());
    PyObject* out = PyTuple_New(n);
    if (!out) return nullptr;
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* item = (static_cast<std::size_t>(i) == f.sharedAt)
                             ? f.shared.ptr()
                             : PyTuple_GET_ITEM(f.defaults.ptr(), i);
        PyTuple_SET_ITEM(out, i, Py_NewRef(item));
    }
    return out;
}

PyGetSetDef function_getset[] = {
    {"__name__", get_name, nullptr, nullptr, nullptr},
    {"__qualname__", get_name, nullptr, nullptr, nullptr},
    {"__module__", get_module, nullptr, nullptr, nullptr},
    {"__doc__", get_doc, nullptr, nullptr, nullptr},
    {"__defaults__", get_defaults, nullptr, nullptr, nullptr},
    {"__kwdefaults__", get_kwdefaults, nullptr, nullptr, nullptr},
    {"__annotations__", get_annotations, nullptr, nullptr, nullptr},
    {"__code__", get_code, nullptr, nullptr, nullptr},
    {"__globals__", get_globals, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// ---- a routine, pickled by reference ---------------------------------------------------------

// Reached through a class or an instance, the function comes back unchanged, as a builtin does: a
// function kept as a class attribute is never bound. Having __get__ also makes it a routine to
// inspect.isroutine, so pydoc documents it as a function, with its signature, and tools that
// filter with isroutine list it.
PyObject* function_descr_get(PyObject* self, PyObject*, PyObject*) { return Py_NewRef(self); }

// Pickled as functions and builtins are, by reference: pickle takes a text from __reduce__ as the
// name to look up in __module__, so a process pool's workers call the same function of their own
// import of the module, and copy.copy gives the function itself.
PyObject* function_reduce(PyObject* self, PyObject*) { return Py_NewRef(fields(self).name.ptr()); }

PyMethodDef function_methods[] = {
    {"__reduce__", function_reduce, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// IPython, and other inspectors of callable objects, show the signature of `f.__call__` when it
// differs from f's own: the slot's "(*args, **kwargs)". `__call__` gives the function itself,
// which is what calling it runs. The type readies its slot wrapper first, so this one replaces it
// afterwards (readying keeps what the type's dict already holds).
PyObject* get_call(PyObject* self, void*) { return Py_NewRef(self); }
PyGetSetDef call_getset = {"__call__", get_call, nullptr, nullptr, nullptr};

bool replace_call_wrapper(PyTypeObject* type) {
    py::object descr = py::reinterpret_steal<py::object>(PyDescr_NewGetSet(type, &call_getset));
    if (!descr || PyDict_SetItemString(type->tp_dict, "__call__", descr.ptr()) < 0) return false;
    PyType_Modified(type);
    return true;
}

PyObject* function_repr(PyObject* self) {
    return PyUnicode_FromFormat("<function %s at %p>", fields(self).qualified.c_str(), self);
}

void function_dealloc(PyObject* self) {
    delete reinterpret_cast<FunctionObject*>(self)->f;
    Py_TYPE(self)->tp_free(self);
}

PyTypeObject FunctionType = [] {
    PyTypeObject t{};
    t.ob_base.ob_base.ob_refcnt = 1;  // what PyVarObject_HEAD_INIT sets for a static type
    t.tp_name = "RirevaziroVa.function";
    t.tp_basicsize = sizeof(FunctionObject);
    t.tp_dealloc = function_dealloc;
    t.tp_repr = function_repr;
    t.tp_call = function_call;
    t.tp_flags = Py_TPFLAGS_DEFAULT;
    t.tp_getset = function_getset;
    t.tp_methods = function_methods;
    t.tp_descr_get = function_descr_get;
    return t;
}();

// ---- construction --------------------------------------------------------------------------

py::object default_value(const Default& d) {
    switch (d.kind) {
        case Default::Str:
            return py::reinterpret_steal<py::object>(PyUnicode_InternFromString(d.text));
        case Default::Int:
            return py::int_(d.integer);
        case Default::Float:
            return py::float_(d.real);
        case Default::True:
            return py::bool_(true);
        case Default::False:
            return py::bool_(false);
        case Default::SharedDict:
            return py::dict();
        case Default::SharedXYList: {
            py::list l;
            l.append(py::str("x"));
            l.append(py::str("y"));
            return l;
        }
    }
    throw std::logic_error("unknown default kind");
}

py::object make_code(const FunctionRow& row, int line) {
    py::str file(kModuleName);
    py::str name(row.name);
    PyCodeObject* empty = PyCode_NewEmpty(kModuleName, row.name, line);
    if (!empty) throw py::error_already_set();
    py::object code = py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(empty));
    py::list names;
    for (const char* p : row.params)
        names.append(py::reinterpret_steal<py::object>(PyUnicode_InternFromString(p)));
    int flags = CO_OPTIMIZED | CO_NEWLOCALS;
    if (row.varargs) {
        names.append(py::str(row.varargs));
        flags |= CO_VARARGS;
    }
    if (row.varkw) {
        names.append(py::str(row.varkw));
        flags |= CO_VARKEYWORDS;
    }
    py::tuple varnames(names);
    py::dict kw;
    kw["co_argcount"] = py::int_(row.params.size());
    kw["co_varnames"] = varnames;
    kw["co_nlocals"] = py::int_(py::len(varnames));
    kw["co_flags"] = py::int_(flags);
    return code.attr("replace")(**kw);
}

}  // namespace

bool ready_function_type() {
    if (PyType_HasFeature(&FunctionType, Py_TPFLAGS_READY)) return true;
    return PyType_Ready(&FunctionType) == 0 && replace_call_wrapper(&FunctionType);
}

py::object make_function(const FunctionRow& row, std::size_t index, py::dict globals) {
    auto owned = std::make_unique<FunctionFields>();
    FunctionFields& f = *owned;
    f.row = &row;
    f.qualified = std::string(kModuleName) + "." + row.name;
    f.line = row.line ? row.line : static_cast<int>(10 * (index + 1));
    f.name = py::reinterpret_steal<py::str>(PyUnicode_InternFromString(row.name));
    if (!f.name) throw py::error_already_set();
    f.code = make_code(row, f.line);
    f.globals = globals;
    f.doc = row.doc ? py::object(py::str(row.doc)) : py::none();
    if (row.defaults.empty()) {
        f.defaults = py::none();
    } else {
        py::tuple d(row.defaults.size());
        for (std::size_t i = 0; i < row.defaults.size(); ++i) {
            const Default& dv = row.defaults[i];
            if (dv.kind == Default::SharedDict || dv.kind == Default::SharedXYList) {
                f.shared = default_value(dv);
                f.sharedAt = i;
                d[i] = py::none();  // the getter puts the shared object here
            } else {
                d[i] = default_value(dv);
            }
        }
        f.defaults = d;
    }
    PyObject* self = FunctionType.tp_alloc(&FunctionType, 0);
    if (!self) throw py::error_already_set();
    reinterpret_cast<FunctionObject*>(self)->f = owned.release();
    return py::reinterpret_steal<py::object>(self);
}

}  // namespace rv
