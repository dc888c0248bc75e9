// What an eigen analysis of the live model needs, checked before OpenSees is asked for one.
// OpenSees ends the process when the model has no free degree of freedom ("DGGEV parameter
// number 5 had an illegal value", exit status 0, or "ProfileSPDLinSOE::getX", exit status 255),
// answers garbage for more modes than there are free degrees of freedom, and reports a model
// without mass only as "See stderr output".
#pragma once

#include "common/ops.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv {

// The number of modes `count` (the parameter `name`) as an int, after these checks, in this order:
// TypeError unless it is an integer; RuntimeError when the model has no node or no free degree
// of freedom (every one fixed or constrained); ValueError unless it is from 1 to the number of
// free degrees of freedom; RuntimeError when no free degree of freedom carries mass, nodal or
// element mass. Only queries are issued, and the trial accelerations the element-mass check sets
// are put back.
py::int_ require_eigen_ready(const Ops& ops, const char* name, py::handle count);

}  // namespace rv
