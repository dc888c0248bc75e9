"""Transient analysis runners and the ground-motion record reader: the earthquake run, the two
single-degree-of-freedom runs and ReadSMDFileToList. Responses on the real OpenSees against a
Newmark (average acceleration) reference and closed forms; stepping and ladders on the fake."""

import gc
import math
import os
import warnings

import numpy as np
import pytest

from analysis_fixtures import commands
from conftest import TESTS
from shared_fixtures import CTRL_C_WITHIN

OMEGA = 2 * math.pi
K = OMEGA**2  # unit mass, period 1
# to 3 s
PULSE = [0.3 * math.sin(2 * math.pi * k * 0.01 / 0.7) if k <= 70 else 0.0 for k in range(301)]


def newmark(values, dt_record, dt, nsteps, c, k=K, m=1.0, factor=1.0):
    """Displacements after each step of average-acceleration Newmark from rest (a = 0)."""
    times = np.arange(len(values)) * dt_record
    u = v = a = t = 0.0
    keff = k + 2 * c / dt + 4 * m / dt**2
    out = []
    for _ in range(nsteps):
        t += dt
        p = -m * factor * float(np.interp(t, times, values, right=0.0))
        u1 = (p + m * (4 / dt**2 * u + 4 / dt * v + a) + c * (2 / dt * u + v)) / keff
        v, a, u = 2 / dt * (u1 - u) - v, 4 / dt**2 * (u1 - u) - 4 / dt * v - a, u1
        out.append(u)
    return np.array(out)


def close_to(got, expected, scale):
    return np.max(np.abs(np.asarray(got) - np.asarray(expected))) <= scale


# ---- earthquake run ---------------------------------------------------------------------------


@pytest.fixture
def damped_oscillator(ops):
    """A unit-mass oscillator of period 1 with 5 % mass-proportional damping under the pulse."""
    build_damped_oscillator(ops)
    return ops


def build_damped_oscillator(ops):
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.node(1, 0.0)
    ops.node(2, 0.0)
    ops.fix(1, 1)
    ops.mass(2, 1.0)
    ops.uniaxialMaterial("Elastic", 1, K)
    ops.element("zeroLength", 1, 1, 2, "-mat", 1, "-dir", 1, "-doRayleigh", 1)
    ops.rayleigh(0.2 * math.pi, 0, 0, 0)
    ops.timeSeries("Path", 7, "-dt", 0.01, "-values", *PULSE)
    ops.pattern("UniformExcitation", 7, 1, "-accel", 7)


def test_earthquake_run_matches_newmark_and_ends_at_its_end_time(rv, damped_oscillator, capsys):
    ops = damped_oscillator
    reference = newmark(PULSE, 0.01, 0.01, 300, c=0.2 * math.pi)
    peak = np.max(np.abs(reference))
    t, ok = rv.RunEQDynamicAnalysis(2.0, 0.01)
    assert ok == 0 and t == pytest.approx(2.0, abs=1e-12)
    assert abs(ops.nodeDisp(2, 1) - reference[199]) <= 1e-8 * peak
    assert capsys.readouterr().out == "DONE controlTime: 2.0 TmaxAnalysis:2.0 (100.0%)\n"
    # The end time is absolute: from 2.0 the run goes on to 3.0 only.
    t, ok = rv.RunEQDynamicAnalysis(3.0, 0.01)
    assert ok == 0 and t == pytest.approx(3.0, abs=1e-12)
    assert abs(ops.nodeDisp(2, 1) - reference[299]) <= 1e-8 * peak


def newmark_state(ops):
    return ops.getTime(), ops.nodeDisp(2), ops.nodeVel(2), ops.nodeAccel(2)


def setup_as_the_run_does(ops):
    ops.wipeAnalysis()
    for command, *args in [
        ("constraints", "Transformation"),
        ("numberer", "RCM"),
        ("system", "UmfPack"),
        ("test", "EnergyIncr", 1e-8, 10, 0),
        ("algorithm", "ModifiedNewton"),
        ("integrator", "Newmark", 0.5, 0.25),
        ("analysis", "Transient"),
    ]:
        getattr(ops, command)(*args)


def test_first_pass_in_calls_is_one_analyze_call(rv, ops, damped_oscillator, capsys):
    # The first pass is cut into calls so that Ctrl-C is heard; the state is bit for bit that of one
    # call.
    rv.RunEQDynamicAnalysis(2.0, 0.01)
    chunked = newmark_state(ops)
    ops.wipe()
    build_damped_oscillator(ops)
    setup_as_the_run_does(ops)
    assert ops.analyze(200, 0.01) == 0
    assert chunked == newmark_state(ops)


def yielding_rig(ops):
    """A stiff elastic-perfectly-plastic oscillator whose fourth step of 0.01 fails under
    ModifiedNewton."""
    ops.wipe()
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.node(1, 0.0)
    ops.node(2, 0.0)
    ops.fix(1, 1)
    ops.mass(2, 1.0)
    ops.uniaxialMaterial("ElasticPP", 1, 1.0e6, 1.0e-4)
    ops.element("zeroLength", 1, 1, 2, "-mat", 1, "-dir", 1)
    ops.timeSeries("Path", 7, "-dt", 0.01, "-values", *PULSE, "-factor", 1000.0)
    ops.pattern("UniformExcitation", 7, 1, "-accel", 7)


def test_first_pass_in_calls_fails_where_one_call_fails(rv, ops, capsys):
    yielding_rig(ops)
    setup_as_the_run_does(ops)
    code = ops.analyze(200, 0.01)
    failed_at = ops.getTime()
    assert code < 0 and failed_at == pytest.approx(0.03, abs=1e-12)
    yielding_rig(ops)
    rv.RunEQDynamicAnalysis(2.0, 0.01)
    first = capsys.readouterr().out.splitlines()[0]
    assert first == (
        f"failed to converge at time={round(failed_at, 6)} ok={code}. "
        "will continue with convergence script to TmaxAnalysis=2.0 "
    )


def test_first_pass_is_cut_into_calls_of_its_steps(rv, runner_fake, capsys):
    rv.RunEQDynamicAnalysis(1000, 0.01, runner_fake.path)
    assert first_pass_and_script(runner_fake) == ((100000, 0.01), [])
    assert len(steps(runner_fake)) > 1
    assert runner_fake.t == pytest.approx(1000.0, abs=1e-6)


def test_ctrl_c_stops_the_first_pass(run_python):
    # Ctrl-C from another thread of the child, 0.5 s into the run: the time from the signal to the
    # KeyboardInterrupt is taken in the child, which the timeout ends should the run go on.
    done = run_python(
        f"""
        import sys, time
        sys.path.insert(0, {TESTS!r})
        from shared_fixtures import CTRL_C_WITHIN, ctrl_c_after
        import RirevaziroVa as rv, openseespy.opensees as ops
        ops.model("basic", "-ndm", 1, "-ndf", 1)
        ops.node(1, 0.0); ops.node(2, 0.0); ops.fix(1, 1); ops.mass(2, 1.0)
        ops.uniaxialMaterial("Elastic", 1, 39.48)
        ops.element("zeroLength", 1, 1, 2, "-mat", 1, "-dir", 1)
        ops.timeSeries("Path", 1, "-dt", 0.01, "-values", 0.0, 0.1, 0.0)
        ops.pattern("UniformExcitation", 1, 1, "-accel", 1)
        sent = ctrl_c_after(0.5)
        try:
            rv.RunEQDynamicAnalysis(2e5, 0.01)  # 20 million steps: a minute
            print("ran to the end", flush=True)
        except KeyboardInterrupt:
            print("interrupted", ops.getTime() < 2e5, time.monotonic() - sent[0] < CTRL_C_WITHIN)
        """,
        timeout=60,
    )
    assert done.stdout.split() == ["interrupted", "True", "True"], done.stderr[-2000:]


EQ_SETUP = [
    ("getNodeTags", ()),
    ("getEleTags", ()),  # every element's nodes in the domain
    ("wipeAnalysis", ()),
    ("constraints", ("Transformation",)),
    ("numberer", ("RCM",)),
    ("system", ("UmfPack",)),
    ("test", ("EnergyIncr", 1e-8, 10, 0)),
    ("algorithm", ("ModifiedNewton",)),
    ("integrator", ("Newmark", 0.5, 0.25)),
    ("analysis", ("Transient",)),
]


def steps(fake):
    return [args for name, args in commands(fake) if name == "analyze"]


def first_pass_and_script(fake):
    """The earthquake run's steps: its first pass, however it was cut into calls, as one (count,
    dt), or None when it had none; then every analyze call of the convergence script."""
    log = commands(fake, "analyze", "getTime")
    chunks = []
    for name, args in log[1:]:  # after the start time
        if name != "analyze":
            break
        chunks.append(args)
    script = [args for name, args in log[1 + len(chunks) :] if name == "analyze"]
    if not chunks:
        return None, script
    assert len({dt for _, dt in chunks}) == 1 and all(n >= 1 for n, _ in chunks)
    return (sum(n for n, _ in chunks), chunks[0][1]), script


def test_earthquake_failure_line_carries_the_code(rv, runner_fake, capsys):
    runner_fake.codes[:] = [0, 0, -3]  # the one-shot run fails at its third step
    assert rv.RunEQDynamicAnalysis(1, 0.25, runner_fake.path) == (1.0, 0)
    assert commands(runner_fake)[: len(EQ_SETUP)] == EQ_SETUP
    assert [type(a) for a in commands(runner_fake, "test")[0][1]] == [str, float, int, int]
    assert first_pass_and_script(runner_fake)[1] == [(1, 0.25), (1, 0.25)]
    assert capsys.readouterr().out == (
        "failed to converge at time=0.5 ok=-3. will continue with convergence script to "
        "TmaxAnalysis=1 \nDONE controlTime: 1.0 TmaxAnalysis:1 (100.0%)\n"
    )


def test_earthquake_pass_with_a_smaller_step_then_the_gap(rv, runner_fake, capsys):
    runner_fake.codes[:] = [0, 0, -3, -1, 0]
    assert rv.RunEQDynamicAnalysis(1, 0.25, runner_fake.path) == (1.0, 0)
    assert first_pass_and_script(runner_fake)[1] == [(1, 0.25), (1, 0.125), (1, 0.25), (1, 0.125)]


def test_earthquake_pass_failing_every_rung(rv, runner_fake, capsys):
    runner_fake.codes[:] = [0, 0, -1, -2, -3, -4, -5, -6, -7, -8, -9]
    assert rv.RunEQDynamicAnalysis(1, 0.25, runner_fake.path) == (0.5, -9)
    log = commands(runner_fake, "analyze", "test", "algorithm", "getTime")
    after_first_pass = [i for i, (name, _) in enumerate(log) if name == "getTime"][1]
    assert [entry for entry in log[after_first_pass:] if entry[0] != "getTime"] == [
        ("analyze", (1, 0.25)),
        ("analyze", (1, 0.125)),
        ("analyze", (1, 0.0625)),
        ("analyze", (1, 0.03125)),
        ("analyze", (1, 0.0025)),
        ("test", ("NormDispIncr", 1e-8, 1000, 0)),
        ("algorithm", ("Newton", "-initial")),
        ("analyze", (1, 0.25)),
        ("test", ("EnergyIncr", 1e-8, 10, 0)),
        ("algorithm", ("ModifiedNewton",)),
        ("algorithm", ("Broyden", 8)),
        ("analyze", (1, 0.25)),
        ("algorithm", ("ModifiedNewton",)),
        ("algorithm", ("NewtonLineSearch", 0.8)),
        ("analyze", (1, 0.25)),
        ("algorithm", ("ModifiedNewton",)),
    ]
    out = capsys.readouterr().out.splitlines()
    assert out == [
        "failed to converge at time=0.5 ok=-1. will "
        "continue with convergence script to TmaxAnalysis=1 ",
        "PROBLEM controlTime: 0.5 TmaxAnalysis:1 (50.0%)",
    ]


@pytest.mark.parametrize(
    "tmax, dt, start, first_pass, script, line",
    [
        (
            10,
            0.03,
            0.0,
            (333, 0.03),
            [(1, pytest.approx(0.01, abs=1e-9))],
            "DONE controlTime: 10.0 TmaxAnalysis:10 (100.0%)",
        ),
        (10, 0.01, 12.0, None, [], "DONE controlTime: 12.0 TmaxAnalysis:10 (120.0%)"),
        (10, 0.5, 4.0, (12, 0.5), [], "DONE controlTime: 10.0 TmaxAnalysis:10 (100.0%)"),
    ],
)
def test_earthquake_step_plan(rv, runner_fake, capsys, tmax, dt, start, first_pass, script, line):
    runner_fake.t = start
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        t, ok = rv.RunEQDynamicAnalysis(tmax, dt, runner_fake.path)
    # A run that starts past its end time runs nothing, and says so.
    assert [str(w.message) for w in caught] == (
        [
            f"RunEQDynamicAnalysis: the domain time {start} is already past "
            f"TmaxAnalysis = {tmax}, so no step is run: TmaxAnalysis is an absolute "
            "time (loadConst('-time', 0.0) or setTime sets the domain time back)"
        ]
        if start > tmax
        else []
    )
    assert ok == 0
    assert first_pass_and_script(runner_fake) == (first_pass, script)
    assert capsys.readouterr().out == line + "\n"


@pytest.mark.parametrize(
    "tmax, dt, error",
    [
        (0, 0.01, r"TmaxAnalysis must be > 0 \(got 0\)"),
        (-1, 0.01, r"TmaxAnalysis must be > 0 \(got -1\)"),
        (float("nan"), 0.01, r"TmaxAnalysis must be > 0 \(got nan\)"),
        (10, 0, r"DtAnalysis must be > 0 \(got 0\)"),
        (10, -0.01, r"DtAnalysis must be > 0 \(got -0.01\)"),
        # A step longer than the whole run is a mix-up of the two: it took one step of 0.005
        # and said DONE.
        (0.005, 0.01, r"DtAnalysis = 0.01 is longer than the run, TmaxAnalysis = 0.005"),
        # once an OverflowError
        (float("inf"), 0.01, r"TmaxAnalysis must be a finite number \(got inf\)"),
        # once (0.0, 0) and DONE
        (1.0, float("inf"), r"DtAnalysis must be a finite number \(got inf\)"),
        (
            1e12,
            1e-3,
            r"TmaxAnalysis / DtAnalysis = 1000000000000000 is more "
            r"steps than can finish: OpenSees counts at most 2147483647",
        ),
    ],
)
def test_earthquake_refuses_bad_times_before_any_command(rv, runner_fake, tmax, dt, error):
    with pytest.raises(ValueError, match=error):
        rv.RunEQDynamicAnalysis(tmax, dt, runner_fake.path)
    assert commands(runner_fake) == []


# ---- single-degree-of-freedom transient run ------------------------------------------------------


def test_sdof_step_response_peaks_at_twice_the_static(rv, ops):
    ok, disp = rv.runOpenSees_SDOF_Transient(
        1.0, OMEGA, 0.0, 0.005, [1.0] * 2000, 0.01, 1.0, "Elastic", [K]
    )
    assert ok == 0 and len(disp) == 4000
    assert min(disp) == pytest.approx(-2 / K, rel=1e-3)
    assert ops.getNodeTags() == []


def test_sdof_pulse_matches_newmark(rv, ops):
    ok, time, disp, force = rv.runOpenSees_SDOF_Transient(
        1.0,
        OMEGA,
        0.05,
        0.005,
        PULSE,
        0.01,
        1.0,
        "Elastic",
        [K],
        timeSwitch=True,
        eleForceSwitch=True,
    )
    reference = newmark(PULSE, 0.01, 0.005, len(disp), c=0.1 * OMEGA)
    peak = np.max(np.abs(reference))
    assert ok == 0 and len(time) == len(disp) == len(force) == 602
    assert time[0] == 0.005
    assert close_to(disp, reference, 1e-8 * peak)
    assert force == pytest.approx([K * u for u in disp], rel=1e-9, abs=1e-15)

    ok, time, disp = rv.runOpenSees_SDOF_Transient(
        1.0, OMEGA, 0.05, 0.005, PULSE, 0.01, 1.0, "Elastic", [K], timeSwitch=True, dampOut=True
    )
    assert ok == 0 and time[-1] >= 3.01 + 12.56 / OMEGA
    assert abs(disp[-1]) < 1e-3 * peak


@pytest.mark.parametrize(
    "values, dt_record, dt, factor, count, last_time",
    [
        (29, 0.01, 0.01, 1.0, 29, 0.29),
        (10, 0.01, 0.003, 1.0, 34, 0.1),
        (1000, 0.01, 0.01, 1.5, 1500, 15.0),
    ],
)
def test_sdof_runs_to_its_end_time(rv, ops, values, dt_record, dt, factor, count, last_time):
    ok, time, disp = rv.runOpenSees_SDOF_Transient(
        1.0, OMEGA, 0.05, dt, [0.1] * values, dt_record, 1.0, "Elastic", [K], factor, True
    )
    assert ok == 0 and len(disp) == len(time) == count
    assert time[-1] == pytest.approx(last_time, abs=1e-12)


@pytest.mark.parametrize(
    "args, error",
    [
        (dict(DtAnalysis=0), r"DtAnalysis must be > 0 \(got 0\)"),
        (dict(DtAnalysis=-0.005), r"DtAnalysis must be > 0 \(got -0.005\)"),
        (dict(dtH=0), r"TmaxAnalysisFactor \* dtH \* len\(accH\) must be > 0 \(got 0.0\)"),
        (dict(TmaxAnalysisFactor=0), r"must be > 0 \(got 0.0\)"),
        (dict(accH=[]), "accH must not be empty"),
        # Each of these ran, and returned ok 0.
        (dict(DtAnalysis=math.inf), r"DtAnalysis must be a finite number \(got inf\)"),
        (dict(Mass=0.0), r"Mass must be > 0 \(got 0.0\)"),
        (dict(Mass=-1.0), r"Mass must be > 0 \(got -1.0\)"),
        (dict(DampingRatio=-0.05), r"DampingRatio must be 0 or more \(got -0.05\)"),
        (dict(Omega=-OMEGA), r"Omega must be 0 or more"),
        (
            dict(ScaleFactor=-math.inf),
            r"ScaleFactor must be a finite number \(got -inf\)",
        ),  # ran as 1
        (dict(accH=[0.1, math.nan]), r"every value of accH must be a finite number \(got nan\)"),
        (
            dict(DtAnalysis=0.5),
            r"DtAnalysis = 0.5 is longer than the run, "
            r"TmaxAnalysisFactor \* dtH \* len\(accH\) = 0.1",
        ),
        (
            dict(DtAnalysis=1e-11),
            r"TmaxAnalysisFactor \* dtH \* len\(accH\) / DtAnalysis = 10000000000 "
            r"is more steps than can finish: OpenSees counts at most 2147483647",
        ),
        # The damping stage's 12.56 / Omega after the end time: a bare ZeroDivisionError; 2,512,007
        # steps (about 45 s here; at a step of 5e-6 too many to count, refused); a run Ctrl-C alone
        # ended.
        (
            dict(Omega=0.0, dampOut=True),
            r"Omega must be > 0 with dampOut \(got 0.0\): the damping stage runs for 12.56 / Omega",
        ),
        (
            dict(Omega=1e-3, DtAnalysis=5e-6, dampOut=True),
            r"\(TmaxAnalysisFactor \* dtH \* len\(accH\) \+ 12.56 / Omega\) / DtAnalysis = "
            r"2512020000 is more steps than can finish",
        ),
        (
            dict(Omega=1e-300, dampOut=True),
            r"accH holds 10 values at dtH = 0.01, run to TmaxAnalysisFactor \* dtH \* len\(accH\) "
            r"\+ 12.56 / Omega = 1.256e\+301 s: longer than the 100000 s",
        ),
    ],
)
def test_sdof_refuses_bad_input_before_the_wipe(rv, ops, args, error):
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.node(7, 0.0)
    call = (
        dict(
            Mass=1.0,
            Omega=OMEGA,
            DampingRatio=0.05,
            DtAnalysis=0.005,
            accH=[0.1] * 10,
            dtH=0.01,
            ScaleFactor=1.0,
            OpenSeesMaterialLabel="Elastic",
            OpenSeesMaterialInput=[K],
        )
        | args
    )
    with pytest.raises(ValueError, match=error):
        rv.runOpenSees_SDOF_Transient(**call)
    assert ops.getNodeTags() == [7]


def sdof_fake(rv, n=5, **kw):
    return rv.runOpenSees_SDOF_Transient(
        1.0, OMEGA, 0.05, 0.01, [0.1] * n, 0.01, 1.0, "Elastic", [K], **kw
    )


def test_sdof_build_stream(rv, transient_fake):
    rv.runOpenSees_SDOF_Transient(
        2.0, 3.0, 0.05, 0.01, [0.1, 0.2, 0.3], 0.01, 1.5, "Steel01", (10.0, 100.0, 0.02)
    )
    assert commands(transient_fake)[:17] == [
        ("wipe", ()),
        ("model", ("basic", "-ndm", 1, "-ndf", 1)),
        ("node", (1, 0, 0)),
        ("node", (2, 0, 0)),
        ("fix", (1, 1, 1)),
        ("mass", (2, 2.0)),
        ("uniaxialMaterial", ("Steel01", 1, 10.0, 100.0, 0.02)),
        ("element", ("zeroLength", 1, 1, 2, "-mat", 1, "-dir", 1, "-doRayleigh", 1)),
        ("rayleigh", (2.0 * 0.05 * 3.0, 0, 0, 0)),
        ("timeSeries", ("Path", 900, "-dt", 0.01, "-values", 0.1, 0.2, 0.3, "-factor", 1.5)),
        ("pattern", ("UniformExcitation", 900, 1, "-accel", 900)),
        ("constraints", ("Plain",)),
        ("numberer", ("Plain",)),
        ("system", ("Diagonal",)),
        ("test", ("EnergyIncr", 1e-8, 10, 0)),
        ("algorithm", ("Newton",)),
        ("integrator", ("Newmark", 0.5, 0.25)),
    ]
    assert commands(transient_fake)[-1] == ("wipe", ())


def test_sdof_failed_main_step_adds_no_entry(rv, transient_fake):
    transient_fake.codes[:] = [0, 0, -1]
    ok, time, disp = sdof_fake(rv, timeSwitch=True)
    assert ok == 0
    assert time == pytest.approx([0.01, 0.02, 0.03, 0.04, 0.05], abs=1e-12)
    assert disp == pytest.approx(time, abs=1e-12)  # the fake's node sits at the time reached


def test_sdof_reduced_step_records_the_time_reached(rv, transient_fake):
    transient_fake.codes[:] = [0, 0, -1, -1, 0]
    ok, time, disp, force = sdof_fake(rv, timeSwitch=True, eleForceSwitch=True)
    assert ok == 0 and time[2] == pytest.approx(0.025, abs=1e-12)
    log = commands(transient_fake)
    half = log.index(("analyze", (1, 0.005)))
    assert log[half + 1 : half + 4] == [
        ("getTime", ()),
        ("nodeDisp", (2,)),
        ("eleResponse", (1, "force")),
    ]


def test_sdof_pass_failing_every_rung(rv, transient_fake):
    transient_fake.codes[:] = [0, -1, -2, -3, -4, -5, -6, -7, -8]
    ok, disp = sdof_fake(rv, dampOut=True)
    # the failed pass is recorded
    assert ok == -8 and disp == pytest.approx([0.01, 0.01], abs=1e-12)
    log = commands(transient_fake)
    first = log.index(("analyze", (1, 0.005))) - 1
    assert log[first:] == [
        ("analyze", (1, 0.01)),
        ("analyze", (1, 0.005)),
        ("analyze", (1, 0.0025)),
        ("analyze", (1, 0.001)),
        ("test", ("RelativeEnergyIncr", 1e-8, 1000, 0)),
        ("algorithm", ("Newton", "-initial")),
        ("analyze", (1, 0.01)),
        ("test", ("EnergyIncr", 1e-8, 10, 0)),
        ("algorithm", ("Newton",)),
        ("algorithm", ("Broyden", 8)),
        ("analyze", (1, 0.01)),
        ("algorithm", ("Newton",)),
        ("algorithm", ("NewtonLineSearch", 0.8)),
        ("analyze", (1, 0.01)),
        ("algorithm", ("Newton",)),
        ("getTime", ()),
        ("nodeDisp", (2,)),
        ("wipe", ()),
    ]  # no damping stage after a failed run


def test_sdof_damping_stage(rv, transient_fake):
    ok, time, disp, force = sdof_fake(rv, n=3, timeSwitch=True, eleForceSwitch=True, dampOut=True)
    assert ok == 0
    log = commands(transient_fake)
    stage = log.index(("rayleigh", (1.98 * OMEGA, 0, 0, 0)))
    assert log[stage + 1 : stage + 6] == [
        ("getTime", ()),
        ("analyze", (1, 0.01)),
        ("nodeDisp", (2,)),
        ("eleResponse", (1, "force")),
        ("getTime", ()),
    ]
    assert time[-1] >= 0.03 + 12.56 / OMEGA and time[-2] < 0.03 + 12.56 / OMEGA
    assert len(time) == len(disp) == len(force) == 3 + 200
    with pytest.raises(ValueError, match="Omega must be > 0 with dampOut"):
        rv.runOpenSees_SDOF_Transient(
            1.0, 0, 0.05, 0.01, [0.1] * 3, 0.01, 1.0, "Elastic", [K], dampOut=True
        )


# ---- ground-motion record reader -----------------------------------------------------------------

PEER = (
    "PEER STRONG MOTION DATABASE RECORD\n"
    "IMPERIAL VALLEY 10/15/79, EL CENTRO ARRAY 6, 230\n"
    "ACCELERATION TIME HISTORY IN UNITS OF G\n"
    "\n"
    "NPTS=  800, DT=   .0050 SEC\n"
    " .2173E-03  .2316E-03  .2460E-03  .2603E-03  .2746E-03\n"
    "\n"
    " .2889E-03  .3033E-03  .3176E-03  .3319E-03  .3462E-03\n"
    "   \n"
    " .3606E-03  .3749E-03  .3892E-03  .4035E-03  .4179E-03"
)
PEER_VALUES = [float(w) for w in PEER.split("SEC\n")[1].split()]


def write(tmp_path, text, name="record.at2", crlf=False):
    path = tmp_path / name
    path.write_bytes((text.replace("\n", "\r\n") if crlf else text).encode())
    return path


@pytest.mark.parametrize("crlf", [False, True])
def test_reader_peer_record(rv, tmp_path, crlf):
    path = write(tmp_path, PEER, crlf=crlf)
    dt, values = rv.ReadSMDFileToList(str(path))
    assert type(dt) is float and dt == 0.005
    assert values == PEER_VALUES and all(type(v) is float for v in values)
    dt, values = rv.ReadSMDFileToList(path, 9.81)
    assert dt == 0.005 and values == [float(w) * 9.81 for w in PEER.split("SEC\n")[1].split()]


@pytest.mark.parametrize(
    "header, dt",
    [
        (
            "DT= .0050 SEC\na b dt= 1\nNPTS= 800, DT= 0.01\n",
            0.01,
        ),  # 3 words skipped; "dt=" is no token
        ("a b dt 0.02s\n", 0.02),
        ("a b DT= 0.01sec\n", 0.01),
        ("a b DT= 0.01SEC,\n", 0.01),
        ("DT=0.01 Dt= 3 x\nx y z dt 0.5 dt 7\n", 0.5),
    ],
)
def test_reader_header_tokens(rv, tmp_path, header, dt):
    got_dt, values = rv.ReadSMDFileToList(write(tmp_path, header + "1 2\n3\n"))
    assert got_dt == dt and values == [1.0, 2.0, 3.0]


@pytest.mark.parametrize(
    "text",
    [
        "a b DT= 0.01Sec\n1\n",
        "time step dt is 0.02\n1\n",
    ],
)
def test_reader_time_step_word_that_is_no_number(rv, tmp_path, text):
    with pytest.raises(ValueError, match="could not convert string to float"):
        rv.ReadSMDFileToList(write(tmp_path, text))


@pytest.mark.parametrize("word", ["nan", "0", "-0.01", "inf", "0.0SEC"])
def test_reader_refuses_a_time_step_that_is_no_step(rv, tmp_path, word):
    # Each was returned as the record's time step, for a transient run to divide by or step with.
    path = write(tmp_path, f"title\nNPTS= 3, DT= {word}\n1 2 3\n")
    with pytest.raises(
        ValueError, match=r"^the time step DT= .* of .*record.at2 must be a finite number > 0$"
    ):
        rv.ReadSMDFileToList(path)


@pytest.mark.parametrize(
    "text, line, word",
    [
        # the published El Centro record has such a word
        (PEER.replace(".3462E-03", "***"), 8, "'***'"),
        ("a b DT= 0.01Sec\n1\n", 1, "'0.01Sec'"),
    ],
)
def test_reader_names_the_file_and_line_of_a_word_that_is_no_number(rv, tmp_path, text, line, word):
    path = write(tmp_path, text)
    with pytest.raises(ValueError) as info:
        rv.ReadSMDFileToList(path)
    assert str(info.value) == f"could not convert string to float: {word} ({path}, line {line})"


@pytest.mark.parametrize(
    "raw, line",
    [
        # a latin-1 title, skipped or not
        (b"t\xe9tulo del registro\nx\ny\nNPTS= 3, DT= .01 SEC\n1 2 3\n", 1),
        (b"title\nNPTS= 3, DT= .01 SEC\n1 2\n3 \xff\n", 4),
        (b"title\r\nNPTS= 3, DT= .01 SEC\r\n1\r\n2 3\r\n\r\n\x80\r\n", 6),
    ],
)
def test_reader_names_the_file_and_line_of_a_byte_it_cannot_decode(rv, tmp_path, raw, line):
    path = tmp_path / "record.at2"
    path.write_bytes(raw)
    with open(path, "rb") as f:
        undecodable = f.read().replace(b"\r\n", b"\n").split(b"\n")[line - 1] + b"\n"
    with open(path) as f:
        expected = pytest.raises(UnicodeDecodeError, undecodable.decode, f.encoding).value
    with pytest.raises(UnicodeDecodeError) as info:
        rv.ReadSMDFileToList(path)
    assert str(info.value) == f"{expected} ({path}, line {line})"


@pytest.mark.parametrize(
    "ending, cut",
    [
        (" .4179E-0", True),  # once read as 0.4179
        (" .41", True),
        (" .4179E-03", False),  # a whole last value, without a line end
        (" .4179E-03\n", False),
    ],
)
def test_reader_refuses_a_last_value_cut_short(rv, tmp_path, ending, cut):
    path = write(tmp_path, PEER.rsplit(" ", 1)[0] + ending)
    if not cut:
        assert rv.ReadSMDFileToList(path)[1] == PEER_VALUES
        return
    with pytest.raises(ValueError) as info:
        rv.ReadSMDFileToList(path)
    assert str(info.value) == (
        f"the last value {ending.strip()!r} ({path}, line 10) is cut short: "
        "the file ends inside it, and every value before it has more digits"
    )


@pytest.mark.parametrize(
    "text",
    ["a b DT= 0.01\n1.5 2.25 3", "a b DT= 0.01\n1e-05 0.25 0.5", "a b DT= 0.01\n1e-05 2e-05 0.125"],
)
def test_reader_takes_a_free_format_last_value_without_a_line_end(rv, tmp_path, text):
    assert rv.ReadSMDFileToList(write(tmp_path, text))[1] == [
        float(w) for w in text.split("\n")[1].split()
    ]


@pytest.mark.parametrize("name", [1, 0, None, 2.5])
def test_reader_takes_a_path_never_a_file_descriptor(rv, name):
    # An int was taken as a file descriptor of this process, read and closed (stdout, for 1).
    read, write_end = os.pipe()
    try:
        with pytest.raises(
            TypeError,
            match="^inFilename must be the path of a record file, a str or an os.PathLike, not ",
        ):
            rv.ReadSMDFileToList(read if name == 1 else name)
        os.fstat(read)  # still open
    finally:
        os.close(read)
        os.close(write_end)


def open_fds():
    return len(os.listdir("/proc/self/fd"))


@pytest.mark.parametrize(
    "text, error, match_path",
    [
        ("title\nno token here at all\n1 2 3\n", ValueError, True),
        ("title\nNPTS= 800, DT=\n1 2 3\n", ValueError, True),
        ("a b DT= 0.01\n1 abc\n", ValueError, False),
        (None, FileNotFoundError, False),
    ],
)
def test_reader_errors_close_the_file(rv, tmp_path, text, error, match_path):
    path = write(tmp_path, text) if text is not None else tmp_path / "missing.at2"
    before = open_fds()
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        with pytest.raises(error) as info:
            rv.ReadSMDFileToList(path)
        gc.collect()
    if match_path:
        assert str(path) in str(info.value)
    assert [w for w in caught if issubclass(w.category, ResourceWarning)] == []
    assert open_fds() == before


def test_reader_and_transient_run_have_docstrings(rv):
    for f in (rv.ReadSMDFileToList, rv.runOpenSees_SDOF_Transient):
        assert isinstance(f.__doc__, str) and f.__doc__
    assert rv.RunEQDynamicAnalysis.__doc__ is None and rv.runOpenSeesSDOF_elastic.__doc__ is None


# ---- elastic single-degree-of-freedom run --------------------------------------------------------


def test_elastic_sdof_step_response(rv, ops):
    ok, arr = rv.runOpenSeesSDOF_elastic([1.0] * 2000, 0.01, 1.0, 0.0, recordSwitch="valueList")
    assert ok == 0 and arr.shape == (4401,) and arr[0] == 0.0
    assert arr.min() == pytest.approx(-2 / K, rel=1e-3)
    assert ops.getNodeTags() == [1, 2]


def test_elastic_sdof_pulse_values_and_files(rv, ops, tmp_path):
    ok, arr = rv.runOpenSeesSDOF_elastic(PULSE, 0.01, recordSwitch="valueList")
    n = len(arr) - 1
    reference = newmark(PULSE, 0.01, 0.005, n, c=2 * 0.05 * OMEGA)
    peak = np.max(np.abs(reference))
    assert ok == 0 and n == 662
    assert close_to(arr[1:], reference, 1e-8 * peak)

    disp, env = tmp_path / "disp.out", tmp_path / "env.out"
    assert (
        rv.runOpenSeesSDOF_elastic(
            PULSE, 0.01, recordSwitch=str(disp), EnvelopeRecorderSwitch=str(env)
        )
        == 0
    )
    ops.wipe()
    rows = np.loadtxt(disp)
    assert rows.shape == (n + 1, 2)
    assert close_to(rows[:, 1], arr, 1e-5 * peak)
    assert np.loadtxt(env).shape == (3, 2)
    assert rv.runOpenSeesSDOF_elastic(PULSE, 0.01) == 0


def test_elastic_sdof_first_failure_is_reported(rv, transient_fake):
    transient_fake.codes[:] = [0, -3, 0, -2, 0]
    ok, arr = rv.runOpenSeesSDOF_elastic(
        [0.1] * 3, 0.01, TmaxAnalysis=0.025, recordSwitch="valueList"
    )
    assert ok == -3 and arr.shape == (6,) and arr.dtype == np.float64
    assert steps(transient_fake) == [(1, 0.005)] * 5


@pytest.mark.parametrize("tmax", [0, 0.004])
def test_elastic_sdof_no_step(rv, transient_fake, tmax):
    ok, arr = rv.runOpenSeesSDOF_elastic(
        [0.1] * 3, 0.01, TmaxAnalysis=tmax, recordSwitch="valueList"
    )
    assert ok == 0 and arr.dtype == np.float64 and arr.tolist() == [0.0]
    assert steps(transient_fake) == []


@pytest.mark.parametrize(
    "args, error",
    [
        (dict(dt=0), r"dt must be > 0 \(got 0\)"),
        (dict(dt=-0.01), r"dt must be > 0 \(got -0.01\)"),
        (dict(accValues=[]), "accValues must not be empty"),
        # Each of these ran and returned ok 0, or failed after the wipe.
        (dict(dt=math.inf), r"dt must be a finite number \(got inf\)"),
        (dict(thisT=-1.0), r"thisT must be > 0 \(got -1.0\)"),
        (dict(thisT=0), r"thisT must be > 0 \(got 0\)"),  # ZeroDivisionError after the wipe
        (dict(xDamp=-0.05), r"xDamp must be 0 or more \(got -0.05\)"),
        (dict(factor=-math.inf), r"factor must be a finite number \(got -inf\)"),
        (dict(TmaxAnalysis=math.nan), r"TmaxAnalysis must be a finite number \(got nan\)"),
        # A buffer of 2e14 displacements was asked for (MemoryError).
        (
            dict(TmaxAnalysis=1e12, recordSwitch="valueList"),
            r"TmaxAnalysis / \(dt / 2\) = 200000000000000 is more "
            r"steps than can finish: OpenSees counts at most 2147483647",
        ),
    ],
)
def test_elastic_sdof_refuses_bad_input_before_the_wipe(rv, transient_fake, args, error):
    call = dict(accValues=[0.1] * 10, dt=0.01) | args
    with pytest.raises(ValueError, match=error):
        rv.runOpenSeesSDOF_elastic(**call)
    assert commands(transient_fake) == []


@pytest.mark.parametrize(
    "record, envelope", [("no/such/dir/d.out", ""), ("d.out", "no/such/dir/e.out")]
)
def test_elastic_sdof_refuses_recorders_into_a_missing_folder(
    rv, ops, tmp_path, monkeypatch, record, envelope
):
    # OpenSees would take both recorders without a word, run, return 0 and write nothing.
    monkeypatch.chdir(tmp_path)
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.node(7, 0.0)
    with pytest.raises(FileNotFoundError) as info:
        rv.runOpenSeesSDOF_elastic(
            [0.1] * 10, 0.01, recordSwitch=record, EnvelopeRecorderSwitch=envelope
        )
    assert info.value.filename == "no/such/dir"
    assert ops.getNodeTags() == [7] and list(tmp_path.iterdir()) == []


@pytest.mark.parametrize(
    "record, envelope, error",
    [
        # Each returned ok 0 and wrote nothing, or wrote a file of another name.
        (None, "", TypeError),  # "Invalid String Input!"
        ("d.out", 7, TypeError),
        ("d\0x.out", "", ValueError),  # a file named "d"
        (".", "", IsADirectoryError),
        ("d.out", "x" * 300, OSError),  # File name too long
        # OpenSees strips whitespace at either end: the data went to "d.out" and "e.out".
        ("d.out ", "", ValueError),
        ("d.out", " e.out", ValueError),
        ("d.out", "e.out\t", ValueError),
    ],
)
def test_elastic_sdof_recorder_files_are_written_or_refused(
    rv, ops, tmp_path, monkeypatch, record, envelope, error
):
    monkeypatch.chdir(tmp_path)
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.node(7, 0.0)
    with pytest.raises(error):
        rv.runOpenSeesSDOF_elastic(
            [0.1] * 10, 0.01, recordSwitch=record, EnvelopeRecorderSwitch=envelope
        )
    assert ops.getNodeTags() == [7] and list(tmp_path.iterdir()) == []


def test_elastic_sdof_recorder_files_by_path(rv, ops, tmp_path):
    disp, env = tmp_path / "disp.out", tmp_path / "env.out"
    assert (
        rv.runOpenSeesSDOF_elastic(PULSE, 0.01, recordSwitch=disp, EnvelopeRecorderSwitch=env) == 0
    )
    ops.wipe()
    assert np.loadtxt(disp).shape == (663, 2) and np.loadtxt(env).shape == (3, 2)


@pytest.mark.parametrize(
    "n, dt, tmax, record, envelope, expected",
    [
        # The steps of one analyze(Nsteps, dt / 2), cut into calls so Ctrl-C is heard;
        # "valueList" one per call.
        (1000, 0.01, -999, "", "env", (2200, 0.005)),
        (100, 0.02, -999, "", "", (220, 0.01)),
        (10, 0.02, 0.29, "valueList", "env", [(1, 0.01)] * 29),
        (10, 0.02, 0.1, "ValueList", "", (10, 0.01)),
        (10, 0.02, 0.1, "out.txt", "env.txt", (10, 0.01)),
    ],
)
def test_elastic_sdof_streams(
    rv, transient_fake, tmp_path, monkeypatch, n, dt, tmax, record, envelope, expected
):
    monkeypatch.chdir(tmp_path)
    rv.runOpenSeesSDOF_elastic(
        [0.1] * n, dt, TmaxAnalysis=tmax, recordSwitch=record, EnvelopeRecorderSwitch=envelope
    )
    log = commands(transient_fake)
    assert log[:10] == [
        ("wipe", ()),
        ("model", ("basic", "-ndm", 1, "-ndf", 1)),
        ("node", (1, 0)),
        ("node", (2, 0)),
        ("fix", (1, 1)),
        ("mass", (2, 1)),
        ("uniaxialMaterial", ("Elastic", 1, 39.47841760435743)),
        ("element", ("zeroLength", 1, 1, 2, "-mat", 1, "-dir", 1, "-doRayleigh", 1)),
        ("rayleigh", (0.6283185307179586, 0, 0, 0)),
        ("timeSeries", ("Path", 1, "-dt", dt, "-values", *[0.1] * n, "-factor", 1)),
    ]
    # The mass, spring and damping issued give the oscillator its period, 1.0, and its ratio, 0.05.
    mass, stiffness, alpha = log[5][1][1], log[6][1][2], log[8][1][0]
    omega = math.sqrt(stiffness / mass)
    assert 2 * math.pi / omega == pytest.approx(1.0, rel=1e-15) and alpha / (
        2 * omega
    ) == pytest.approx(0.05, rel=1e-15)
    assert type(mass) is int and type(log[9][1][-1]) is int
    assert log[11:19] == [
        ("wipeAnalysis", ()),
        ("constraints", ("Plain",)),
        ("numberer", ("RCM",)),
        ("system", ("Diagonal",)),
        ("test", ("RelativeEnergyIncr", 1e-08, 10, 0)),
        ("algorithm", ("Newton",)),
        ("integrator", ("Newmark", 0.5, 0.25)),
        ("analysis", ("Transient",)),
    ]
    if isinstance(expected, list):
        assert steps(transient_fake) == expected
    else:
        count, step = expected
        assert {dt for _, dt in steps(transient_fake)} == {step} and sum(
            k for k, _ in steps(transient_fake)
        ) == count
    recorders = [args[0] for _, args in commands(transient_fake, "recorder")]
    files = record not in ("", "valueList")
    assert recorders == (
        ["Node", "EnvelopeNode"] if files and envelope else ["Node"] if files else []
    )
    assert len(commands(transient_fake, "record")) == int(files)


def test_long_run_stops_on_a_signal(rv, ops):
    import signal
    import time

    class Stop(Exception):
        pass

    def stop(signum, frame):
        raise Stop

    old = signal.signal(signal.SIGALRM, stop)
    try:
        t0 = time.monotonic()
        signal.setitimer(signal.ITIMER_REAL, 0.2)
        with pytest.raises(Stop):  # 2,000,000 steps would take seconds
            rv.runOpenSeesSDOF_elastic(
                [0.0] * 10, 0.01, TmaxAnalysis=10000, recordSwitch="valueList"
            )
        assert time.monotonic() - (t0 + 0.2) < CTRL_C_WITHIN  # of the signal
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, old)


# ---- records OpenSees cannot hold ----------------------------------------------------------------

# OpenSees 3.7 integrates the acceleration record at 0.01 s steps, into vectors of duration / 0.01
# + 1 numbers, when it makes the excitation pattern. The two runs of 1e6 s records ended the process
# (SIGSEGV, "out of memory creating vector of size 300000001" under 4 GB); with dt = 2**31 the run
# sat in that one command, deaf to Ctrl-C. OpenSees 3.8 makes no such vectors: the same limit holds.
LONGER_THAN_THE_LIMIT = (
    ": longer than the 100000 s these runs take (OpenSees integrates the record at 0.01 s steps "
    "when it makes the excitation pattern, 10,000,000 points at that limit)"
)
TRANSIENT_RUN = "rv.runOpenSees_SDOF_Transient(1.0, 12.0, 0.05, {}, [0.1, -0.1, 0.05], {}, 1.0, "
TRANSIENT_RUN += "'Elastic', [144.0]{})"


@pytest.mark.parametrize(
    "call, said",
    [
        (
            "rv.runOpenSeesSDOF_elastic([0.1, -0.1, 0.05], 1e6)",
            "accValues holds 3 values at dt = 1000000.0, "
            "run to TmaxAnalysis (1.1 x the record when negative) = 3300000.0 s",
        ),
        (
            "rv.runOpenSeesSDOF_elastic([0.1, -0.1, 0.05], 2**31)",
            "accValues holds 3 values at dt = 2147483648, "
            "run to TmaxAnalysis (1.1 x the record when negative) = 7086696038.400001 s",
        ),
        (
            "rv.runOpenSeesSDOF_elastic([0.1, -0.1, 0.05], 30_304.0)",  # only 1.1 x passes
            "accValues holds 3 values at dt = 30304.0, "
            "run to TmaxAnalysis (1.1 x the record when negative) = 100003.20000000001 s",
        ),
        (
            "rv.runOpenSeesSDOF_elastic([0.1, -0.1, 0.05], 33_334.0, TmaxAnalysis=0)",
            "accValues holds 3 values at dt = 33334.0, a record of 100002.0 s",
        ),
        (
            "rv.runOpenSeesSDOF_elastic([0.1] * 10, 0.01, TmaxAnalysis=100_000.5)",
            "accValues holds 10 values at dt = 0.01, run to TmaxAnalysis = 100000.5 s",
        ),
        (
            TRANSIENT_RUN.format(1e5, 1e6, ""),
            "accH holds 3 values at dtH = 1000000.0, a record of 3000000.0 s",
        ),
        (
            TRANSIENT_RUN.format(1e3, 0.01, ", 4e6"),
            "accH holds 3 values at dtH = 0.01, "
            "run to TmaxAnalysisFactor * dtH * len(accH) = 120000.0 s",
        ),
    ],
)
def test_a_record_longer_than_opensees_can_hold_is_refused_before_the_wipe(run_python, call, said):
    done = run_python(
        f"""
        import RirevaziroVa as rv, openseespy.opensees as ops
        ops.model("basic", "-ndm", 1, "-ndf", 1)
        ops.node(7, 0.0)
        try:
            {call}
            print("returned")
        except ValueError as e:
            print(e)
        print(ops.getNodeTags())
        """,
        timeout=60,
    )
    assert done.returncode == 0, done.stderr[-2000:]
    assert done.stdout.splitlines() == [said + LONGER_THAN_THE_LIMIT, "[7]"]


@pytest.mark.skipif(
    "libasan" in os.environ.get("LD_PRELOAD", ""),
    reason="OpenSees 3.7's integration of a record at the limit costs a second and 0.3 GB or more",
)
def test_a_record_just_under_the_limit_runs(run_python):
    done = run_python(
        """
        import RirevaziroVa as rv, openseespy.opensees as ops
        print(rv.runOpenSeesSDOF_elastic([0.1, -0.1, 0.05], 33_330.0, TmaxAnalysis=0))
        print(ops.getNodeTags())
        """,
        timeout=60,
    )
    assert done.returncode == 0, done.stderr[-2000:]
    assert done.stdout.splitlines() == ["0", "[1, 2]"]


# ---- records too short for a run to see ----------------------------------------------------------

# OpenSees' Path series reads 0.0 at its last point and after (3.7 and 3.8 alike): a run whose first
# step ends there would answer zeros for a record that is not zero.
ONE_TWO_THREE = [1.0, 2.0, 3.0]


def short_run(rv, runner, values, dt=0.01):
    """The transient run (Omega 12, k 144, 5 %) at records of 0.01 s, steps of `dt`; or the elastic
    run at dt 0.01 (steps of 0.005), its displacements from 0."""
    if runner == "transient":
        return rv.runOpenSees_SDOF_Transient(
            1.0, 12.0, 0.05, dt, values, 0.01, 1.0, "Elastic", [144.0]
        )
    return rv.runOpenSeesSDOF_elastic(values, 0.01, recordSwitch="valueList")


@pytest.mark.parametrize(
    "runner, count, said",
    [
        (
            "transient",
            1,
            "accH holds 1 value at dtH = 0.01, too short for this run: OpenSees' Path series reads "
            "0.0 from the record's last point (t = 0.0) on, and the first step ends at t = 0.01 "
            "(DtAnalysis), so the run would see none of the record; the shortest record it sees "
            "holds 3 values",
        ),
        (
            "transient",
            2,
            "accH holds 2 values at dtH = 0.01, too short for this run: OpenSees' Path series "
            "reads 0.0 from the record's last point (t = 0.01) on, and the first step ends at "
            "t = 0.01 (DtAnalysis), so the run would see none of the record; the shortest record "
            "it sees holds 3 values",
        ),
        (
            "elastic",
            1,
            "accValues holds 1 value at dt = 0.01, too short for this run: OpenSees' Path series "
            "reads 0.0 from the record's last point (t = 0.0) on, and the first step ends at "
            "t = 0.005 (dt / 2), so the run would see none of the record; the shortest record it "
            "sees holds 2 values",
        ),
    ],
)
def test_a_record_the_run_would_not_see_is_refused_before_the_wipe(rv, ops, runner, count, said):
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.node(7, 0.0)
    with pytest.raises(ValueError) as refused:
        short_run(rv, runner, ONE_TWO_THREE[:count])
    assert str(refused.value) == said
    assert ops.getNodeTags() == [7]


@pytest.mark.parametrize("count", [2, 3])
def test_the_shortest_records_a_run_sees_move_it(rv, ops, count):
    # The first step reads the record at its own end time: 2.0 at t = 0.01, 1.5 at t = 0.005.
    values = ONE_TWO_THREE[:count]
    if count == 3:
        ok, disp = short_run(rv, "transient", values)
        assert ok == 0 and disp[0] == pytest.approx(newmark(values, 0.01, 0.01, 1, 1.2, 144.0)[0])
        assert disp[0] == pytest.approx(-4.95246e-5, rel=1e-5)
    ok, disp = short_run(rv, "elastic", values)
    reference = newmark(values, 0.01, 0.005, 1, 2 * 0.05 * OMEGA)[0]
    assert ok == 0 and disp[1] == pytest.approx(reference, rel=1e-9) and reference < -9e-6


def test_the_shortest_record_follows_the_analysis_step(rv, ops):
    # Steps of 0.03 at records of 0.01 read t = 0.03 first: four values end there, five go on.
    with pytest.raises(ValueError, match="the shortest record it sees holds 5 values$"):
        short_run(rv, "transient", [1.0, 2.0, 3.0, 4.0], dt=0.03)
    values = [1.0, 2.0, 3.0, 4.0, 5.0]
    ok, disp = short_run(rv, "transient", values, dt=0.03)
    assert ok == 0 and disp[0] == pytest.approx(newmark(values, 0.01, 0.03, 1, 1.2, 144.0)[0])
    assert disp[0] < 0
