// Typed facade over scipy: the calls the bodies make, imported when a call needs them.
#pragma once

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv {

class ScipyLinalg {
public:
    ScipyLinalg() : linalg_(py::module_::import("scipy.linalg")) {}

    // scipy.linalg.solve(a, b): its array as it comes, its LinAlgError as it is raised.
    py::object solve(py::handle a, py::handle b) const { return linalg_.attr("solve")(a, b); }

private:
    py::module_ linalg_;
};

}  // namespace rv
