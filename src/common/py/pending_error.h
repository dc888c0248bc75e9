// Clean-up that runs while an error may be on its way to the caller (a destructor reached by an
// unwinding exception): the pending error is kept aside and comes back afterwards, and a failure
// of the clean-up itself is dropped, since the error on its way out is the one to report.
#pragma once

#include "common/py/model_lock.h"

#include <pybind11/pybind11.h>

#include <utility>

namespace py = pybind11;

namespace rv {

template <typename CleanUp>
void keeping_pending_error(CleanUp&& cleanUp) noexcept {
    py::error_scope pending;
    try {
        std::forward<CleanUp>(cleanUp)();
    } catch (...) {
        // The unwinding that ends the thread may not leave a clean-up; anything else is dropped.
        if (model_lock::thread_ending()) model_lock::wait_for_the_end();
    }
    PyErr_Clear();
}

}  // namespace rv
