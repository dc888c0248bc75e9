// The transient runners: the earthquake time-history run on the caller's model, and the two
// single-degree-of-freedom runs that build an oscillator of their own.
#include "analysis/analysis.h"
#include "analysis/checks.h"
#include "analysis/choices.h"
#include "analysis/ladders.h"
#include "analysis/stepping.h"
#include "common/deps/numpy.h"
#include "common/deps/ops.h"
#include "common/deps/stdlib.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/model_lock.h"
#include "common/py/pending_error.h"
#include "common/py/pyops.h"
#include "common/shared/ladder.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace rv::analysis {

namespace {

bool converged(py::handle code) { return convert::to_long(code) == 0; }

py::object round6(py::handle x) { return builtins().round(x, 6); }

// timeSeries("Path", tag, "-dt", dt, "-values", v1, ..., vN, "-factor", factor): one argument
// tuple of the numbers OpenSees reads.
py::object path_series(int tag, py::handle dt, const py::list& values, py::handle factor) {
    return py::make_tuple("Path", tag, "-dt", dt, "-values") + py::tuple(values) +
           py::make_tuple("-factor", factor);
}

// ValueError unless the analysis step fits in the run: a longer one is a mix-up of the two (the
// run would take no step of the size asked).
void check_step_fits(const char* stepName, py::handle step, const char* runName, py::handle run) {
    if (pyops::le(step, run)) return;
    pyops::raise(
        PyExc_ValueError,
        py::str("{} = {} is longer than the run, {} = {}").format(stepName, step, runName, run));
}

// The oscillator's response entries: displacement of node 2 always, time and element force on
// request, appended in the order each stage of the run reads them.
class Records {
public:
    Records(const Ops& ops, bool recordTime, bool recordForce)
        : withTime(recordTime),
          withForce(recordForce),
          ops_(ops),
          one_(py::int_(1)),
          two_(py::int_(2)),
          force_(py::str("force")) {}

    void disp() { nodeDispOut.append(pyops::item(ops_.nodeDisp(two_), 0)); }
    void time(py::handle t) {
        if (withTime) timeOut.append(t);
    }
    void force() {
        if (withForce) eleForceOut.append(pyops::item(ops_.eleResponse(one_, force_), 1));
    }

    py::list result(py::handle ok) const {
        py::list out;
        out.append(ok);
        if (withTime) out.append(timeOut);
        out.append(nodeDispOut);
        if (withForce) out.append(eleForceOut);
        return out;
    }

    const bool withTime, withForce;
    py::list timeOut, nodeDispOut, eleForceOut;

private:
    Ops ops_;
    py::object one_, two_, force_;
};

// Once a run has wiped the caller's model, every way out leaves the domain empty again: after an
// OpenSees refusal, any other error or Ctrl-C, the half-built or half-run oscillator would be what
// the caller's next call runs on. The error goes on its way.
class WipesOnFailure {
public:
    explicit WipesOnFailure(const Ops& ops) : ops_(ops), pending_(std::uncaught_exceptions()) {}
    WipesOnFailure(const WipesOnFailure&) = delete;
    WipesOnFailure& operator=(const WipesOnFailure&) = delete;
    ~WipesOnFailure() {
        if (std::uncaught_exceptions() > pending_) keeping_pending_error([&] { ops_.wipe(); });
    }

private:
    const Ops& ops_;
    int pending_;
};

}  // namespace

py::object RunEQDynamicAnalysis(Arguments& c) {
    auto [TmaxAnalysis, DtAnalysis, OpenSeesPyPath] = c.args<3>();
    const py::object Tmax = positive_number("TmaxAnalysis", TmaxAnalysis);
    const py::object Dt = positive_number("DtAnalysis", DtAnalysis);
    check_step_fits("DtAnalysis", Dt, "TmaxAnalysis", Tmax);
    check_step_count("TmaxAnalysis / DtAnalysis", Tmax / Dt);
    Ops ops = Ops::load(OpenSeesPyPath);
    ops.require_element_nodes();
    ops("wipeAnalysis");
    issue_transient_setup(ops, TransientChoices::earthquake());
    const StepPlan plan(Dt, Tmax);

    // The end time is absolute: the run covers what is left of it from the time the domain holds.
    const py::object start = ops.getTime();
    const double t0 = convert::to_double(start);
    if (t0 > convert::to_double(Tmax))
        pyops::warn(PyExc_UserWarning,
                    py::str("RunEQDynamicAnalysis: the domain time {} is already past TmaxAnalysis "
                            "= {}, so no step is run: TmaxAnalysis is an absolute time "
                            "(loadConst('-time', 0.0) or setTime sets the domain time back)")
                        .format(start, Tmax));
    const model_lock::StepLoop stepping;
    py::object ok = py::int_(0);
    if (!plan.reached(t0)) {
        py::object n = plan.full_steps(py::float_(convert::to_double(Tmax) - t0));
        ok = ladder::analyze_in_chunks(ops, convert::to_long(n), plan.Dt());
    }
    if (!converged(ok)) {
        pyprint(
            joined({py::str("failed to converge at time="), round6(ops.getTime()), py::str(" ok="),
                    ok, py::str(". will continue with convergence script to TmaxAnalysis="),
                    round6(Tmax), py::str(" ")}));
        ok = py::int_(0);
    }
    // Passes from the time reached until the end time, or until a pass fails every rung.
    const ladder::Table table = earthquake_ladder(ops);
    const ladder::Step step = ladder::Step::timed(ops);
    while (converged(ok)) {
        pyops::check_signals();
        const double t = convert::to_double(ops.getTime());
        if (plan.reached(t)) break;
        ok = ladder::run_pass(table, step, plan.base(t)).code;
    }

    py::object controlTime = ops.getTime();
    py::object percent = controlTime / Tmax * py::int_(100);
    pyprint(joined({py::str(converged(ok) ? "DONE controlTime: " : "PROBLEM controlTime: "),
                    round6(controlTime), py::str(" TmaxAnalysis:"), round6(Tmax), py::str(" ("),
                    round6(percent), py::str("%)")}));
    return py::make_tuple(controlTime, ok);
}

py::object runOpenSees_SDOF_Transient(Arguments& c) {
    auto [Mass, Omega, DampingRatio, DtAnalysis, accH, dtH, ScaleFactor, OpenSeesMaterialLabel,
          OpenSeesMaterialInput, TmaxAnalysisFactor, timeSwitch, eleForceSwitch, dampOut] =
        c.args<13>();
    // Checked before the wipe, so a refused call leaves the caller's model alone.
    const py::object mass = positive_number("Mass", Mass);
    const py::object omega = non_negative_number("Omega", Omega);
    const py::object ratio = non_negative_number("DampingRatio", DampingRatio);
    const py::object DtStep = positive_number("DtAnalysis", DtAnalysis);
    const py::list acc = finite_values("accH", check_values("accH", accH));
    const py::object dtRecord = convert::to_finite_number(dtH, "dtH");
    const py::object scale = convert::to_finite_number(ScaleFactor, "ScaleFactor");
    py::object TmaxEQ = dtRecord * py::int_(acc.size());
    py::object TmaxAnalysis =
        convert::to_finite_number(TmaxAnalysisFactor, "TmaxAnalysisFactor") * TmaxEQ;
    if (!pyops::gt(TmaxAnalysis, py::int_(0)))
        pyops::raise(PyExc_ValueError,
                     py::str("TmaxAnalysisFactor * dtH * len(accH) must be > 0 (got {})")
                         .format(TmaxAnalysis));
    check_step_fits("DtAnalysis", DtStep, "TmaxAnalysisFactor * dtH * len(accH)", TmaxAnalysis);
    const bool damp = pyops::truthy(dampOut), withTime = pyops::truthy(timeSwitch),
               withForce = pyops::truthy(eleForceSwitch);
    // The damping stage runs on for 12.56 / Omega after the end time, in steps of DtAnalysis: that
    // tail counts in both limits, as the record does.
    py::object runEnd = TmaxAnalysis;
    const char* endName = "TmaxAnalysisFactor * dtH * len(accH)";
    const char* stepsName = "TmaxAnalysisFactor * dtH * len(accH) / DtAnalysis";
    if (damp) {
        if (!pyops::gt(omega, py::int_(0)))
            pyops::raise(PyExc_ValueError,
                         py::str("Omega must be > 0 with dampOut (got {}): the damping stage "
                                 "runs for 12.56 / Omega")
                             .format(omega));
        runEnd = TmaxAnalysis + py::float_(12.56) / omega;
        endName = "TmaxAnalysisFactor * dtH * len(accH) + 12.56 / Omega";
        stepsName = "(TmaxAnalysisFactor * dtH * len(accH) + 12.56 / Omega) / DtAnalysis";
    }
    check_record_length("accH", acc.size(), "dtH", dtRecord, endName, runEnd);
    check_step_count(stepsName, runEnd / DtStep);
    convert::require_sequence(OpenSeesMaterialInput, "OpenSeesMaterialInput");
    const py::tuple material = py::make_tuple(OpenSeesMaterialLabel, 1) +
                               py::tuple(convert::opensees_values(OpenSeesMaterialInput));
    check_record_seen("accH", acc.size(), "dtH", dtRecord, "DtAnalysis", DtStep);
    Ops ops = Ops::load();
    Records rec(ops, withTime, withForce);
    const WipesOnFailure wipes(ops);
    ops.wipe();
    ops("model", "basic", "-ndm", 1, "-ndf", 1);
    ops("node", 1, 0, 0);
    ops("node", 2, 0, 0);
    ops("fix", 1, 1, 1);
    ops("mass", 2, mass);
    ops.apply("uniaxialMaterial", material);
    ops("element", "zeroLength", 1, 1, 2, "-mat", 1, "-dir", 1, "-doRayleigh", 1);
    ops("rayleigh", py::float_(2.0) * ratio * omega, 0, 0, 0);
    ops.apply("timeSeries", path_series(900, dtRecord, acc, scale));
    ops("pattern", "UniformExcitation", 900, 1, "-accel", 900);
    pyops::check_signals();  // OpenSees integrates the whole record in that command
    // The model is new: no earlier analysis to wipe.
    issue_transient_setup(
        ops, TransientChoices::make("Plain", "Plain", "Diagonal", "EnergyIncr", "Newton"));

    const py::int_ one(1);
    const StepPlan plan(DtStep, TmaxAnalysis);
    const py::object& Dt = plan.Dt();
    const ladder::Table table = sdof_ladder(ops);
    const ladder::Step step = ladder::Step::timed(ops);

    const model_lock::StepLoop stepping;
    // Main loop: full steps; a step that fails adds no entry (the model did not reach its time).
    const long long n = convert::to_long(plan.full_steps(TmaxAnalysis));
    py::object ok = py::int_(0);
    py::object thisTime = py::int_(0);
    auto mainEntry = [&](py::handle dt) {
        rec.disp();
        if (rec.withTime) {
            thisTime = thisTime + dt;
            rec.time(thisTime);
        }
        rec.force();
    };
    for (long long istep = 0; istep < n; ++istep) {
        pyops::check_signals();
        ok = ops("analyze", one, Dt);
        if (!converged(ok)) break;
        mainEntry(Dt);
    }
    if (converged(ok)) {  // what is left of the end time, as one step
        const double t = convert::to_double(ops.getTime());
        if (!plan.reached(t)) {
            py::object gap = plan.base(t);
            ok = ops("analyze", one, gap);
            if (converged(ok)) mainEntry(gap);
        }
    }

    py::object controlTime = ops.getTime();
    if (!converged(ok)) {
        ok = py::int_(0);
        while (converged(ok) && !plan.reached(convert::to_double(controlTime))) {
            pyops::check_signals();
            ok = ladder::run_pass(table, step, plan.base(convert::to_double(controlTime))).code;
            controlTime = ops.getTime();
            rec.time(controlTime);
            rec.disp();
            rec.force();
        }
    }

    // Damping stage: about two more natural periods at 99 per cent of critical damping.
    if (damp && converged(ok)) {
        TmaxAnalysis = controlTime + py::float_(12.56) / omega;
        ops("rayleigh", py::float_(1.98) * omega, 0, 0, 0);
        controlTime = ops.getTime();
        while (pyops::lt(controlTime, TmaxAnalysis) && converged(ok)) {
            pyops::check_signals();
            ok = ladder::run_pass(table, step, Dt).code;
            rec.disp();
            rec.force();
            controlTime = ops.getTime();
            rec.time(controlTime);
        }
    }

    ops.wipe();
    return rec.result(ok);
}

py::object runOpenSeesSDOF_elastic(Arguments& c) {
    auto [accValues, dt, thisT, xDamp, factor, TmaxAnalysis, recordSwitch, EnvelopeRecorderSwitch] =
        c.args<8>();
    // Checked before the wipe: an empty series, for one, would otherwise fail in OpenSees after the
    // caller's model is gone.
    const py::object step = positive_number("dt", dt);
    const py::list acc = finite_values("accValues", check_values("accValues", accValues));
    const py::object period = positive_number("thisT", thisT);
    const py::object ratio = non_negative_number("xDamp", xDamp);
    const py::object scale = convert::to_finite_number(factor, "factor");
    py::object Tmax = convert::to_finite_number(TmaxAnalysis, "TmaxAnalysis");
    const bool toTheEnd = pyops::lt(Tmax, py::int_(0));
    if (toTheEnd) Tmax = py::float_(1.1) * step * py::int_(acc.size());
    py::object DtAnalysis = py::float_(0.5) * step;
    // The smallest float halves to nothing.
    if (!pyops::gt(DtAnalysis, py::int_(0)))
        pyops::raise(PyExc_ValueError,
                     py::str("dt = {!r} is too small: the analysis steps by dt / 2, which is {!r}")
                         .format(step, DtAnalysis));
    // Whole steps only, so entry k stays at k x DtAnalysis; float noise such as
    // 0.29 / 0.01 = 28.999999999999996 does not drop one. A quotient too large for a float (an
    // infinity) is refused as the count it stands for.
    py::object steps = Tmax / DtAnalysis + py::float_(1e-3);
    if (pyops::eq(steps, py::float_(Py_HUGE_VAL)))
        check_step_count("TmaxAnalysis / (dt / 2)", steps);
    py::object Nsteps = pyops::int_of(steps);
    check_step_count("TmaxAnalysis / (dt / 2)", Nsteps);
    const long long n = convert::to_long(Nsteps);
    check_record_length("accValues", acc.size(), "dt", step,
                        toTheEnd ? "TmaxAnalysis (1.1 x the record when negative)" : "TmaxAnalysis",
                        Tmax);
    check_record_seen("accValues", acc.size(), "dt", step, "dt / 2", DtAnalysis);

    const bool values = pyops::eq(recordSwitch, py::str("valueList"));
    const bool files = !values && !pyops::eq(recordSwitch, py::str(""));
    const bool envelope = files && !pyops::eq(EnvelopeRecorderSwitch, py::str(""));
    // The file names read (a PathLike's __fspath__ is the caller's code) before the interface is
    // taken.
    const py::object recordName =
        files ? py::object(writable_file(recordSwitch, "recordSwitch")) : py::none();
    const py::object envelopeName =
        envelope ? py::object(writable_file(EnvelopeRecorderSwitch, "EnvelopeRecorderSwitch"))
                 : py::none();
    Ops ops = Ops::load();
    const py::object recordFile =
        files ? py::object(ops.file_name(recordName, "recordSwitch")) : py::none();
    const py::object envelopeFile =
        envelope ? py::object(ops.file_name(envelopeName, "EnvelopeRecorderSwitch")) : py::none();

    const Math math;
    const WipesOnFailure wipes(ops);
    ops.wipe();
    ops("model", "basic", "-ndm", 1, "-ndf", 1);
    const py::int_ thisMass(1), two(2);
    py::object wn = two * math.pi() / period;
    py::object K = wn * wn * thisMass;
    ops("node", 1, 0);
    ops("node", 2, 0);
    ops("fix", 1, 1);
    ops("mass", 2, thisMass);
    ops("uniaxialMaterial", "Elastic", 1, K);
    ops("element", "zeroLength", 1, 1, 2, "-mat", 1, "-dir", 1, "-doRayleigh", 1);
    py::object alphaM = two * ratio * wn;
    ops("rayleigh", alphaM, 0, 0, 0);
    ops.apply("timeSeries", path_series(1, step, acc, scale));
    ops("pattern", "UniformExcitation", 1, 1, "-accel", 1);
    pyops::check_signals();  // OpenSees integrates the whole record in that command
    ops("wipeAnalysis");
    issue_transient_setup(
        ops, TransientChoices::make("Plain", "RCM", "Diagonal", "RelativeEnergyIncr", "Newton"));

    if (values) {
        const model_lock::StepLoop stepping;
        const py::int_ one(1);
        std::vector<double> history(1, 0.0);
        history.reserve(static_cast<std::size_t>(std::min(n, 1LL << 20)) + 1);
        py::object ok = py::int_(0);
        for (long long i = 0; i < n; ++i) {
            pyops::check_signals();
            py::object code = ops("analyze", one, DtAnalysis);
            if (converged(ok) && !converged(code))
                ok = code;  // the first failure is the one reported
            history.push_back(convert::to_double(ops.nodeDisp(two, one)));
        }
        return py::make_tuple(ok, Numpy().array_of(history));
    }
    if (files) {
        ops("recorder", "Node", "-file", recordFile, "-time", "-dT", DtAnalysis, "-node", 2, "-dof",
            1, "disp");
        if (envelope)
            ops("recorder", "EnvelopeNode", "-file", envelopeFile, "-time", "-dT", DtAnalysis,
                "-node", 2, "-dof", 1, "disp");
        ops("record");
    }
    return ladder::analyze_in_chunks(ops, n, DtAnalysis);
}

}  // namespace rv::analysis
