"""The caller's model as the caller left it: every function that changes the live domain, called on
a loaded portal between the caller's set-up and the caller's own next analysis, leaves that analysis
the numbers it has on a model that never saw the call (beyond the function's own job, done here a
second time by hand in plain OpenSees), or is refused before any command. And one module call at a
time: calls from other threads wait for the running one, a call from inside a running analysis is
refused, and the material tester works on a copy of the caller's material."""

import concurrent.futures
import subprocess
import threading
import time
import warnings

import matplotlib.pyplot as plt
import numpy as np
import pytest

from analysis_fixtures import build_loaded_column
from shared_fixtures import CTRL_C_WITHIN, alarm

STEEL = (400e3, 2e8, 0.01)  # fy, E, b of the caller's Steel01, material 1 (kN, m)


def portal(ops):
    """A 2-D elastic portal, 6 m by 4 m, fixed at 1 and 2, masses at 3 and 4; Steel01 material 1,
    Elastic material 2 and an elastic section 1 the caller keeps for later; gravity loads of 50 at
    3 and 4 in pattern 1 (defined, not applied)."""
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    for tag, x, y in [(1, 0.0, 0.0), (2, 6.0, 0.0), (3, 0.0, 4.0), (4, 6.0, 4.0)]:
        ops.node(tag, x, y)
    ops.fix(1, 1, 1, 1)
    ops.fix(2, 1, 1, 1)
    ops.mass(3, 10.0, 10.0, 0.0)
    ops.mass(4, 10.0, 10.0, 0.0)
    ops.geomTransf("Linear", 1)
    for tag, i, j in [(1, 1, 3), (2, 2, 4), (3, 3, 4)]:
        ops.element("elasticBeamColumn", tag, i, j, 0.01, 2e8, 1e-4, 1)
    ops.uniaxialMaterial("Steel01", 1, *STEEL)
    ops.uniaxialMaterial("Elastic", 2, 2e8)
    ops.section("Elastic", 1, 2e8, 0.01, 1e-4)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(3, 0.0, -50.0, 0.0)
    ops.load(4, 0.0, -50.0, 0.0)


def issue(ops, *commands):
    """Each (word, *arguments) as the OpenSees command it names."""
    for word, *args in commands:
        getattr(ops, word)(*args)


def gravity_by_hand(ops, steps=5):
    issue(
        ops,
        ("wipeAnalysis",),
        ("constraints", "Transformation"),
        ("numberer", "RCM"),
        ("system", "UmfPack"),
        ("test", "EnergyIncr", 1e-8, 6),
        ("algorithm", "Newton"),
        ("integrator", "LoadControl", 1 / steps),
        ("analysis", "Static"),
        ("analyze", steps),
        ("loadConst", "-time", 0.0),
    )


def loaded(ops):
    portal(ops)


def pushable(ops):
    """Gravity applied and held, a lateral pattern 2 at node 3: ready for a push."""
    portal(ops)
    gravity_by_hand(ops)
    ops.timeSeries("Linear", 2)
    ops.pattern("Plain", 2, 2)
    ops.load(3, 1.0, 0.0, 0.0)


def shakeable(ops):
    """Gravity applied and held, a ground motion in pattern 3 and mass-proportional damping."""
    portal(ops)
    gravity_by_hand(ops)
    ops.timeSeries(
        "Path", 3, "-dt", 0.01, "-values", *[0.5 * np.sin(20 * k * 0.01) for k in range(40)]
    )
    ops.pattern("UniformExcitation", 3, 1, "-accel", 3)
    ops.rayleigh(0.3, 0.0, 0.0, 0.0)


def push_by_hand(ops, node, dof, targets, steps):
    issue(
        ops,
        ("wipeAnalysis",),
        ("constraints", "Transformation"),
        ("numberer", "RCM"),
        ("system", "UmfPack"),
        ("test", "EnergyIncr", 1e-6, 20, 0),
        ("algorithm", "Newton"),
        ("integrator", "DisplacementControl", node, dof, 0.0),
        ("analysis", "Static"),
    )
    for target in targets:
        ops.integrator("DisplacementControl", node, dof, (target - ops.nodeDisp(node, dof)) / steps)
        ops.analyze(steps)


def quake_by_hand(ops, steps, dt):
    issue(
        ops,
        ("wipeAnalysis",),
        ("constraints", "Transformation"),
        ("numberer", "RCM"),
        ("system", "UmfPack"),
        ("test", "EnergyIncr", 1e-8, 10, 0),
        ("algorithm", "ModifiedNewton"),
        ("integrator", "Newmark", 0.5, 0.25),
        ("analysis", "Transient"),
        ("analyze", steps, dt),
    )


def elastic_oscillator_by_hand(ops, acc, dt, period, ratio, steps):
    ops.wipe()
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    wn = 2 * np.pi / period
    ops.node(1, 0)
    ops.node(2, 0)
    ops.fix(1, 1)
    ops.mass(2, 1)
    ops.uniaxialMaterial("Elastic", 1, wn * wn)
    ops.element("zeroLength", 1, 1, 2, "-mat", 1, "-dir", 1, "-doRayleigh", 1)
    ops.rayleigh(2 * ratio * wn, 0, 0, 0)
    ops.timeSeries("Path", 1, "-dt", dt, "-values", *acc, "-factor", 1.0)
    ops.pattern("UniformExcitation", 1, 1, "-accel", 1)
    issue(
        ops,
        ("constraints", "Plain"),
        ("numberer", "RCM"),
        ("system", "Diagonal"),
        ("test", "RelativeEnergyIncr", 1e-8, 10, 0),
        ("algorithm", "Newton"),
        ("integrator", "Newmark", 0.5, 0.25),
        ("analysis", "Transient"),
        ("analyze", steps, dt / 2),
    )


def attempt(call):
    """What a call answers, or the name of the error it raised."""
    try:
        return call()
    except Exception as e:  # noqa: BLE001 - the error is the answer
        return type(e).__name__


def callers_next_analysis(ops):
    """What the caller does next, with no wipe of its own: an eigen analysis as it stands, a lateral
    load of its own in ten static steps, and a truss built from its Steel01 material."""
    # OpenSees ends the process on an eigen analysis of an empty domain (what the oscillators
    # leave).
    portal_left = bool(ops.getNodeTags()) and ops.getNDM() == [2]
    out = {
        "eigen": attempt(lambda: ops.eigen(2)) if portal_left else None,
        "time before": ops.getTime(),
    }
    # OpenSees ends the process on an analysis of an empty domain too.
    if ops.getNodeTags():
        ops.timeSeries("Linear", 90)
        ops.pattern("Plain", 90, 90)
        ops.load(
            ops.getNodeTags()[-1], *([5.0] + [0.0] * (len(ops.nodeDisp(ops.getNodeTags()[-1])) - 1))
        )
        out["set-up"] = attempt(
            lambda: issue(
                ops,
                ("constraints", "Transformation"),
                ("numberer", "RCM"),
                ("system", "BandGeneral"),
                ("test", "NormDispIncr", 1e-10, 20),
                ("algorithm", "Newton"),
                ("integrator", "LoadControl", 0.1),
                ("analysis", "Static"),
            )
        )
        out["ok"] = attempt(lambda: ops.analyze(10))
    out["disp"] = {n: ops.nodeDisp(n) for n in ops.getNodeTags()}
    out["time"] = ops.getTime()
    out["patterns"] = ops.getPatterns()
    if portal_left:
        ops.node(20, 10.0, 0.0)
        ops.node(21, 11.0, 0.0)
        ops.fix(20, 1, 1, 1)
        ops.fix(21, 0, 1, 1)
        ops.element("Truss", 20, 20, 21, 1.0, 1)
        out["truss at rest"] = ops.eleResponse(20, "axialForce")
    return out


def nothing(ops, result):
    pass


class Stop(Exception):
    pass


def stop(signum, frame):
    raise Stop


ACC = [0.1 * np.sin(0.3 * k) for k in range(50)]

# (caller's set-up, the module's call, the same job by hand: None when the call must be refused)
ROWS = {
    "runQuickGravityAnalysis": (
        loaded,
        lambda rv: rv.runQuickGravityAnalysis(5),
        lambda ops, r: gravity_by_hand(ops),
    ),
    "runQuickStaticAnalysis": (
        pushable,
        lambda rv: rv.runQuickStaticAnalysis([0.01], 1, 10, 3, 1),
        lambda ops, r: push_by_hand(ops, 3, 1, [0.01], 10),
    ),
    "RunCyclicStaticAnalysis": (
        pushable,
        lambda rv: rv.RunCyclicStaticAnalysis(3, 1, 1, [0.01, -0.005], 5),
        lambda ops, r: push_by_hand(ops, 3, 1, [0.01, -0.005], 5),
    ),
    "RunEQDynamicAnalysis": (
        shakeable,
        lambda rv: rv.RunEQDynamicAnalysis(0.2, 0.01),
        lambda ops, r: quake_by_hand(ops, 20, 0.01),
    ),
    "runOpenSees_SDOF_Transient": (
        loaded,
        lambda rv: rv.runOpenSees_SDOF_Transient(
            1.0, 6.28, 0.05, 0.01, ACC, 0.01, 1.0, "Elastic", [39.5]
        ),
        lambda ops, r: ops.wipe(),
    ),
    "runOpenSeesSDOF_elastic": (
        loaded,
        lambda rv: rv.runOpenSeesSDOF_elastic(ACC, 0.01, 0.5, 0.05),
        lambda ops, r: elastic_oscillator_by_hand(ops, ACC, 0.01, 0.5, 0.05, 110),
    ),
    "GetPeriods": (loaded, lambda rv: rv.GetPeriods(2, False), nothing),
    "getPeriods": (loaded, lambda rv: rv.getPeriods(2, False), nothing),
    "ApplyDamping": (
        loaded,
        lambda rv: rv.ApplyDamping(0.05, 1, 2),
        lambda ops, r: ops.rayleigh(r[0], r[1], r[3], r[2]),
    ),
    "runMomentCurvature": (loaded, lambda rv: rv.runMomentCurvature(1, -10.0, [0.001], 5), None),
    "getMaterialStressStrain 1D": (
        loaded,
        lambda rv: rv.getMaterialStressStrain("1D", 1, [0.01, 0.0], 1, 5),
        None,
    ),
    "getMaterialStressStrain 2D": (
        loaded,
        lambda rv: rv.getMaterialStressStrain("2D", 1, [0.01, 0.0], 1, 5),
        None,
    ),
    "getMaterialStressStrain 3D": (
        loaded,
        lambda rv: rv.getMaterialStressStrain("3D", 1, [0.01, 0.0], 1, 5),
        None,
    ),
    "getMaterialStressStrain 0": (
        loaded,
        lambda rv: rv.getMaterialStressStrain("0", 1, [0.01, 0.0], 1, 5),
        nothing,
    ),
    "testMaterial": (
        loaded,
        lambda rv: rv.testMaterial("steel", 1, [0.001, 0.01, 0.0], 1),
        nothing,
    ),
}


@pytest.mark.parametrize("name", ROWS)
def test_the_callers_next_analysis_is_as_on_a_model_that_never_saw_the_call(rv, ops, capsys, name):
    setup, call, by_hand = ROWS[name]
    setup(ops)
    if by_hand is None:
        before = (
            ops.getNodeTags(),
            ops.getEleTags(),
            ops.getPatterns(),
            ops.getTime(),
            {n: ops.nodeDisp(n) for n in ops.getNodeTags()},
        )
        with pytest.raises(ValueError):
            call(rv)
        assert (
            ops.getNodeTags(),
            ops.getEleTags(),
            ops.getPatterns(),
            ops.getTime(),
            {n: ops.nodeDisp(n) for n in ops.getNodeTags()},
        ) == before
        by_hand, result = nothing, None
    else:
        result = call(rv)
    after_the_call = callers_next_analysis(ops)

    setup(ops)
    by_hand(ops, result)
    untouched = callers_next_analysis(ops)
    capsys.readouterr()
    assert after_the_call.keys() == untouched.keys()
    for key, value in untouched.items():
        if key == "disp":
            assert after_the_call[key].keys() == value.keys()
            for node, d in value.items():
                assert after_the_call[key][node] == pytest.approx(d, rel=1e-9, abs=1e-12), (
                    key,
                    node,
                )
        elif isinstance(value, (list, float)):
            assert after_the_call[key] == pytest.approx(value, rel=1e-9, abs=1e-9), key
        else:
            assert after_the_call[key] == value, key
    if "truss at rest" in untouched:
        assert after_the_call["truss at rest"] == [0.0]


# ---- gravity over a transient set-up -------------------------------------------------------------


def applied_factors(ops):
    return {p: ops.getLoadFactor(p) for p in ops.getPatterns()}


@pytest.mark.parametrize(
    "before",
    [
        lambda rv, ops: None,
        lambda rv, ops: rv.getAnalysisParametersDynamic(),
        lambda rv, ops: (ops.integrator("Newmark", 0.5, 0.25), ops.analysis("Transient")),
    ],
)
@pytest.mark.parametrize("steps", [5, 10])
def test_gravity_ends_at_load_factor_one_over_any_earlier_analysis(rv, ops, before, steps):
    def two_patterns(ops):
        portal(ops)
        ops.timeSeries("Linear", 5)
        ops.pattern("Plain", 5, 5)
        ops.load(3, 2.0, 0.0, 0.0)

    two_patterns(ops)
    gravity_by_hand(ops, steps)
    fresh = {n: ops.nodeDisp(n) for n in (3, 4)}

    two_patterns(ops)
    before(rv, ops)
    assert rv.runQuickGravityAnalysis(steps) == 0
    # A transient analysis refused the static integrator and stepped by 1.0: factor 5.0 or 10.0.
    assert applied_factors(ops) == {1: pytest.approx(1.0), 5: pytest.approx(1.0)}
    for n in (3, 4):
        assert ops.nodeDisp(n) == pytest.approx(fresh[n], rel=1e-12)


# ---- the push starts where the control node stands -----------------------------------------------


def test_a_second_push_goes_to_its_target_not_beyond(rv, ops, capsys):
    build_loaded_column(ops)
    rv.runQuickStaticAnalysis([0.01], 1, 10, 2, 1)
    x, y = rv.runQuickStaticAnalysis([0.02], 1, 10, 2, 1, True)
    assert ops.nodeDisp(2, 1) == pytest.approx(0.02, rel=1e-12)  # was 0.03
    assert x[1:] == pytest.approx([0.01 + 0.001 * k for k in range(1, 11)], rel=1e-9)
    assert capsys.readouterr().out.splitlines() == [
        "DONE ctrlNode:2 dof: 1 nodeDisp: 0.01",
        "DONE ctrlNode:2 dof: 1 nodeDisp: 0.02",
    ]

    ok, disp, xs, ys, _ = rv.RunCyclicStaticAnalysis(
        2, 1, 1.0, [0.005, 0.0], 4, recordDataRealTime=True
    )
    assert (ok, disp) == (0, 0.0)  # from 0.02 down to 0.005, then to 0: never above 0.02
    assert max(xs) < 0.02 and xs[1] == pytest.approx(0.02 - 0.015 / 4, rel=1e-9)


# ---- the tester strains a copy -------------------------------------------------------------------


def test_the_tester_leaves_the_callers_material_as_it_was(rv, ops):
    portal(ops)
    fy, E, b = STEEL
    series = [0.001, 0.01, 0.0]
    first = rv.testMaterial("steel", 1, series, 1)
    assert first["Stress"][0] == pytest.approx(E * 0.001)
    # A second run starts from the unstrained material again: the same curve, cell after cell.
    assert rv.testMaterial("steel", 1, series, 1) == first
    assert rv.getMaterialStressStrain("0", 1, series, 1, 1)["stress"][1:] == first["Stress"]
    ops.node(20, 10.0, 0.0)
    ops.node(21, 11.0, 0.0)
    ops.fix(20, 1, 1, 1)
    ops.fix(21, 0, 1, 1)
    ops.element("Truss", 20, 20, 21, 1.0, 1)
    assert ops.eleResponse(20, "axialForce") == [0.0]  # was -396000: built yielded
    # The copies take the highest free tags; a material of the caller's at one of them is taken.
    with pytest.raises(Exception):
        ops.uniaxialMaterial("Elastic", 2**31 - 1, 1.0)
    # The next copy passes over a caller's material at the next free tag.
    ops.uniaxialMaterial("Elastic", 2**31 - 4, 1.0)
    assert rv.testMaterial("steel", 1, [0.001], 1)["Stress"] == [pytest.approx(E * 0.001)]
    assert rv.testMaterial("elastic", 2**31 - 4, [0.001], 1)["Stress"] == [pytest.approx(0.001)]


# ---- rigs never drive the caller's loads ---------------------------------------------------------

RIG_RUNS = {
    "getMaterialStressStrain": lambda rv: rv.getMaterialStressStrain("2D", 1, [0.01], 1, 5),
    "runMomentCurvature": lambda rv: rv.runMomentCurvature(1, -10.0, [0.001], 5),
}


@pytest.mark.parametrize("call", RIG_RUNS.values())
def test_a_rig_is_refused_beside_the_callers_loads_and_runs_without_them(rv, ops, capsys, call):
    portal(ops)
    with pytest.raises(
        ValueError, match=r"load patterns \[1\].*loadConst.*before any load pattern is defined"
    ):
        call(rv)
    ops.remove("loadPattern", 1)
    result = call(rv)
    assert result
    # The rig's own patterns left by a kept moment-curvature rig do not count; their removal is
    # told.
    rv.runMomentCurvature(1, -10.0, [0.001], 5, RemoveModelSwitch=False)
    assert set(ops.getPatterns()) == {3001, 3002}
    with pytest.warns(UserWarning, match="removes load patterns 3001 and 3002"):
        assert call(rv)
    capsys.readouterr()


def reserved_tags_message(run, named):
    return (
        f"{run} removes {named}: the test rigs of runMomentCurvature and getMaterialStressStrain "
        "use the tags 3001 and 3002 (a rig kept by runMomentCurvature(RemoveModelSwitch=False) "
        "holds them too), so give patterns of your own other tags"
    )


def reserved_patterns(ops, *tags):
    """The portal without its gravity pattern, and patterns of the caller's at `tags`, each pushing
    node 3."""
    portal(ops)
    ops.remove("loadPattern", 1)
    for tag in tags:
        ops.timeSeries("Linear", tag)
        ops.pattern("Plain", tag, tag)
        ops.load(3, 1000.0, 0.0, 0.0)


@pytest.mark.parametrize("run", RIG_RUNS)
@pytest.mark.parametrize(
    "held, named",
    [
        ((3001,), "load pattern 3001 and the time series under its tag"),
        ((3002,), "load pattern 3002 and the time series under its tag"),
        ((3001, 3002), "load patterns 3001 and 3002 and the time series under their tags"),
    ],
)
def test_a_rig_tells_of_the_callers_patterns_it_removes(rv, ops, run, held, named):
    # They went without a word, while every other pattern was refused; and the material run stepped
    # a pattern 3002 with its rig, scaled by the rig's stress, before it removed it: the portal was
    # left kilometres sideways.
    reserved_patterns(ops, *held)
    with pytest.warns(UserWarning) as caught:
        assert RIG_RUNS[run](rv)
    assert [(str(w.message), w.filename) for w in caught] == [
        (reserved_tags_message(run, named), __file__)
    ]
    assert not ops.getPatterns()
    assert ops.getNodeTags() == [1, 2, 3, 4] and ops.nodeDisp(3) == [0.0, 0.0, 0.0]


@pytest.mark.parametrize("run", RIG_RUNS)
def test_a_refused_rig_run_warns_of_nothing_and_a_warning_made_an_error_changes_nothing(
    rv, ops, run
):
    reserved_patterns(ops, 3001)
    ops.pattern("Plain", 1, 1)  # on the portal's own series 1
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(ValueError, match=r"load patterns \[1\]"):
            RIG_RUNS[run](rv)
        ops.remove("loadPattern", 1)
        with pytest.raises(UserWarning, match=f"^{run} removes load pattern 3001 "):
            RIG_RUNS[run](rv)
        assert (
            ops.getPatterns() == [3001]
            and ops.getNodeTags() == [1, 2, 3, 4]
            and ops.getEleTags() == [1, 2, 3]
        )
        # A lone time series goes without a word: OpenSees cannot list them.
        ops.remove("loadPattern", 3001)
        assert RIG_RUNS[run](rv)


@pytest.mark.parametrize(
    # The moment-curvature rig: its axial load, 5 increments and 5 more unloading it.
    "run, rig_rows",
    [("getMaterialStressStrain", 5), ("runMomentCurvature", 11)],
)
def test_the_callers_recorders_record_a_rigs_steps_and_its_analysis_is_wiped(
    rv, ops, tmp_path, run, rig_rows
):
    # What the entries and the README say: OpenSees commits each step of the domain to every
    # recorder in it, and a rig wipes the caller's analysis objects (without them, the caller's
    # analyze raises; with them, it would run: no load is defined).
    portal(ops)
    ops.remove("loadPattern", 1)
    out = tmp_path / "node3.out"
    ops.recorder("Node", "-file", str(out), "-time", "-node", 3, "-dof", 1, "disp")
    issue(ops, ("constraints", "Plain"), ("system", "BandGeneral"), ("analysis", "Static"))
    assert RIG_RUNS[run](rv)
    with pytest.raises(Exception, match="See stderr output"):
        ops.analyze(1)
    ops.pattern("Plain", 1, 1)
    ops.load(3, 0.0, -50.0, 0.0)
    gravity_by_hand(ops, steps=10)
    ops.wipe()  # closes the file
    times = [float(line.split()[0]) for line in out.read_text().splitlines()]
    assert len(times) == rig_rows + 10
    assert times[rig_rows:] == pytest.approx([k / 10 for k in range(1, 11)])
    assert max(times[:rig_rows]) > 1  # the rig's load factor


def test_the_material_tester_leaves_the_rig_tags_alone(rv, ops):
    reserved_patterns(ops, 3001, 3002)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert rv.getMaterialStressStrain("0", 1, [0.01], 1, 5)
    assert ops.getPatterns() == [3001, 3002]


# ---- eigen leaves no analysis behind -------------------------------------------------------------


@pytest.mark.parametrize(
    "call",
    [
        lambda rv: rv.GetPeriods(2, False),
        lambda rv: rv.getPeriods(2, False),
        lambda rv: rv.GetPeriods(2, False, fullGenLapack=True),
        lambda rv: rv.ApplyDamping(0.05, 1, 2),
    ],
)
def test_the_callers_own_eigen_works_after_the_modules(rv, ops, capsys, call):
    portal(ops)
    expected = ops.eigen(2)
    ops.wipeAnalysis()
    call(rv)
    call(rv)
    assert ops.eigen(2) == pytest.approx(expected)
    # OpenSees' "no system is set" of the look for analysis objects stays out of the caller's way.
    assert "no system" not in capsys.readouterr().err


def test_eigen_on_a_model_with_analysis_objects_keeps_them(rv, ops, capsys):
    portal(ops)
    gravity_by_hand(ops)
    rv.GetPeriods(2, False)
    assert ops.systemSize() > 0  # the caller's analysis is still there


# ---- the oscillator runs leave an empty domain on every way out ----------------------------------


@pytest.mark.parametrize(
    "call, error",
    [
        (
            lambda rv: rv.runOpenSees_SDOF_Transient(
                1.0, 6.28, 0.05, 0.01, ACC, 0.01, 1.0, "NoSuchMaterial", [1.0]
            ),
            Exception,
        ),
        (
            lambda rv: rv.runOpenSees_SDOF_Transient(
                1.0, 6.28, 0.05, 1e-5, [0.1] * 1000, 0.01, 1.0, "Elastic", [39.5]
            ),
            "signal",
        ),
        (
            lambda rv: rv.runOpenSeesSDOF_elastic(
                [0.1] * 10, 0.01, TmaxAnalysis=1e4, recordSwitch="valueList"
            ),
            "signal",
        ),
    ],
)
def test_an_oscillator_run_that_raises_leaves_an_empty_domain(rv, ops, call, error):
    portal(ops)
    with (
        alarm(0.2 if error == "signal" else 0, stop),
        pytest.raises(Stop if error == "signal" else error),
    ):
        call(rv)
    assert (ops.getNodeTags(), ops.getEleTags(), ops.getPatterns(), ops.getTime()) == (
        [],
        [],
        [],
        0.0,
    )


def test_a_refused_oscillator_leaves_the_callers_model(rv, ops):
    portal(ops)
    with pytest.raises(ValueError):
        rv.runOpenSees_SDOF_Transient(-1.0, 6.28, 0.05, 0.01, ACC, 0.01, 1.0, "Elastic", [39.5])
    assert ops.getNodeTags() == [1, 2, 3, 4]


# ---- a model OpenSees would end the process on ---------------------------------------------------

# Each ended the process (SIGSEGV after "FE_Element ... Node: 4 does not exist in the Domain", or
# exit status 255) on the portal after ops.remove("node", 4), which elements 2 and 3 still use.
RUNS_ON_A_REMOVED_NODE = [
    "rv.runQuickGravityAnalysis(1)",
    "rv.runQuickStaticAnalysis([0.01], 1.0, 2, 3, 1)",
    "rv.RunCyclicStaticAnalysis(3, 1, 1.0, [0.01], 2)",
    "rv.RunEQDynamicAnalysis(0.05, 0.01)",
    "rv.ApplyDamping(0.05, 1, 2)",
    "rv.GetPeriods(2, False)",
    "rv.getPeriods(2, False)",
    "rv.runMomentCurvature(1, 0.0, [0.001], 2)",
    "rv.getMaterialStressStrain('2D', 1, [0.001], 1, 2)",
]
DANGLING = f"""
    import sys
    sys.path.insert(0, {str(__import__("pathlib").Path(__file__).parent)!r})
    import RirevaziroVa as rv, openseespy.opensees as ops
    from test_callers_model import portal

    def dangling():
        portal(ops)
        ops.remove("node", 4)

    def domain():
        return ops.getNodeTags(), ops.getEleTags(), ops.getPatterns(), ops.getTime()
    """


def test_runs_on_an_element_whose_node_was_removed_are_refused_first(run_python):
    done = run_python(
        DANGLING
        + f"""
    for call in {RUNS_ON_A_REMOVED_NODE!r}:
        dangling()
        before = domain()
        try:
            eval(call)
            print("returned")
        except ValueError as e:
            print(type(e).__name__, domain() == before, e, flush=True)
    # Loads, masses and supports of a removed node are no element's: the run goes on without them.
    portal(ops)
    ops.node(5, 9.0, 0.0)
    ops.fix(5, 1, 1, 1)
    ops.load(5, 1.0, 0.0, 0.0)
    ops.remove("node", 5)
    print("gravity", rv.runQuickGravityAnalysis(1))
    """,
        timeout=120,
    )
    assert done.returncode == 0, done.stderr[-2000:]
    lines = done.stdout.splitlines()
    message = (
        "element 2 uses node 4, which is not in the domain (removed while "
        "the element still used it): OpenSees would end the process "
        "analysing this model; remove the element, or build the model anew"
    )
    assert lines == [f"ValueError True {message}"] * len(RUNS_ON_A_REMOVED_NODE) + ["gravity 0"]


# A peak drawing is the caller's code (a replacement, looked up by name at each peak): one that
# removed node 3 of the portal's elements 12 and 13 ended the process at the cyclic run's next step
# (SIGSEGV: "FATAL FE_Element::FE_Element() - Node: 3does not exist in the Domain").
@pytest.mark.parametrize("drawing, peaks", [("DrawDeformedShape", -1), ("DrawRotations", 1)])
def test_a_peak_drawing_that_removes_a_node_ends_the_cyclic_run(run_python, drawing, peaks):
    done = run_python(
        f"""
    import sys
    sys.path.insert(0, {str(__import__("pathlib").Path(__file__).parent)!r})
    import live_models, RirevaziroVa as rv, openseespy.opensees as ops

    live_models.build_portal_2d()
    drawn = []
    rv.DrawDeformedShape = rv.DrawRotations = lambda *a, **k: drawn.append(a)

    def removes(*args, **kwargs):
        drawn.append("{drawing}")
        ops.remove("node", 3)

    setattr(rv, "{drawing}", removes)
    try:
        rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01, -0.01], 5, DrawShapeAtPeaks={peaks})
        print("returned")
    except RuntimeError as e:
        print(drawn[-1], len(drawn), e)
    """
    )
    assert done.returncode == 0, done.stderr[-2000:]
    assert done.stdout.splitlines() == [
        f"{drawing} {2 if peaks > 0 else 1} element 12 uses node 3, which the caller's code (the "
        f"peak drawing {drawing}) removed during the run: OpenSees would end the process at the "
        "run's next step, so the run ends here"
    ]


# What else a peak drawing may take away that the run's next command uses, on a frame of columns
# 1 (1-2) and 3 (4-3), beam 2 (2-3) and cantilever 4 (3-5), control node 2, pattern 1 loading
# nodes 2 and 5 and element 4, the reaction of node 4 recorded. Before, each ended the process at
# the next step (SIGSEGV, exit 139, on 3.7 and 3.8: "DisplacementControl node dof dU : Node does
# not exist", then "BandGenLinSOE::setB() - incompatible sizes"), or failed there with OpenSees'
# bare "See stderr output" (a recorded reaction's node gone, the control node made anew with fewer
# degrees of freedom); the check of the last pass looked at the element nodes only.
ENDS = "OpenSees would end the process at the run's next step, so the run ends here"
TAKEN_AWAY = {  # (what the drawing runs, the control dof, the message)
    "the control node": (
        "ops.remove('element', 1); ops.remove('element', 2); ops.remove('node', 2)",
        1,
        "the run controls IDctrlNode 2, which the caller's code ({}) removed during the run: "
        + ENDS,
    ),
    "the control degree of freedom": (
        "ops.remove('element', 1); ops.remove('element', 2); ops.remove('node', 2); "
        "ops.model('basic', '-ndm', 2, '-ndf', 2); ops.node(2, 0.0, 3.0)",
        3,
        "the run controls IDctrlDOF 3 of node 2, which has 2 degrees of freedom since the "
        "caller's code ({}) made it anew during the run, so the run ends here",
    ),
    "a loaded node": (
        "ops.remove('element', 4); ops.remove('node', 5)",
        1,
        "pattern 1 loads node 5, which the caller's code ({}) removed during the run: " + ENDS,
    ),
    "a loaded element": (
        "ops.remove('element', 4)",
        1,
        "pattern 1 loads element 4, which the caller's code ({}) removed during the run: " + ENDS,
    ),
    "a recorded reaction's node": (
        "ops.remove('element', 3); ops.remove('node', 4)",
        1,
        "the run records the reaction of node 4, which the caller's code ({}) removed during the "
        "run: OpenSees has no reaction to give for it, so the run ends here",
    ),
}


@pytest.mark.parametrize(
    "taken, drawing",
    [(taken, "DrawDeformedShape") for taken in TAKEN_AWAY]
    + [("the control node", "DrawRotations")],
)
def test_a_peak_drawing_that_removes_what_the_next_step_uses_ends_the_cyclic_run(
    run_python, taken, drawing
):
    removal, dof, message = TAKEN_AWAY[taken]
    peaks = 1 if drawing == "DrawRotations" else -1
    done = run_python(
        f"""
    import RirevaziroVa as rv, openseespy.opensees as ops

    ops.model("basic", "-ndm", 2, "-ndf", 3)
    for tag, x, y in [(1, 0, 0), (2, 0, 3), (3, 4, 3), (4, 4, 0), (5, 8, 3)]:
        ops.node(tag, float(x), float(y))
    ops.fix(1, 1, 1, 1)
    ops.fix(4, 1, 1, 1)
    ops.geomTransf("Linear", 1)
    for tag, i, j in [(1, 1, 2), (2, 2, 3), (3, 4, 3), (4, 3, 5)]:
        ops.element("elasticBeamColumn", tag, i, j, 0.01, 2e8, 1e-4, 1)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(2, 10.0, 0.0, 0.0)
    ops.load(5, 10.0, 0.0, 0.0)
    ops.eleLoad("-ele", 4, "-type", "-beamUniform", -1.0)
    drawn = []
    rv.DrawDeformedShape = rv.DrawRotations = lambda *a, **k: drawn.append(a)

    def removes(*args, **kwargs):
        drawn.append("{drawing}")
        {removal}

    setattr(rv, "{drawing}", removes)
    try:
        rv.RunCyclicStaticAnalysis(2, {dof}, 1.0, [0.001, -0.001], 5, "", 4, {peaks})
        print("returned")
    except RuntimeError as e:
        print(drawn[-1], e)
    """
    )
    assert done.returncode == 0, done.stderr[-2000:]
    assert done.stdout.splitlines() == [
        f"{drawing} " + message.format(f"the peak drawing {drawing}")
    ]


# The calls that ask OpenSees for the end forces of element 2 on the same model: all but drawBMD
# ended the process (SIGSEGV); drawBMD raised OpenSeesError after it had made its figure, titled the
# caller's axes and printed its ampFactor line. The drawings take the frame tool's records of the
# portal, node 4 still among them, and draw into their own figure or the caller's axes.
FORCES_ON_A_REMOVED_NODE = [
    "rv.getAllElementForces()",
    "rv.getElementForces()",
    "rv.getAnalysisResults()",
    "rv.drawBMD()",
    "rv.drawBMD(FigAx=[fig, ax])",
    "rv.drawAFD(NodeDataArray=NODES, ElementDataArray=MEMBERS)",
    "rv.drawSFD(NodeDataArray=NODES, ElementDataArray=MEMBERS, FigAx=[fig, ax])",
]


def test_element_forces_on_an_element_whose_node_was_removed_are_refused_first(run_python):
    done = run_python(
        DANGLING
        + f"""
    import contextlib, io
    import matplotlib.pyplot as plt

    NODES = {{tag: {{"NodeTag": tag, "Xcoord": x, "Ycoord": y}}
             for tag, x, y in [(1, 0.0, 0.0), (2, 6.0, 0.0), (3, 0.0, 4.0), (4, 6.0, 4.0)]}}
    MEMBERS = {{1: {{"StructuralElement": "Column", "NodeI": 1, "NodeJ": 3}},
               2: {{"StructuralElement": "Column", "NodeI": 2, "NodeJ": 4}},
               3: {{"StructuralElement": "Beam", "NodeI": 3, "NodeJ": 4}}}}
    fig, ax = plt.subplots()

    def untouched(namespace, printed):
        # no figure of its own, the caller's axes empty, nothing printed, no module global written
        return (plt.get_fignums() == [fig.number] and ax.get_title() == ""
                and not (ax.lines or ax.patches or ax.texts or ax.collections) and printed == ""
                and vars(rv).keys() == namespace.keys()
                and all(vars(rv)[k] is v for k, v in namespace.items()))

    for call in {FORCES_ON_A_REMOVED_NODE!r}:
        dangling()
        before, namespace = domain(), dict(vars(rv))
        with contextlib.redirect_stdout(io.StringIO()) as printed:
            try:
                eval(call)
                outcome = "returned"
            except ValueError as e:
                outcome = f"ValueError {{e}}"
        print(domain() == before, untouched(namespace, printed.getvalue()), outcome, flush=True)
    """
    )
    assert done.returncode == 0, done.stderr[-2000:]
    message = (
        "element 2 uses node 4, which is not in the domain (removed while "
        "the element still used it): OpenSees would end the process "
        "computing its forces; remove the element, or build the model anew"
    )
    assert done.stdout.splitlines() == [f"True True ValueError {message}"] * len(
        FORCES_ON_A_REMOVED_NODE
    )


def test_the_element_nodes_check_costs_little_beside_a_gravity_run(run_python):
    # One pass over getEleTags and eleNodes against getNodeTags, on a frame of 10,100 elements: the
    # refusal of a model whose last element lost its node, against a gravity run of one step.
    done = run_python(
        DANGLING
        + """
    import statistics, time

    def frame(stories=100, bays=50):
        ops.wipe()
        ops.model("basic", "-ndm", 2, "-ndf", 3)
        ops.geomTransf("Linear", 1)
        tag = lambda story, column: story * 1000 + column + 1
        for story in range(stories + 1):
            for column in range(bays + 1):
                ops.node(tag(story, column), 4.0 * column, 3.0 * story)
        for column in range(bays + 1):
            ops.fix(tag(0, column), 1, 1, 1)
        members = [(tag(s, c), tag(s + 1, c)) for s in range(stories) for c in range(bays + 1)]
        members += [(tag(s, c), tag(s, c + 1)) for s in range(1, stories + 1) for c in range(bays)]
        for e, (i, j) in enumerate(members, 1):
            ops.element("elasticBeamColumn", e, i, j, 0.1, 2e8, 1e-3, 1)
        ops.timeSeries("Linear", 1)
        ops.pattern("Plain", 1, 1)
        for column in range(bays + 1):
            ops.load(tag(stories, column), 0.0, -10.0, 0.0)
        return len(members)

    def seconds(call):  # of this thread's processor time: another process's work is not counted
        start = time.thread_time()
        try:
            call()
        except ValueError:
            pass
        return time.thread_time() - start

    last = frame()
    gravity = statistics.median(seconds(lambda: rv.runQuickGravityAnalysis(1)) for _ in range(5))
    ops.node(999999, 0.0, -1.0)
    ops.element("elasticBeamColumn", last + 1, 1, 999999, 0.1, 2e8, 1e-3, 1)
    ops.remove("node", 999999)
    check = statistics.median(seconds(lambda: rv.runQuickGravityAnalysis(1)) for _ in range(5))
    print(len(ops.getEleTags()), check / gravity)
    """,
        timeout=300,
    )
    assert done.returncode == 0, done.stderr[-2000:]
    elements, share = done.stdout.split()
    assert int(elements) == 10_101 and float(share) < 0.25, done.stdout


# ---- refused before the run, not after it --------------------------------------------------------


@pytest.mark.parametrize(
    "peaks, error",
    [
        ("2", TypeError),
        (None, TypeError),
        ([1], TypeError),
        (float("nan"), ValueError),
        (float("inf"), ValueError),
    ],
)
def test_a_drawing_amplitude_that_cannot_scale_is_refused_before_any_command(
    rv, runner_fake, peaks, error
):
    with pytest.raises(error, match="DrawShapeAtPeaks"):
        rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01], 2, runner_fake.path, 0, peaks)
    assert [name for name, _ in runner_fake.log if name not in ("getNodeTags", "nodeDisp")] == []


def test_a_bool_amplitude_draws(rv, runner_fake, monkeypatch, capsys):
    drawn = []
    monkeypatch.setattr(rv, "DrawDeformedShape", lambda *a, **k: drawn.append(a))
    monkeypatch.setattr(rv, "DrawRotations", lambda *a, **k: drawn.append("rotations"))
    rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01], 2, runner_fake.path, 0, True)
    assert drawn == [(1,), "rotations"]


# ---- one module call at a time -------------------------------------------------------------------


def frame(load, stories=8, bays=4):
    """The frame tool's description of a steel frame, `load` sideways at its top left."""
    return {
        "StoryHeights": [4.0] * stories,
        "BayWidths": [6.0] * bays,
        "SectionLibrary": {"HEB300": {"A": 0.0149, "E": 2.1e8, "Iz": 2.517e-4}},
        "ColumnSectionStoryArray": {s: ["HEB300"] * (bays + 1) for s in range(1, stories + 1)},
        "BeamSectionFloorArray": {s: ["HEB300"] * bays for s in range(1, stories + 1)},
        "DistributedGravityLoad": {s: [20.0] * bays for s in range(1, stories + 1)},
        "NodalLoad": {(stories, 0, "FX"): float(load)},
    }


def test_a_thread_pool_gives_the_serial_answers(rv, capsys):
    models = [rv.buildModelData(frame(10 * k)) for k in range(1, 9)]

    def roof(model):
        r = rv.RunStaticElasticFrameAnalysisInOpenSeesPy(model)
        return tuple(r["NodalDisplacementTable"].loc[800])

    serial = [roof(m) for m in models]
    # Before, every round of the pool gave another call's displacements or an OpenSeesError.
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        for _ in range(2):
            assert list(pool.map(roof, models)) == serial
    capsys.readouterr()


def long_push(rv, ops, steps=200_000):
    build_loaded_column(ops)
    return rv.runQuickStaticAnalysis([0.05], 1.0, steps, 2, 1, True)


# The gravity run starts at the domain time the push has reached, and says so: here only the order
# of the two calls counts.
@pytest.mark.filterwarnings("ignore:runQuickGravityAnalysis starts at domain time:UserWarning")
def test_a_call_from_another_thread_waits_for_the_running_one(rv, ops, capsys):
    done = {}

    def gravity():
        time.sleep(0.3)
        done["gravity called"] = time.monotonic()
        done["gravity"] = rv.runQuickGravityAnalysis(5)
        done["gravity returned"] = time.monotonic()

    other = threading.Thread(target=gravity)
    other.start()
    x, _ = long_push(rv, ops)
    pushed = time.monotonic()
    other.join()
    # The gravity run was called during the push, and the push went on under its own integrator to
    # its target (under the gravity's it stopped at 0.0015): the gravity run waited for it. (Once
    # the push lets the lock go, the gravity run may return before this thread reads its clock.)
    assert x[-1] == pytest.approx(0.05, rel=1e-9)
    assert done["gravity called"] < pushed and done["gravity"] == 0
    capsys.readouterr()


def test_two_testers_in_two_threads_give_the_serial_curves(rv, ops):
    portal(ops)
    series = list(np.tile([0.001, 0.01, -0.01, 0.0], 50_000))
    serial = [rv.testMaterial("t", tag, series, 1)["Stress"] for tag in (1, 2)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        assert (
            list(pool.map(lambda tag: rv.testMaterial("t", tag, series, 1)["Stress"], (1, 2)))
            == serial
        )


def test_a_module_call_from_inside_a_running_analysis_is_refused_where_it_would_take_the_lock(
    rv, ops, capsys, clean_drawing_env
):
    seen = []

    def handler(signum, frame):
        # A helper that needs neither OpenSees nor pyplot answers.
        seen.append(rv.round_to_N(ops.nodeDisp(2, 1), 3))
        for call in (rv.getAllNodeDisp, lambda: rv.plotXYoneList([0, 1], [0, 1], "refused")):
            try:
                call()
            except RuntimeError as e:
                seen.append(str(e))
        raise Stop

    with alarm(0.2, handler), pytest.raises(Stop):
        long_push(rv, ops, 10_000_000)
    assert isinstance(seen[0], float) and seen[1:] == [
        f"{name}() cannot run while runQuickStaticAnalysis() is running its analysis steps on this "
        "thread (a signal handler or a callback called it): call it after runQuickStaticAnalysis() "
        "returns"
        for name in ("getAllNodeDisp", "plotXYoneList")
    ]
    # The refused quick plot opened no figure; the lock is let go on the way out: the next call
    # runs.
    assert plt.get_fignums() == []
    assert 2 in rv.getAllNodeDisp()
    capsys.readouterr()


class SavedBoard(dict):
    """A drawing board whose every view is a figure that saves nothing."""

    class Figure:
        def savefig(self, *args, **kwargs):
            pass

    def __missing__(self, key):
        return self.Figure()


SECOND_CALLS = {  # a second thread's call while the first holds the lock: (call, whether it waits)
    "an OpenSees query": (lambda rv: rv.getAllNodeDisp(), True),
    "a quick plot": (lambda rv: rv.plotXYoneList([0, 1], [0, 1], "waits", returnValues=True), True),
    # Before, the figures were saved at once, while another thread's drawing might change them.
    "saving the figures of a board": (lambda rv: rv.SavePlotFigures(SavedBoard()), True),
    "a helper that needs neither": (lambda rv: rv.round_to_N(3.14159, 3), False),
}


@pytest.mark.parametrize("second", SECOND_CALLS)
def test_a_call_holds_the_lock_from_its_first_opensees_command(
    rv, fake_installed, clean_drawing_env, second
):
    call, waits = SECOND_CALLS[second]
    inside, release, done = threading.Event(), threading.Event(), threading.Event()

    def node_tags():  # the first call's first command blocks until the test lets it go
        if not inside.is_set():
            inside.set()
            release.wait(10)
        return []

    fake_installed.answers["getNodeTags"] = node_tags
    holder = threading.Thread(target=rv.getAllNodeDisp)
    other = threading.Thread(target=lambda: (call(rv), done.set()))
    holder.start()
    try:
        assert inside.wait(10)
        other.start()
        assert done.wait(0.5 if waits else 10) is not waits
        # While the holder is inside its command, the waiting call has issued none of its own.
        assert fake_installed.names() == ["getNodeTags"]
    finally:
        release.set()
        holder.join(10)
        other.join(10)
    assert done.is_set()


def test_concurrent_quick_plots_of_one_title_each_get_a_figure_of_their_own(rv, clean_drawing_env):
    # pyplot's warning of many open figures is beside the point here.
    with (
        plt.rc_context({"figure.max_open_warning": 0}),
        concurrent.futures.ThreadPoolExecutor(8) as pool,
    ):
        made = list(
            pool.map(
                lambda k: rv.plotXYoneList([0, k], [0, 1], "same", returnValues=True), range(200)
            )
        )
    figures = {id(fig) for fig, _, _ in made}
    assert len(figures) == 200 and len(plt.get_fignums()) == 200
    for k, (fig, ax, line) in enumerate(made):
        assert fig.axes == [ax] and list(ax.lines) == [line] and list(line.get_xdata()) == [0, k]


def test_a_wait_for_the_running_call_stops_on_a_signal(rv, ops, capsys):
    other = threading.Thread(target=lambda: long_push(rv, ops, 400_000))
    other.start()
    try:
        # The push holds the lock once it has stepped (on a busy machine that may take a while).
        deadline = time.monotonic() + 60
        while ops.getTime() == 0.0 and other.is_alive() and time.monotonic() < deadline:
            time.sleep(0.01)
        begun = time.monotonic()
        with alarm(0.3, stop), pytest.raises(Stop):
            rv.runQuickGravityAnalysis(5)
        # within half a second of the signal, with room for a busy machine
        assert time.monotonic() - (begun + 0.3) < CTRL_C_WITHIN
    finally:
        other.join()
    capsys.readouterr()


def test_a_wipe_under_a_running_tester_is_an_error_not_a_crash(run_python):
    done = run_python("""
        import signal, itertools
        import RirevaziroVa as rv, openseespy.opensees as ops
        ops.wipe(); ops.model("basic", "-ndm", 1, "-ndf", 1)
        ops.uniaxialMaterial("Elastic", 1, 100.0)
        signal.signal(signal.SIGALRM, lambda s, f: ops.wipe())
        signal.setitimer(signal.ITIMER_REAL, 0.2)
        try:
            rv.testMaterial("t", 1, [0.001] * 5_000_000, 1)
            print("finished")
        except Exception as e:
            print(type(e).__name__)
    """)
    assert done.returncode == 0, done.stderr[-2000:]
    assert done.stdout.split() == ["OpenSeesError"]


def test_a_child_forked_while_another_thread_runs_an_analysis_can_call(run_python):
    done = run_python(
        """
        import os, sys, threading, time
        sys.path.insert(0, %r)
        import RirevaziroVa as rv, openseespy.opensees as ops
        from analysis_fixtures import build_loaded_column
        build_loaded_column(ops)
        push = lambda: rv.runQuickStaticAnalysis([0.05], 1.0, 300_000, 2, 1)
        threading.Thread(target=push, daemon=True).start()
        time.sleep(0.3)
        pid = os.fork()
        if pid == 0:
            print(sorted(rv.getAllNodeDisp()), flush=True)
            os._exit(0)
        os.waitpid(pid, 0)
    """
        % (str(__import__("pathlib").Path(__file__).parent),),
        timeout=60,
    )
    assert done.returncode == 0, done.stderr[-2000:]
    assert done.stdout.split("\n")[0] == "[1, 2]"


def test_a_fork_test_that_hangs_leaves_no_process_behind(run_python, tmp_path):
    # As the test above would if the forked child waited for ever: the timeout ends the parent, and
    # the child, which kept running, with it.
    forked = tmp_path / "forked"
    with pytest.raises(subprocess.TimeoutExpired):
        run_python(
            f"""
            import os, time
            if os.fork() == 0:
                open({str(forked)!r}, "w").write(str(os.getpid()))
            time.sleep(600)
        """,
            timeout=5,
        )
    pid = int(forked.read_text())
    # Killed, it is gone once its new parent has waited for it.
    deadline = time.monotonic() + 10
    while running(pid) and time.monotonic() < deadline:
        time.sleep(0.05)
    assert not running(pid)


def running(pid):
    """Whether process `pid` lives (a zombie, killed and not yet waited for, does not)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except FileNotFoundError:
        return False


@pytest.mark.parametrize(
    "run",
    [
        "rv.runQuickStaticAnalysis([0.05], 1.0, 3_000_000, 2, 1)",
        "rv.testMaterial('t', 7, [0.001] * 20_000_000, 1)",
    ],
)
def test_the_interpreter_ends_cleanly_while_a_daemon_thread_runs_an_analysis(run_python, run):
    # The thread asks for the interpreter's lock back while the interpreter shuts down, and is ended
    # there: that ended the process with "FATAL: exception not rethrown" (SIGABRT).
    done = run_python(
        f"""
        import sys, threading, time
        sys.path.insert(0, {str(__import__("pathlib").Path(__file__).parent)!r})
        import RirevaziroVa as rv, openseespy.opensees as ops
        from analysis_fixtures import build_loaded_column
        build_loaded_column(ops)
        ops.uniaxialMaterial("Elastic", 7, 100.0)
        threading.Thread(target=lambda: {run}, daemon=True).start()
        time.sleep(0.3)
        print("leaving", flush=True)
    """,
        timeout=60,
    )
    assert (done.returncode, done.stdout) == (0, "leaving\n"), done.stderr[-2000:]
