// The interpreter's private calls this module relies on, in one place: each has a public
// replacement or a plain fallback on the versions where it is gone.
#pragma once

#include <Python.h>

namespace rv::compat {

// Adds a "File <file>, line <line>, in <function>" entry to the traceback of the pending exception.
inline void traceback_add(const char* function, const char* file, int line) {
    _PyTraceback_Add(function, file, line);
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
