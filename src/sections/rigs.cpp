// The two rig ladders are tables, kept side by side: the same rungs, and only what tells them apart
// (the printed lines, the substep count) written out in each.
//
// ("Broyden", 8) and ("NewtonLineSearch", 0.8) are issued in the form these ladders have always
// used: OpenSees takes both and ignores the number (Broyden keeps its default 10 iterations, 0.8 is
// NewtonLineSearch's default tolerance); the "-count" form would weaken the rung.
#include "sections/rigs.h"

#include "common/convert.h"
#include "common/pyops.h"

#include <algorithm>
#include <utility>

namespace rv::sections {

namespace {

template <typename... Args>
ladder::Command cmd(const Ops& ops, const char* name, Args&&... args) {
    return {ops.command(name), py::make_tuple(std::forward<Args>(args)...)};
}

// The rungs after a substep's own attempt; `broyden` and `lineSearch` are printed before theirs.
std::vector<ladder::Rung> rungs(const Ops& ops, const char* broyden, const char* lineSearch) {
    const ladder::Command newton = cmd(ops, "algorithm", "Newton");
    return {
        {},
        {.before = {cmd(ops, "test", "NormDispIncr", 1e-9, 2000, 0), cmd(ops, "algorithm", "Newton", "-initial")},
         .after = {cmd(ops, "test", "EnergyIncr", 1e-9, 6, 0), newton}},
        {.line = broyden, .before = {cmd(ops, "algorithm", "Broyden", 8)}, .after = {newton}},
        {.line = lineSearch, .before = {cmd(ops, "algorithm", "NewtonLineSearch", 0.8)}, .after = {newton}},
    };
}

}  // namespace

long long next_tag(const std::vector<long long>& tags) {
    const long long largest = tags.empty() ? 0 : *std::max_element(tags.begin(), tags.end());
    return largest + 1;
}

long long repetitions(py::handle count) { return std::max(0LL, convert::to_long(pyops::index(count))); }

bool failed(py::handle code) { return convert::to_long(code) != 0; }

StepCommands::StepCommands(const Ops& ops)
    : analyze(ops.command("analyze")),
      integrator(ops.command("integrator")),
      nodeDisp(ops.command("nodeDisp")),
      eleForce(ops.command("eleForce")),
      eleResponse(ops.command("eleResponse")),
      one(py::int_(1)),
      displacementControl(py::str("DisplacementControl")) {}

void StepCommands::control(py::handle node, py::handle dof, py::handle increment) const {
    pyops::call(integrator, displacementControl, node, dof, increment);
}

py::object StepCommands::step() const { return pyops::call(analyze, one); }

ladder::Table moment_curvature_ladder(const Ops& ops) {
    return {.rungs = rungs(ops, " \"Trying Broyden ..", " \"Trying NewtonWithLineSearch .."), .substeps = 4};
}

ladder::Table material_ladder(const Ops& ops) { return {.rungs = rungs(ops, nullptr, nullptr), .substeps = 10}; }

}  // namespace rv::sections
