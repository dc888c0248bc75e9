// Where C++ meets the interpreter: the one translation of a C++ exception into a Python one,
// used by the create, exec and call boundaries alike.
#pragma once

namespace rv {

// Call inside a `catch (...)` block: sets the Python exception that stands for the exception being
// handled (the very Python error for a pybind11 error_already_set, MemoryError for bad_alloc,
// pybind11's own mapping for its builtin exceptions, RuntimeError for any other std::exception).
void set_python_error_from_current_exception() noexcept;

}  // namespace rv
