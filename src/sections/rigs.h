// What the moment-curvature run and the material run share: the tags of a test rig, the count of
// a repetition, the OpenSees commands fetched once per run, and their two fall-back ladders.
#pragma once

#include "common/ladder.h"
#include "common/ops.h"

#include <pybind11/pybind11.h>

#include <vector>

namespace py = pybind11;

namespace rv::sections {

// The time series and load patterns a rig owns.
inline constexpr int kAxialSeries = 3001;
inline constexpr int kBendingSeries = 3002;

// One more than the largest tag in use, 1 when none is.
long long next_tag(const std::vector<long long>& tags);

// How often `for _ in range(count)` runs: operator.index first (TypeError for a float), none when
// negative.
long long repetitions(py::handle count);

// `ok != 0` for an analyze code, as the ladder engine reads it.
bool failed(py::handle code);

// The commands a run issues per step, fetched once.
struct StepCommands {
    explicit StepCommands(const Ops& ops);
    py::object analyze, integrator, nodeDisp, eleForce, eleResponse;
    py::object one, displacementControl;

    // integrator("DisplacementControl", node, dof, increment)
    void control(py::handle node, py::handle dof, py::handle increment) const;
    // analyze(1)
    py::object step() const;
};

// The moment-curvature run's ladder: four substeps, a line printed before Broyden and before
// NewtonLineSearch.
ladder::Table moment_curvature_ladder(const Ops& ops);
// The material run's ladder: ten substeps, nothing printed.
ladder::Table material_ladder(const Ops& ops);

}  // namespace rv::sections
