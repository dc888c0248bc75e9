// What the moment-curvature run and the material run share: the tags of a test rig, the count of
// a repetition, their two fall-back ladders and the walk that drives a rig through its targets.
#pragma once

#include "common/ladder.h"
#include "common/ops.h"

#include <pybind11/pybind11.h>

#include <functional>
#include <optional>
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

// The target list of a run: the series itself when it is a list, else a list of that one target.
py::list targets_of(py::handle series);

// The moment-curvature run's ladder: four substeps, a line printed before Broyden and before
// NewtonLineSearch.
ladder::Table moment_curvature_ladder(const Ops& ops);
// The material run's ladder: ten substeps, nothing printed.
ladder::Table material_ladder(const Ops& ops);

// How a rig is walked through its targets: the degree of freedom under displacement control, the
// rig's ladder, and the two ways in which the two rigs have always differed.
struct Walk {
    py::object node, dof;
    ladder::Table ladder;
    // A target as a total displacement: ampFactor * target (the material run) or target * ampFactor.
    bool ampFactorFirst;
    // Where the next target starts is read after every increment (the moment-curvature run) or once,
    // after the target's last increment.
    bool startReadEveryIncrement;
};

// Where a walk stopped: an increment whose substeps failed every rung of the ladder.
struct Failure {
    Py_ssize_t target, targets;  // 1-based, of the target list
    py::object thisK;            // that target as given
    long long increment, increments;
    py::object code;             // what the last rung's analyze returned
};

// Each target as a total displacement from where the last one ended, in numIncr equal increments;
// an increment that fails is taken again in the ladder's substeps, each with the ladder, and a
// substep that fails every rung ends the walk. `record` runs after every increment taken (the
// failed one too) and answers whether the walk goes on analysing: once it says no, the loops run
// out without analysing. `code` is the last analyze's, left as it was when none ran.
std::optional<Failure> walk(const Ops& ops, const Walk& how, const py::list& targets, py::handle ampFactor,
                            py::handle numIncr, py::object& code, const std::function<bool()>& record);

}  // namespace rv::sections
