/*
 * Carries out the stepping declared in the header. StepPlan turns Dt and Tmax into whole steps
 * plus one closing partial step. ControlledRun drives displacement-controlled static analysis one
 * target at a time: it sets the integrator increment, analyzes single steps, and retries a failed
 * step in substeps taken from static_ladder's table. When reaction nodes were given, it records a
 * point after each successful step. Kstart carries the reached displacement into the next target.
 */
#include "analysis/stepping.h"

#include "analysis/ladders.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/model_lock.h"
#include "common/py/pyops.h"

namespace rv::analysis {

py::str joined(std::initializer_list<py::handle> pieces) {
    py::list l;
    for (py::handle p : pieces) l.append(py::str(p));
    return py::str("").attr("join")(l);
}

StepPlan::StepPlan(py::handle Dt, py::handle Tmax)
    : Dt_(py::reinterpret_borrow<py::object>(Dt)),
      dt_(convert::to_double(Dt)),
      tmax_(convert::to_double(Tmax)),
      tol_(1e-3 * dt_) {}

py::object StepPlan::full_steps(py::handle span) const {
    // Adding 1e-3 before truncation absorbs float noise: span 2.9 with Dt 0.1 gives
    // 28.999999999999996, plus 1e-3 gives 29.000999, so int() yields 29.
    return pyops::int_of(span / Dt_ + py::float_(1e-3));
}

py::object StepPlan::base(double t) const {
    const double left = tmax_ - t;
    // The caller's own Dt object is returned when a full step fits, else the gap as a float: Dt
    // 0.1, Tmax 1.0 and t 0.95 give 0.05.
    return dt_ <= left ? Dt_ : py::object(py::float_(left));
}

ControlledRun::ControlledRun(const Ops& ops, const StaticChoices& s, const Control& control,
                             py::object reactionNodes)
    : ok(py::none()),
      failCode(py::int_(0)),
      Kstart(py::int_(0)),
      ops_(ops),
      node_(control.node),
      dof_(control.dof),
      reactionNodes_(std::move(reactionNodes)),
      dcWord_(py::str("DisplacementControl")),
      one_(py::int_(1)),
      table_(static_ladder(ops, s)),
      step_(ladder::Step::fixed(ops)) {
    // The divisor of a failed increment, as a Python int, taken from the table's substep count.
    quarterCount_ = py::int_(table_.substeps);
    xResp.append(py::int_(0));
    yResp.append(py::int_(0));
}

void ControlledRun::set_increment(py::handle d) const {
    ops_("integrator", dcWord_, node_, dof_, d);
}

void ControlledRun::record_point() {
    // Reactions are formed first, so nodeReaction reads this step's values.
    ops_("reactions");
    xResp.append(control_disp());
    // What the supports push back with, so a push in + gives a positive curve.
    py::object sum;
    for (py::handle n : pyops::read_items(reactionNodes_)) {
        py::object r = ops_.nodeReaction(n, dof_);
        sum = sum ? sum + r : r;
    }
    // With no nodes to sum, the point records 0.0.
    yResp.append(sum ? -sum : py::object(py::float_(0.0)));
}

py::object ControlledRun::increment(py::handle thisK, py::handle amp, py::handle Kstart,
                                    py::handle numIncr) {
    // For example, thisK 2, amp 0.5, Kstart 0.2 and numIncr 4 give (1.0 − 0.2) / 4 = 0.2.
    return (thisK * amp - Kstart) / numIncr;
}

void ControlledRun::target(py::handle thisK, py::handle amp, py::handle numIncr, long long count) {
    const model_lock::StepLoop stepping;
    const bool recording = !reactionNodes_.is_none();
    py::object dK = increment(thisK, amp, Kstart, numIncr);
    set_increment(dK);
    for (long long i = 0; i < count; ++i) {
        pyops::check_signals();
        ok = ops_("analyze", one_);
        if (convert::to_long(ok) == 0) {
            if (recording) record_point();
            continue;
        }
        // The failed increment again in quarters; a quarter that fails its whole ladder leaves
        // the rest, and the full increment is in force again either way. The failed full step
        // is not repeated.
        set_increment(dK / quarterCount_);
        for (int q = 0; q < table_.substeps; ++q) {
            ladder::Outcome out = ladder::run_pass(table_, step_);
            ok = out.code;
            if (out.failed) {
                // Only the first lasting failure is kept; later ones leave failCode as it is.
                if (convert::to_long(failCode) == 0) failCode = ok;
                break;
            }
            if (recording) record_point();
        }
        // The full increment is restored, so the next step again moves by dK.
        set_increment(dK);
    }
    // Kstart is read back from the model rather than set to thisK × amp, so after a failed target
    // the next increment starts from where the node really stands.
    Kstart = control_disp();
    pyops::check_signals();  // the last step's, before the run goes on to its peaks or its end
}

py::object ControlledRun::control_disp() const { return ops_.nodeDisp(node_, dof_); }

void ControlledRun::print_closing_line() const {
    const bool failed = convert::to_long(failCode) != 0;
    pyprint(
        joined({py::str(failed ? "PROBLEM ctrlNode:" : "DONE ctrlNode:"), node_, py::str(" dof: "),
                dof_, py::str(" nodeDisp: "), builtins().round(control_disp(), 4)}));
}

}  // namespace rv::analysis
