// The interpreter's private calls this module relies on, in one place: each has a public
// replacement or a plain fallback on the versions where it is gone.
#pragma once

#include <pybind11/pybind11.h>

#include <Python.h>
#include <frameobject.h>

namespace rv::compat {

namespace py = pybind11;

// The pending exception, taken out of the thread state and put back on every way out, so that
// Python code may run while it is away.
class SetAside {
public:
    SetAside() {
#if PY_VERSION_HEX >= 0x030C0000
        raised_ = PyErr_GetRaisedException();
#else
        PyErr_Fetch(&type_, &raised_, &traceback_);
#endif
    }
    ~SetAside() {
#if PY_VERSION_HEX >= 0x030C0000
        PyErr_SetRaisedException(raised_);
#else
        PyErr_Restore(type_, raised_, traceback_);
#endif
    }
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;

private:
#if PY_VERSION_HEX < 0x030C0000
    PyObject* type_ = nullptr;
    PyObject* traceback_ = nullptr;
#endif
    PyObject* raised_ = nullptr;
};

// Adds a "File <file>, line <line>, in <function>" entry to the traceback of the pending exception,
// as the interpreter does for its own C functions, through public calls only: an empty code object
// whose first line is `line`, a frame running it, and that frame added to the traceback. Should any
// of these fail, the pending exception goes on without the entry.
inline void traceback_add(const char* function, const char* file, int line) {
    py::object frame;
    {
        const SetAside pending;
        py::object globals = py::reinterpret_steal<py::object>(PyDict_New());
        py::object code = py::reinterpret_steal<py::object>(
            reinterpret_cast<PyObject*>(PyCode_NewEmpty(file, function, line)));
        if (globals && code)
            frame = py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(
                PyFrame_New(PyThreadState_Get(), reinterpret_cast<PyCodeObject*>(code.ptr()),
                            globals.ptr(), nullptr)));
        PyErr_Clear();  // a failure here must not replace the pending exception
    }
    if (frame) PyTraceBack_Here(reinterpret_cast<PyFrameObject*>(frame.ptr()));
}

// Adds `note` to the exception's notes, shown under its message (BaseException.add_note, 3.11 on).
// 3.10 has no add_note; there the note goes to `__notes__` as add_note would put it, and the
// exception keeps its type.
inline void add_note(py::handle exception, py::handle note) {
#if PY_VERSION_HEX >= 0x030B0000
    exception.attr("add_note")(note);
#else
    if (!py::hasattr(exception, "__notes__")) exception.attr("__notes__") = py::list();
    exception.attr("__notes__").attr("append")(note);
#endif
}

// Whether importing threading on this thread lets threading take the right thread for the main one:
// before 3.13 it takes the thread that imports it, so only the main thread (of the main
// interpreter) may; from 3.13 on threading asks the interpreter which one it is.
inline bool imports_threading_rightly() {
#if PY_VERSION_HEX >= 0x030D0000
    return true;
#else
    return _PyOS_IsMainThread() != 0;
#endif
}

// A dict with room for `n` entries, so filling a record never resizes it; a new reference or NULL.
inline PyObject* new_presized_dict(Py_ssize_t n) {
#if PY_VERSION_HEX < 0x030D0000
    return _PyDict_NewPresized(n);
#else
    (void)n;  // no longer offered outside the interpreter; an empty dict holds the same entries
    return PyDict_New();
#endif
}

}  // namespace rv::compat
