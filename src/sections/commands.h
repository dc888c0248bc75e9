// What the section builders and the replay share: command records and the one way a patch
// command reaches OpenSees.
#pragma once

#include "common/deps/ops.h"

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace py = pybind11;

namespace rv::sections {

// The most fibers one patch or layer command may make: OpenSees builds a million in about half a
// second and a quarter of a gigabyte; far more never finishes, or takes the memory first.
inline constexpr long long kMaxFibers = 1'000'000;

// The fewest bars a layer may have (a layer of none is not issued) and subdivisions a patch edge.
inline constexpr long long kFewestBars = 0, kFewestSubdivisions = 1;

// A caller's count of bars or subdivisions on its way to OpenSees, as the int it is
// (convert::to_whole_number naming it: a float from arithmetic would be cut to another count);
// ValueError naming it when it lies beyond kMaxFibers either way (OpenSees reads a count as a C int
// and would wrap a larger one round to another), or below `least`.
py::int_ count_of(py::handle value, const char* name, long long least);

// ValueError naming both counts when a patch of `a` by `b` cells would make more than kMaxFibers.
void require_cells(py::handle a, const char* aName, py::handle b, const char* bName);

// [word, *items]: a command record holding the caller's own objects.
py::list record(const char* word, const py::list& items);

// items[start:stop], with Python's slice semantics (a short sequence gives what it has).
py::object slice_of(py::handle items, Py_ssize_t start, Py_ssize_t stop);

// A section, patch, layer or fiber command as it goes out: its word and its arguments, every one
// read and converted. A builder prepares all of its commands before it issues the first: the
// conversion of a caller's number may run the caller's code, which must not run between a
// section command and its patches (a model started there leaves OpenSees writing the patches
// into a section builder it has freed).
struct Command {
    const char* word;
    py::list args;
    // The uniaxial materials it names, each with the name a refusal gives it.
    struct Material {
        py::int_ tag;
        std::string name;
    };
    std::vector<Material> materials;
};

// command(*args) prepared: every integer among the arguments as the int OpenSees reads, every tag
// among them a tag (convert::to_tag), a layer's bar count and a patch's subdivisions whole numbers
// (a float raises TypeError; one beyond a C int OverflowError; bars below 0 or subdivisions below 1
// ValueError), each named with the record's `label` when it has one (its material `material` when
// given, a builder's own argument); its uniaxial materials noted; and a patch's corners ordered
// so that OpenSees makes fibers of positive area. OpenSees takes the signed area of a
// quadrilateral cell as it comes, so clockwise corners (and a circular patch whose angles or radii
// run backwards) silently give fibers of negative area and stiffness. Such a patch goes out with
// the same cells in the opposite turning sense; anything else that cannot be read as numbers goes
// out unchanged for OpenSees to judge.
Command prepare(const char* word, py::handle args, py::handle label = py::handle(),
                const char* material = nullptr);

// A section's prepared commands, the section command first, issued in order; a layer of no bars is
// not (OpenSees refuses it). First every uniaxial material they name is looked for: ValueError
// naming the first that the domain lacks ("coverID = 78 names no uniaxial material"), before any
// command. OpenSees refuses such a patch, layer or fiber only after the section is in the domain,
// where it stays half built (no command removes a section), and takes a missing torsion material
// without a word. A section of another kind than "Fiber" (an NDFiber section's materials are nD
// materials) is left to OpenSees.
void issue_all(const Ops& ops, const std::vector<Command>& commands);

}  // namespace rv::sections
