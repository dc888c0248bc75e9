/*
 * Maps the C++ exception currently being handled onto a Python exception, trying the most specific
 * handlers first, so that a caller can then return null to the interpreter.
 */
#include "module/errors.h"

#include <pybind11/pybind11.h>

#include <exception>
#include <new>

namespace py = pybind11;

namespace rv {

void set_python_error_from_current_exception() noexcept {
    try {
        // Rethrowing is how the active exception's type is found, which is why this may only be
        // called inside a catch block.
        throw;
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (py::builtin_exception& e) {
        e.set_error();
    } catch (std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
    } catch (...) {
        PyErr_SetString(PyExc_SystemError, "unknown C++ exception");
    }
    // Guarantees an error is always set, even if a handler above set none.
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, "error without an exception");
}

}  // namespace rv
