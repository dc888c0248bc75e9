// How the runners step: the time plan of the transient runs, the displacement-controlled stepping
// of the static push and cyclic runs, and the printed lines they share.
#pragma once

#include "analysis/checks.h"
#include "analysis/choices.h"
#include "common/deps/ops.h"
#include "common/shared/ladder.h"

#include <pybind11/pybind11.h>

#include <initializer_list>

namespace py = pybind11;

namespace rv::analysis {

// The text of every piece, joined without separators: one printed line or title.
py::str joined(std::initializer_list<py::handle> pieces);

// A run ends at its end time: full steps of Dt, then whatever is left beyond a tolerance of
// 1e-3 x Dt as one step of exactly that gap. A sum of Dt drifts far less than that over any
// realistic run, so float noise neither adds a step nor drops one.
class StepPlan {
public:
    StepPlan(py::handle Dt, py::handle Tmax);

    // int(span / Dt + 1e-3): the full steps in a span, rounding noise such as 28.999999999999996
    // counted as the step it is.
    py::object full_steps(py::handle span) const;
    // Nothing is left to run from time t.
    bool reached(double t) const { return tmax_ - t <= tol_; }
    // A pass's base step from time t: min(Dt, Tmax - t), Dt being the object given.
    py::object base(double t) const;

    const py::object& Dt() const { return Dt_; }

private:
    py::object Dt_;
    double dt_, tmax_, tol_;
};

// The displacement-controlled stepping of the static push and cyclic runs.
class ControlledRun {
public:
    // reactionNodes: None for no recording; otherwise a point records the control displacement and
    // −1 × the sum of the reactions of these nodes in the control degree of freedom.
    ControlledRun(const Ops& ops, const StaticChoices& s, const Control& control,
                  py::object reactionNodes);

    // One increment of a target: (thisK × amp − Kstart) / numIncr.
    static py::object increment(py::handle thisK, py::handle amp, py::handle Kstart,
                                py::handle numIncr);

    // One target: thisK × amp from Kstart in numIncr increments, each retried in quarters when it
    // fails. Kstart is read back from the model afterwards.
    void target(py::handle thisK, py::handle amp, py::handle numIncr, long long count);

    py::object control_disp() const;  // nodeDisp(node, dof), afresh
    // "DONE ctrlNode:..." or "PROBLEM ctrlNode:...", printed once.
    void print_closing_line() const;

    py::object ok;        // the latest analyze code (None before the first)
    py::object failCode;  // the code of the first step that stayed failed, 0 when none
    py::object Kstart;
    py::list xResp, yResp;

private:
    void set_increment(py::handle d) const;
    void record_point();

    Ops ops_;
    py::object node_, dof_, reactionNodes_;
    py::object dcWord_, one_, quarterCount_;
    ladder::Table table_;
    ladder::Step step_;
};

}  // namespace rv::analysis
