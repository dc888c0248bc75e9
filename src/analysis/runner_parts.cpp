#include "analysis/runner_parts.h"

#include "common/convert.h"
#include "common/interp.h"
#include "common/pyops.h"

#include <algorithm>
#include <chrono>

namespace rv::analysis {

// ---- AnalysisParams ----------------------------------------------------------------------------

StaticChoices StaticChoices::make(const char* testType, const char* algorithmType) {
    return {py::str("Transformation"), py::str("RCM"), py::str("UmfPack"), py::float_(1e-06), py::int_(20),
            py::int_(0),               py::str(testType), py::str(algorithmType), py::str("Static")};
}

py::dict StaticChoices::record() const {
    py::dict d;
    d["constraintsTypeStatic"] = constraintsType;
    d["numbererTypeStatic"] = numbererType;
    d["systemTypeStatic"] = systemType;
    d["TolStatic"] = tol;
    d["maxNumIterStatic"] = maxNumIter;
    d["printFlagStatic"] = printFlag;
    d["testTypeStatic"] = testType;
    d["algorithmTypeStatic"] = algorithmType;
    d["analysisTypeStatic"] = analysisType;
    return d;
}

void issue_static_setup(const Ops& ops, const StaticChoices& s, IntegratorAt at, py::handle integratorArgs) {
    ops("wipeAnalysis");
    ops("constraints", s.constraintsType);
    ops("numberer", s.numbererType);
    ops("system", s.systemType);
    ops("test", s.testType, s.tol, s.maxNumIter, s.printFlag);
    if (at == IntegratorAt::AfterTest) pyops::call_tuple(ops.command("integrator"), integratorArgs);
    ops("algorithm", s.algorithmType);
    if (at == IntegratorAt::AfterAlgorithm) pyops::call_tuple(ops.command("integrator"), integratorArgs);
    ops("analysis", s.analysisType);
}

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
    const long long n = convert::to_long(c.node);
    const long long d = convert::to_long(c.dof);
    bool known = false;
    for (long long tag : ops.node_tags()) known = known || tag == n;
    if (!known) pyops::raise(PyExc_ValueError, py::str("IDctrlNode {} is not a node of the model").format(c.node));
    py::object disp = ops.nodeDisp(c.node);
    const long long ndf = PySequence_Check(disp.ptr()) ? static_cast<long long>(py::len(disp)) : 1;
    if (d < 1 || d > ndf)
        pyops::raise(PyExc_ValueError,
                     py::str("IDctrlDOF must be from 1 to {} at node {} (got {})").format(ndf, c.node, c.dof));
    return c;
}

py::list supports_in(const Ops& ops, py::handle dof) {
    const py::object getFixedDOFs = ops.command("getFixedDOFs");
    py::list nodes;
    for (py::handle node : ops("getFixedNodes")) {
        py::object dofs = pyops::call(getFixedDOFs, node);
        if (PySequence_Check(dofs.ptr()) ? pyops::contains(dofs, dof) : pyops::eq(dofs, dof)) nodes.append(node);
    }
    return nodes;
}

long long check_num_incr(py::handle numIncr) {
    const long long n = convert::to_long(pyops::index(numIncr));
    if (n <= 0) pyops::raise(PyExc_ValueError, py::str("numIncr must be a positive integer (got {})").format(numIncr));
    return n;
}

py::list check_kseries(py::handle Kseries, py::handle ampFactor) {
    py::list ks = pyops::owned(PySequence_List(Kseries.ptr()));
    if (ks.empty()) throw py::value_error("Kseries must not be empty");
    convert::require_finite("ampFactor", ampFactor);
    for (py::handle k : ks) convert::require_finite("every target of Kseries", k);
    return ks;
}

void check_positive(const char* name, py::handle value) {
    if (!pyops::gt(value, py::int_(0)))
        pyops::raise(PyExc_ValueError, py::str("{} must be > 0 (got {})").format(name, value));
}

// ---- time stepping ---------------------------------------------------------------------------------

StepPlan::StepPlan(py::handle Dt, py::handle Tmax)
    : Dt_(py::reinterpret_borrow<py::object>(Dt)),
      dt_(convert::to_double(Dt)),
      tmax_(convert::to_double(Tmax)),
      tol_(1e-3 * dt_) {}

py::object StepPlan::full_steps(py::handle span) const {
    return pyops::int_of(pyops::add(pyops::true_divide(span, Dt_), py::float_(1e-3)));
}

py::object StepPlan::base(double t) const {
    const double left = tmax_ - t;
    return dt_ <= left ? Dt_ : py::object(py::float_(left));
}

py::object analyze_in_chunks(const py::object& analyze, long long n, py::handle Dt) {
    using Clock = std::chrono::steady_clock;
    constexpr auto quick = std::chrono::milliseconds(20), slow = std::chrono::milliseconds(100);
    py::object ok = py::int_(0);
    long long chunk = 1;
    for (long long done = 0; done < n;) {
        pyops::check_signals();
        const long long k = std::min(chunk, n - done);
        const auto start = Clock::now();
        ok = pyops::call(analyze, py::int_(k), Dt);
        if (convert::to_long(ok) != 0) break;
        done += k;
        const auto took = Clock::now() - start;
        if (took < quick && chunk < (1LL << 30)) chunk *= 2;
        else if (took > slow && chunk > 1) chunk /= 2;
    }
    return ok;
}

// ---- displacement-controlled stepping ------------------------------------------------------------

ControlledRun::ControlledRun(const Ops& ops, const StaticChoices& s, const Control& control, py::object reactionNodes)
    : ok(py::none()),
      failCode(py::int_(0)),
      Kstart(py::int_(0)),
      node_(control.node),
      dof_(control.dof),
      reactionNodes_(std::move(reactionNodes)),
      analyze_(ops.command("analyze")),
      integrator_(ops.command("integrator")),
      reactions_(ops.command("reactions")),
      nodeDisp_(ops.command("nodeDisp")),
      nodeReaction_(ops.command("nodeReaction")),
      dcWord_(py::str("DisplacementControl")),
      one_(py::int_(1)),
      table_(static_ladder(ops, s)),
      step_(ladder::Step::fixed(analyze_)) {
    quarterCount_ = py::int_(table_.substeps);
    xResp.append(py::int_(0));
    yResp.append(py::int_(0));
}

void ControlledRun::set_increment(py::handle d) const { pyops::call(integrator_, dcWord_, node_, dof_, d); }

void ControlledRun::record_point() {
    pyops::call(reactions_);
    pyops::append(xResp, pyops::call(nodeDisp_, node_, dof_));
    // What the supports push back with, so a push in + gives a positive curve.
    py::object sum;
    for (py::handle n : reactionNodes_) {
        py::object r = pyops::call(nodeReaction_, n, dof_);
        sum = sum ? pyops::add(sum, r) : r;
    }
    pyops::append(yResp, sum ? pyops::negative(sum) : py::object(py::float_(0.0)));
}

void ControlledRun::target(py::handle thisK, py::handle amp, py::handle numIncr, long long count) {
    const bool recording = !reactionNodes_.is_none();
    py::object dK = pyops::true_divide(pyops::subtract(pyops::multiply(thisK, amp), Kstart), numIncr);
    set_increment(dK);
    for (long long i = 0; i < count; ++i) {
        pyops::check_signals();
        ok = pyops::call(analyze_, one_);
        if (convert::to_long(ok) == 0) {
            if (recording) record_point();
            continue;
        }
        // The failed increment again in quarters; a quarter that fails its whole ladder leaves
        // the rest, and the full increment is in force again either way. The failed full step
        // is not repeated.
        set_increment(pyops::true_divide(dK, quarterCount_));
        for (int q = 0; q < table_.substeps; ++q) {
            ladder::Outcome out = ladder::runPass(table_, step_);
            ok = out.code;
            if (out.failed) {
                if (convert::to_long(failCode) == 0) failCode = ok;
                break;
            }
            if (recording) record_point();
        }
        set_increment(dK);
    }
    Kstart = pyops::call(nodeDisp_, node_, dof_);
}

py::object ControlledRun::controlDisp() const { return pyops::call(nodeDisp_, node_, dof_); }

void ControlledRun::print_closing_line() const {
    const bool failed = convert::to_long(failCode) != 0;
    pyprint(joined({py::str(failed ? "PROBLEM ctrlNode:" : "DONE ctrlNode:"), node_, py::str(" dof: "), dof_,
                    py::str(" nodeDisp: "), builtins().round(controlDisp(), 4)}));
}

}  // namespace rv::analysis
