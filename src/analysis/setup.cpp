// The analysis-parameter setters, the gravity run and Rayleigh damping: set-ups issued on the
// caller's model, one run of load steps, one eigen analysis.
#include "analysis/analysis.h"
#include "analysis/checks.h"
#include "analysis/choices.h"
#include "common/deps/ops.h"
#include "common/deps/stdlib.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "common/shared/eigen_guard.h"
#include "common/shared/ladder.h"

namespace rv::analysis {

py::object getAnalysisParametersStatic(Arguments& c) {
    auto [IDctrlNode, IDctrlDOF, Dincr, OpenSeesPyPath] = c.args<4>();
    // Any finite increment, zero and negative ones too, as the caller gives it.
    const py::object increment = convert::to_finite_number(Dincr, "Dincr");
    const py::int_ node = convert::to_whole_number(IDctrlNode, "IDctrlNode"),
                   dof = convert::to_whole_number(IDctrlDOF, "IDctrlDOF");
    Ops ops = Ops::load(OpenSeesPyPath);
    const Control control = check_control(ops, node, dof);
    const StaticChoices s = StaticChoices::make("NormDispIncr", "KrylovNewton");
    py::dict params = s.record();
    issue_static_setup(ops, s, IntegratorAt::AfterAlgorithm,
                       py::make_tuple("DisplacementControl", control.node, control.dof, increment));
    return params;
}

py::object getAnalysisParametersDynamic(Arguments& c) {
    auto [OpenSeesPyPath] = c.args<1>();
    Ops ops = Ops::load(OpenSeesPyPath);
    const TransientChoices t = TransientChoices::earthquake();
    py::dict params = t.record();
    ops("wipeAnalysis");
    issue_transient_setup(ops, t);
    return params;
}

namespace {

// OpenSees steps every pattern on from the domain time, the new gravity pattern too: at a time t
// other than 0 (after a push, say) a Linear series ends the run at factor t + 1, not 1, and no
// command starts only the new pattern from 0 (setting the time back moves every live one). The
// run goes on as asked; the caller is told once, before anything changes.
void warn_of_domain_time(const Ops& ops) {
    const py::object t = ops.getTime();
    if (!pyops::ne(t, py::float_(0.0))) return;
    pyops::warn(PyExc_UserWarning,
                py::str("runQuickGravityAnalysis starts at domain time {0}, not 0.0: the run ends "
                        "at time {1}, so every load pattern on a Linear time series, the new one "
                        "too, ends at load factor {1}, not 1; ops.loadConst('-time', 0.0) before "
                        "the new loads are defined avoids it")
                    .format(t, t + py::int_(1)));
}

}  // namespace

py::object runQuickGravityAnalysis(Arguments& c) {
    auto [stepCount, OpenSeesPyPath] = c.args<2>();
    const py::int_ nsteps = convert::to_whole_number(stepCount, "nsteps");
    // OpenSees takes a negative count as no step at all and reports success, and 0 is no step
    // size: both refused before anything changes, 0 with the division's own error type.
    if (!pyops::gt(nsteps, py::int_(0)))
        pyops::raise(pyops::eq(nsteps, py::int_(0)) ? PyExc_ZeroDivisionError : PyExc_ValueError,
                     py::str("nsteps must be a positive integer (got {})").format(nsteps));
    check_step_count("nsteps", nsteps);
    Ops ops = Ops::load(OpenSeesPyPath);
    ops.require_element_nodes();
    warn_of_domain_time(ops);
    // Every analysis object is issued anew, over a clean slate: OpenSees refuses a static
    // integrator while a transient analysis stands, keeps a load step of 1.0 and only prints a
    // warning.
    ops("wipeAnalysis");
    ops("constraints", "Transformation");
    ops("numberer", "RCM");
    ops("system", "UmfPack");
    ops("test", "EnergyIncr", 1e-08, 6);
    ops("algorithm", "Newton");
    ops("integrator", "LoadControl", py::int_(1) / nsteps);
    ops("analysis", "Static");
    py::object ok = ladder::analyze_in_chunks(ops, convert::to_long(nsteps));
    ops("loadConst", "-time", 0.0);
    return ok;
}

py::object ApplyDamping(Arguments& c) {
    auto [xDamp, nEigenI, nEigenJ, MpropSwitch, KcurrSwitch, KcommSwitch, KinitSwitch,
          OpenSeesPyPath] = c.args<8>();
    // Refused before the eigen analysis: a NaN ratio or factor, or a number OpenSees cannot read,
    // would go into the live model's damping.
    const py::object ratio = convert::to_finite_number(xDamp, "xDamp");
    if (pyops::lt(ratio, py::int_(0)))
        pyops::raise(
            PyExc_ValueError,
            py::str("xDamp must be a damping ratio of 0 or more (got {!r})").format(ratio));
    const py::object mass = convert::to_finite_number(MpropSwitch, "MpropSwitch");
    const py::object current = convert::to_finite_number(KcurrSwitch, "KcurrSwitch");
    const py::object committed = convert::to_finite_number(KcommSwitch, "KcommSwitch");
    const py::object initial = convert::to_finite_number(KinitSwitch, "KinitSwitch");
    const py::int_ modeI = convert::to_whole_number(nEigenI, "nEigenI"),
                   modeJ = convert::to_whole_number(nEigenJ, "nEigenJ");
    if (pyops::lt(modeI, py::int_(1)))
        pyops::raise(PyExc_ValueError,
                     py::str("nEigenI must be a mode number from 1 to nEigenJ = {} (got {})")
                         .format(modeJ, modeI));
    // The pair is read from the eigenvalues of nEigenJ modes: a first mode beyond them is not
    // there.
    if (pyops::ge(modeJ, py::int_(1)) && pyops::gt(modeI, modeJ))
        pyops::raise(PyExc_IndexError,
                     py::str("nEigenI = {} is above nEigenJ = {}: the eigen analysis finds nEigenJ "
                             "modes, and the first mode of the pair must be one of them")
                         .format(modeI, modeJ));
    Ops ops = Ops::load(OpenSeesPyPath);
    const auto [modes, LambdaN] = eigenvalues(ops, "nEigenJ", modeJ, false);
    const Math math;
    const py::int_ one(1), two(2);
    const py::float_ twoF(2.0), half(0.5);
    const bool twoModes = pyops::ne(modeI, modeJ);
    py::object LambdaI = LambdaN[modeI - one];
    py::object LambdaJ = twoModes ? py::object(LambdaN[modeJ - one]) : py::object();
    // A negative eigenvalue (the model is unstable in that mode) has no frequency: refused in
    // words before rayleigh, not left to the power function's "math domain error".
    auto require_eigenvalue = [&](py::handle mode, py::handle lambda) {
        if (!pyops::lt(lambda, py::int_(0))) return;
        pyops::raise(PyExc_ValueError,
                     py::str("mode {} has the eigenvalue {!r}, below 0 (the model is unstable in "
                             "that mode): it has no frequency at which a damping ratio can be set")
                         .format(mode, lambda));
    };
    require_eigenvalue(modeI, LambdaI);
    if (twoModes) require_eigenvalue(modeJ, LambdaJ);
    py::object omegaI = math.pow(LambdaI, half);
    py::object alphaM, betaKcurr, betaKcomm, betaKinit;
    auto beta = [&](py::handle factor, py::handle denominator) {
        return factor * twoF * ratio / denominator;
    };
    // A frequency of 0 (an eigenvalue of exactly 0, which the eigen analysis lets through only
    // from the full solver) takes no damping ratio: refused before rayleigh, not divided by.
    auto require_frequency = [&](py::handle omega) {
        if (!pyops::eq(omega, py::int_(0))) return;
        pyops::raise(PyExc_ValueError,
                     py::str("mode {} has the eigenvalue {!r}, a frequency of 0, at which no "
                             "damping ratio can be set")
                         .format(modeI, LambdaI));
    };
    if (twoModes) {
        py::object omegaJ = math.pow(LambdaJ, half);
        py::object sum = omegaI + omegaJ;
        require_frequency(sum);
        alphaM = mass * ratio * (two * omegaI * omegaJ) / sum;
        betaKcurr = beta(current, sum);
        betaKcomm = beta(committed, sum);
        betaKinit = beta(initial, sum);
    } else {
        require_frequency(omegaI);
        alphaM = mass * ratio * (two * omegaI);
        betaKcurr = beta(current, omegaI);
        betaKcomm = beta(committed, omegaI);
        betaKinit = beta(initial, omegaI);
        // Each term alone gives the ratio xDamp at omegaI; with n terms on, each takes 1/n of it,
        // so the sum is xDamp again rather than n times it.
        long long n = 0;
        for (py::handle f : {mass, current, committed, initial})
            n += pyops::ne(f, py::int_(0)) ? 1 : 0;
        if (n > 1) {
            const py::int_ terms(n);
            alphaM = alphaM / terms;
            betaKcurr = betaKcurr / terms;
            betaKcomm = betaKcomm / terms;
            betaKinit = betaKinit / terms;
        }
    }
    ops("rayleigh", alphaM, betaKcurr, betaKinit, betaKcomm);
    return py::make_tuple(alphaM, betaKcurr, betaKcomm, betaKinit);
}

}  // namespace rv::analysis
