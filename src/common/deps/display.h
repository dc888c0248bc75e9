// The notebook's display: IPython's `display`, looked up on every call so a caller (or a test) can
// replace it.
#pragma once

#include "common/py/interp.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv {

// IPython.display.display as it stands now.
inline py::object display_function() {
    return py::module_::import("IPython.display").attr("display");
}

// display(value), the display of now called as the caller's code.
inline void display(py::handle value) { callers_code(display_function())(value); }

}  // namespace rv
