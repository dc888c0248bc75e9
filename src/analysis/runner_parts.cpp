/*
 * Builds the runners' shared pieces: the AnalysisParams records and the command sequences that set
 * up static and transient analyses from the same choice objects, the checks on user inputs made
 * before any command reaches the model, the step arithmetic of transient runs, and the
 * displacement-controlled stepping. ControlledRun keeps state across its target calls: Kstart is
 * read back from the model after each target, failCode keeps the first failure that no retry
 * cured, and xResp and yResp grow the recorded curve from (0, 0). A failed increment is retried in
 * quarters through the static ladder built from the same StaticChoices that set the analysis up.
 */
#include "analysis/runner_parts.h"

#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rv::analysis {

// ---- AnalysisParams ----------------------------------------------------------------------------

namespace {

// A new dict of the entries, in their order.
py::dict record_of(std::initializer_list<std::pair<const char*, py::handle>> entries) {
    // A Python dict keeps insertion order, so the keys come out in the order given; a repeated key
    // would keep its first position with the later value.
    py::dict d;
    for (const auto& [key, value] : entries) d[key] = value;
    return d;
}

}  // namespace

// Only the test and algorithm differ between static runners; tolerance 1e-6, 20 iterations and
// print flag 0 are fixed, and these same objects feed record(), the set-up and the ladder's
// restored commands.
StaticChoices StaticChoices::make(const char* testType, const char* algorithmType) {
    return {py::str("Transformation"), py::str("RCM"), py::str("UmfPack"), py::float_(1e-06), py::int_(20),
            py::int_(0),               py::str(testType), py::str(algorithmType), py::str("Static")};
}

py::dict StaticChoices::record() const {
    return record_of({{"constraintsTypeStatic", constraintsType}, {"numbererTypeStatic", numbererType},
                      {"systemTypeStatic", systemType}, {"TolStatic", tol}, {"maxNumIterStatic", maxNumIter},
                      {"printFlagStatic", printFlag}, {"testTypeStatic", testType},
                      {"algorithmTypeStatic", algorithmType}, {"analysisTypeStatic", analysisType}});
}

// wipeAnalysis comes first so no earlier analysis object survives; with IntegratorAt::Nowhere no
// integrator is issued and integratorArgs goes unused.
void issue_static_setup(const Ops& ops, const StaticChoices& s, IntegratorAt at, py::handle integratorArgs) {
    ops("wipeAnalysis");
    ops("constraints", s.constraintsType);
    ops("numberer", s.numbererType);
    ops("system", s.systemType);
    ops("test", s.testType, s.tol, s.maxNumIter, s.printFlag);
    if (at == IntegratorAt::AfterTest) ops.apply("integrator", integratorArgs);
    ops("algorithm", s.algorithmType);
    if (at == IntegratorAt::AfterAlgorithm) ops.apply("integrator", integratorArgs);
    ops("analysis", s.analysisType);
}

// Tolerance 1e-8, 10 iterations, print flag 0, and Newmark with gamma 0.5 and beta 0.25 are fixed
// for every transient run.
TransientChoices TransientChoices::make(const char* constraintsType, const char* numbererType, const char* systemType,
                                        const char* testType, const char* algorithmType) {
    return {py::str(constraintsType), py::str(numbererType), py::str(systemType), py::float_(1e-08), py::int_(10),
            py::int_(0),              py::str(testType),     py::str(algorithmType), py::str("Newmark"),
            py::float_(0.5),          py::float_(0.25),      py::str("Transient")};
}

py::dict TransientChoices::record() const {
    // The convergence script's counts are meant for its tests; no command is issued with them.
    const py::int_ convergeIter(2000), convergePrint(0);
    return record_of({{"constraintsTypeDynamic", constraintsType}, {"numbererTypeDynamic", numbererType},
                      {"systemTypeDynamic", systemType}, {"TolDynamic", tol}, {"maxNumIterDynamic", maxNumIter},
                      {"printFlagDynamic", printFlag}, {"testTypeDynamic", testType},
                      {"maxNumIterConvergeDynamic", convergeIter}, {"printFlagConvergeDynamic", convergePrint},
                      {"algorithmTypeDynamic", algorithmType}, {"integratorTypeDynamic", integratorType},
                      {"NewmarkGamma", gamma}, {"NewmarkBeta", beta}, {"analysisTypeDynamic", analysisType}});
}

// Unlike the static set-up, no wipeAnalysis is issued here; the integrator takes gamma and beta as
// its arguments.
void issue_transient_setup(const Ops& ops, const TransientChoices& t) {
    ops("constraints", t.constraintsType);
    ops("numberer", t.numbererType);
    ops("system", t.systemType);
    ops("test", t.testType, t.tol, t.maxNumIter, t.printFlag);
    ops("algorithm", t.algorithmType);
    ops("integrator", t.integratorType, t.gamma, t.beta);
    ops("analysis", t.analysisType);
}

// Each piece goes through str() first, so ("DONE ctrlNode:", 5, " dof: ", 1) gives "DONE
// ctrlNode:5 dof: 1".
py::str joined(std::initializer_list<py::handle> pieces) {
    py::list l;
    for (py::handle p : pieces) l.append(py::str(p));
    return py::str("").attr("join")(l);
}

// ---- checks ------------------------------------------------------------------------------------

Control check_control(const Ops& ops, py::handle node, py::handle dof) {
    // OpenSees itself only warns about a missing node or degree of freedom (or one it cannot read,
    // such as a numpy integer), sets no integrator and then runs load-controlled steps that it
    // reports as converged.
    Control c{convert::to_index(node), convert::to_index(dof)};
    // Both are made ints through operator.index before the comparisons, so a float node number is
    // refused rather than truncated.
    const long long n = convert::to_long(c.node);
    const long long d = convert::to_long(c.dof);
    bool known = false;
    for (long long tag : ops.node_tags()) known = known || tag == n;
    if (!known) pyops::raise(PyExc_ValueError, py::str("IDctrlNode {} is not a node of the model").format(c.node));
    py::object disp = ops.nodeDisp(c.node);
    // A node with several degrees of freedom reports a sequence; a single number counts as one, so
    // 3 values allow IDctrlDOF 1 to 3.
    const long long ndf = PySequence_Check(disp.ptr()) ? static_cast<long long>(py::len(disp)) : 1;
    if (d < 1 || d > ndf)
        pyops::raise(PyExc_ValueError,
                     py::str("IDctrlDOF must be from 1 to {} at node {} (got {})").format(ndf, c.node, c.dof));
    return c;
}

// Fixed nodes come first, in the model's order, then constrained nodes; the fixed set is filled
// first because the second pass asks whether a retained node is in it.
py::list supports_in(const Ops& ops, py::handle dof) {
    const long long d = convert::to_long(dof);
    auto holds = [d](const py::object& dofs) {
        const std::vector<long long> list = Ops::tag_list(dofs);
        return std::find(list.begin(), list.end(), d) != list.end();
    };
    py::list nodes;
    std::set<long long> fixed;
    for (long long node : Ops::tag_list(ops.getFixedNodes())) {
        if (!holds(ops.getFixedDOFs(py::int_(node)))) continue;
        fixed.insert(node);
        nodes.append(py::int_(node));
    }
    for (long long node : Ops::tag_list(ops.getConstrainedNodes())) {
        const py::int_ tag(node);
        for (long long retained : Ops::tag_list(ops.getRetainedNodes(tag))) {
            // Only a retained node already fixed in d counts, so a node tied to another tied node
            // is not followed further; the break adds a constrained node at most once.
            if (!fixed.count(retained) || !holds(ops.getConstrainedDOFs(tag, py::int_(retained)))) continue;
            nodes.append(tag);
            break;
        }
    }
    return nodes;
}

long long check_num_incr(py::handle numIncr) {
    const long long n = convert::to_long(pyops::index(numIncr));
    if (n <= 0) pyops::raise(PyExc_ValueError, py::str("numIncr must be a positive integer (got {})").format(numIncr));
    // The count is already known to be positive here, so only the upper bound remains, e.g. 2**31
    // is refused.
    check_step_count("numIncr", py::int_(n));
    return n;
}

void check_step_count(const char* name, py::handle count) {
    // NaN compares false and falls through to the error, as does a count above the bound.
    if (pyops::le(count, py::int_(kMostSteps))) return;
    // A quotient of times is shown as the whole steps it holds.
    const std::optional<double> v = convert::plain_number(count);
    // A finite float such as 3e9 is shown as 3000000000; infinity, NaN or a non-number is shown as
    // given, since int() would refuse it.
    const py::object steps = v && std::isfinite(*v) ? pyops::int_of(count) : py::reinterpret_borrow<py::object>(count);
    pyops::raise(PyExc_ValueError,
                 py::str("{} = {} is more steps than can finish: OpenSees counts at most {}").format(name, steps, kMostSteps));
}

py::list check_values(const char* name, py::handle values) {
    // The iterable is read once, so a generator is consumed here and the list is what every later
    // use sees.
    py::list l = pyops::new_list(values);
    if (l.empty()) pyops::raise(PyExc_ValueError, py::str("{} must not be empty").format(name));
    return l;
}

py::list finite_values(const char* name, py::handle values) {
    const std::string each = std::string("every value of ") + name;
    py::list out;
    for (py::handle v : values) out.append(convert::to_finite_number(v, each.c_str()));
    return out;
}

py::list check_kseries(py::handle Kseries) {
    py::list out;
    for (py::handle k : check_values("Kseries", Kseries)) out.append(convert::to_finite_number(k, "every target of Kseries"));
    return out;
}

namespace {

// The comparison runs before the finiteness check: NaN fails both comparisons and gets the "> 0"
// or "0 or more" message, while infinity passes and is refused by to_finite_number.
py::object number_above(const char* name, py::handle value, bool zeroTaken) {
    py::object v = convert::to_number(value, name);
    const py::int_ zero(0);
    if (zeroTaken ? !pyops::ge(v, zero) : !pyops::gt(v, zero))
        pyops::raise(PyExc_ValueError, py::str(zeroTaken ? "{} must be 0 or more (got {})" : "{} must be > 0 (got {})").format(name, v));
    return convert::to_finite_number(v, name);
}

}  // namespace

py::object positive_number(const char* name, py::handle value) { return number_above(name, value, false); }

py::object non_negative_number(const char* name, py::handle value) { return number_above(name, value, true); }

// ---- time stepping ---------------------------------------------------------------------------------

StepPlan::StepPlan(py::handle Dt, py::handle Tmax)
    : Dt_(py::reinterpret_borrow<py::object>(Dt)),
      dt_(convert::to_double(Dt)),
      tmax_(convert::to_double(Tmax)),
      tol_(1e-3 * dt_) {}

// With Dt 0.3 and span 1.0: 3.333… + 0.001 gives 3 full steps, leaving about 0.1 for one short
// step.
py::object StepPlan::full_steps(py::handle span) const {
    return pyops::int_of(span / Dt_ + py::float_(1e-3));
}

py::object StepPlan::base(double t) const {
    const double left = tmax_ - t;
    return dt_ <= left ? Dt_ : py::object(py::float_(left));
}

// ---- displacement-controlled stepping ------------------------------------------------------------

ControlledRun::ControlledRun(const Ops& ops, const StaticChoices& s, const Control& control, py::object reactionNodes)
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
    // Kept as a Python int so dK / quarterCount_ divides as Python does; the curve starts at the
    // origin.
    quarterCount_ = py::int_(table_.substeps);
    xResp.append(py::int_(0));
    yResp.append(py::int_(0));
}

void ControlledRun::set_increment(py::handle d) const { ops_("integrator", dcWord_, node_, dof_, d); }

void ControlledRun::record_point() {
    // The reactions command refreshes the nodal reactions that nodeReaction then reads.
    ops_("reactions");
    pyops::append(xResp, controlDisp());
    // What the supports push back with, so a push in + gives a positive curve.
    py::object sum;
    // With no reaction nodes, sum stays empty and 0.0 is recorded.
    for (py::handle n : reactionNodes_) {
        py::object r = ops_.nodeReaction(n, dof_);
        sum = sum ? sum + r : r;
    }
    pyops::append(yResp, sum ? -sum : py::object(py::float_(0.0)));
}

// E.g. thisK 0.5, amp 2, Kstart 0.4, numIncr 6 gives (1.0 − 0.4) / 6 = 0.1.
py::object ControlledRun::increment(py::handle thisK, py::handle amp, py::handle Kstart, py::handle numIncr) {
    return (thisK * amp - Kstart) / numIncr;
}

void ControlledRun::target(py::handle thisK, py::handle amp, py::handle numIncr, long long count) {
    // Any non-None object turns recording on, an empty list included.
    const bool recording = !reactionNodes_.is_none();
    py::object dK = increment(thisK, amp, Kstart, numIncr);
    set_increment(dK);
    for (long long i = 0; i < count; ++i) {
        // Checked before each step so Ctrl-C can stop a long target.
        pyops::check_signals();
        ok = ops_("analyze", one_);
        // Code 0 is a converged step.
        if (convert::to_long(ok) == 0) {
            if (recording) record_point();
            continue;
        }
        // The failed increment again in quarters; a quarter that fails its whole ladder leaves
        // the rest, and the full increment is in force again either way. The failed full step
        // is not repeated.
        set_increment(dK / quarterCount_);
        // Each quarter runs one ladder pass; a recovered increment records up to four points, one
        // per converged quarter.
        for (int q = 0; q < table_.substeps; ++q) {
            ladder::Outcome out = ladder::runPass(table_, step_);
            ok = out.code;
            if (out.failed) {
                // Only the first lasting failure is kept; later ones leave failCode as it is, and
                // the loop goes on with the next full increment.
                if (convert::to_long(failCode) == 0) failCode = ok;
                break;
            }
            if (recording) record_point();
        }
        set_increment(dK);
    }
    // Read from the model rather than set to thisK × amp, so a target that fell short leaves the
    // gap for the next target's increments.
    Kstart = controlDisp();
}

py::object ControlledRun::controlDisp() const { return ops_.nodeDisp(node_, dof_); }

void ControlledRun::print_closing_line() const {
    // Any nonzero failCode prints PROBLEM; the displacement is rounded to 4 decimals by Python's
    // round.
    const bool failed = convert::to_long(failCode) != 0;
    pyprint(joined({py::str(failed ? "PROBLEM ctrlNode:" : "DONE ctrlNode:"), node_, py::str(" dof: "), dof_,
                    py::str(" nodeDisp: "), builtins().round(controlDisp(), 4)}));
}

}  // namespace rv::analysis
