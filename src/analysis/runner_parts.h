// Pieces the analysis runners share: the AnalysisParams record, the checks made before any
// command, the runners' fall-back ladder tables and the displacement-controlled stepping.
#pragma once

#include "common/shared/ladder.h"
#include "common/deps/ops.h"

#include <pybind11/pybind11.h>

#include <initializer_list>

namespace py = pybind11;

namespace rv::analysis {

// The text of every piece, joined without separators: one printed line or title.
py::str joined(std::initializer_list<py::handle> pieces);

// ---- AnalysisParams, static shape ----------------------------------------------------------
// The nine choices in the record's key order; the record and the set-up use the same objects.
struct StaticChoices {
    py::object constraintsType, numbererType, systemType, tol, maxNumIter, printFlag, testType, algorithmType,
        analysisType;

    static StaticChoices make(const char* testType, const char* algorithmType);
    py::dict record() const;  // a new dict, keys in table order
};

// Where the set-up issues its displacement-control integrator, if at all.
enum class IntegratorAt { Nowhere, AfterTest, AfterAlgorithm };

// wipeAnalysis(), constraints, numberer, system, test, [integrator], algorithm, [integrator], analysis.
void issue_static_setup(const Ops& ops, const StaticChoices& s, IntegratorAt at, py::handle integratorArgs);

// ---- AnalysisParams, dynamic shape, and the transient runs' set-ups ------------------------------
// The choices in the record's key order; every transient set-up tests to 1e-8 in at most 10
// iterations and steps with Newmark's average acceleration. The record and the set-up use the
// same objects.
struct TransientChoices {
    py::object constraintsType, numbererType, systemType, tol, maxNumIter, printFlag, testType, algorithmType,
        integratorType, gamma, beta, analysisType;

    static TransientChoices make(const char* constraintsType, const char* numbererType, const char* systemType,
                                 const char* testType, const char* algorithmType);
    // The earthquake run's set-up, the one getAnalysisParametersDynamic issues and reports.
    static TransientChoices earthquake() {
        return make("Transformation", "RCM", "UmfPack", "EnergyIncr", "ModifiedNewton");
    }
    // A new dict, keys in table order, with the counts meant for a convergence script's tests.
    py::dict record() const;
};

// constraints, numberer, system, test, algorithm, integrator, analysis (a run that keeps no earlier
// analysis issues wipeAnalysis() first).
void issue_transient_setup(const Ops& ops, const TransientChoices& t);

// ---- checks made before the runners touch the model ----------------------------------------
// The control node and degree of freedom as the ints OpenSees reads.
struct Control {
    py::int_ node, dof;
};

// A control node that is a node of the model, and a degree of freedom it has (1..ndf); ValueError
// naming the value otherwise. Only queries are issued.
Control check_control(const Ops& ops, py::handle node, py::handle dof);

// The nodes whose reactions make the base shear in `dof`, asked of the model once: every node
// fixed in that degree of freedom, and every node tied in it to such a node by a multi-point
// constraint (equalDOF, a rigid link). OpenSees reports the reaction of a base hinged by equalDOF
// on the tied node, the column's own end, not on the fixed one; a spring to a fixed node brings
// its force to the fixed node.
py::list supports_in(const Ops& ops, py::handle dof);

// The largest count of steps or increments OpenSees takes in one analysis (a C int).
inline constexpr long long kMostSteps = 2147483647;

// The increments per target: operator.index first, then from 1 to kMostSteps; the count as a C++
// number.
long long check_num_incr(py::handle numIncr);

// ValueError "<name> = <count> is more steps than can finish: ..." when a count of steps (an int,
// or the float of a time span over a step) is above kMostSteps.
void check_step_count(const char* name, py::handle count);

// values taken once into a list, refused when empty: ValueError "<name> must not be empty".
py::list check_values(const char* name, py::handle values);

// The same list with every item as the Python float or int OpenSees reads (convert::to_finite_number:
// TypeError or ValueError naming "every value of <name>").
py::list finite_values(const char* name, py::handle values);

// Kseries taken once into a list of numbers OpenSees reads, refused when empty or when a target is
// not a finite number (the push would take no step and report nothing but zeros).
py::list check_kseries(py::handle Kseries);

// A number handed to OpenSees (convert::to_number naming it), refused with ValueError "<name> must
// be > 0 (got <value>)" unless it is above 0 (so NaN too), then with ValueError unless it is finite.
py::object positive_number(const char* name, py::handle value);

// The same for a number of 0 or more: "<name> must be 0 or more (got <value>)".
py::object non_negative_number(const char* name, py::handle value);

// ---- ladder tables ---------------------------------------------------------------------------
// The static runners' convergence script over one quarter increment, read from their record.
ladder::Table static_ladder(const Ops& ops, const StaticChoices& s);
// The earthquake run's pass, and the single-degree-of-freedom run's pass.
ladder::Table earthquake_ladder(const Ops& ops);
ladder::Table sdof_ladder(const Ops& ops);

// ---- time stepping of the transient runs ----------------------------------------------------------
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


// ---- displacement-controlled stepping of the static push and cyclic runs --------------------
class ControlledRun {
public:
    // reactionNodes: None for no recording; otherwise a point records the control displacement and
    // −1 × the sum of the reactions of these nodes in the control degree of freedom.
    ControlledRun(const Ops& ops, const StaticChoices& s, const Control& control, py::object reactionNodes);

    // One increment of a target: (thisK × amp − Kstart) / numIncr.
    static py::object increment(py::handle thisK, py::handle amp, py::handle Kstart, py::handle numIncr);

    // One target: thisK × amp from Kstart in numIncr increments, each retried in quarters when it
    // fails. Kstart is read back from the model afterwards.
    void target(py::handle thisK, py::handle amp, py::handle numIncr, long long count);

    py::object controlDisp() const;  // nodeDisp(node, dof), afresh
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
