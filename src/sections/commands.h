// What the section builders and the replay share: command records and the one way a patch
// command reaches OpenSees.
#pragma once

#include "common/ops.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv::sections {

// [word, *items]: a command record holding the caller's own objects.
py::list record(const char* word, py::handle items);

// items[start:stop], with Python's slice semantics (a short sequence gives what it has).
py::object slice(py::handle items, Py_ssize_t start, Py_ssize_t stop);

// command(*args) for a section, layer or fiber command (a patch goes through issue_patch), every
// integer among the arguments as the int OpenSees reads.
void issue(const Ops& ops, const char* command, py::handle args);

// patch(*args), its corners ordered so that OpenSees makes fibers of positive area. OpenSees
// takes the signed area of a quadrilateral cell as it comes, so clockwise corners (and a circular
// patch whose angles or radii run backwards) silently give fibers of negative area and
// stiffness. Such a patch goes out with the same cells in the opposite turning sense; anything
// that cannot be read as numbers goes out unchanged for OpenSees to judge; an integer goes out as
// the int OpenSees reads.
void issue_patch(const Ops& ops, py::handle args);

}  // namespace rv::sections
