"""Static analysis runners: the parameter setters, the gravity run, the static push and cyclic runs
with their quarter-step retry and convergence script, and Rayleigh damping. Numbers on the real
OpenSees against beam theory; command order and the ladders on the recording fake."""

import math
import warnings
from decimal import Decimal

import numpy as np
import pytest

from analysis_fixtures import COLUMN, build_loaded_column, commands
from query_fixtures import build_spring_chain

E, A, I, L = (COLUMN[k] for k in ("E", "A", "I", "L"))
K = 3 * E * I / L**3  # lateral stiffness of the cantilever tip


def setup_static_run(first_increment):
    """The push run's set-up: the first target's increment is in force when the analysis is
    built."""
    return [
        ("wipeAnalysis", ()),
        ("constraints", ("Transformation",)),
        ("numberer", ("RCM",)),
        ("system", ("UmfPack",)),
        ("test", ("EnergyIncr", 1e-06, 20, 0)),
        ("algorithm", ("Newton",)),
        ("integrator", ("DisplacementControl", 2, 1, first_increment)),
        ("analysis", ("Static",)),
    ]


STATIC_KEYS = [
    "constraintsTypeStatic",
    "numbererTypeStatic",
    "systemTypeStatic",
    "TolStatic",
    "maxNumIterStatic",
    "printFlagStatic",
    "testTypeStatic",
    "algorithmTypeStatic",
    "analysisTypeStatic",
]
CHECKS = [("getNodeTags", ()), ("nodeDisp", (2,))]
# every element's nodes in the domain, before a run
ELEMENT_NODES = [("getNodeTags", ()), ("getEleTags", ())]
# asked once, when recording
SUPPORTS = [("getFixedNodes", ()), ("getFixedDOFs", (1,)), ("getConstrainedNodes", ())]


@pytest.fixture
def cantilever_column(ops):
    """2-D vertical column, base node 1 fixed, top node 2, a reference lateral load 1.0 at node
    2."""
    build_loaded_column(ops)
    return ops


def kinds(args):
    return [type(a) for a in args]


def after_setup(fake, first_increment, recording=False):
    """The log after the checks, the read of where the control node stands and the set-up of a
    static push run."""
    head = (
        CHECKS
        + ELEMENT_NODES
        + (SUPPORTS if recording else [])
        + [("nodeDisp", (2, 1))]
        + setup_static_run(first_increment)
    )
    log = commands(fake)
    assert log[: len(head)] == head
    return log[len(head) :]


# ---- parameter setters --------------------------------------------------------------------------


def test_static_setter_stream_and_record(rv, runner_fake):
    rec = rv.getAnalysisParametersStatic(2, 1, 0.01, runner_fake.path)
    assert commands(runner_fake) == CHECKS + [
        ("wipeAnalysis", ()),
        ("constraints", ("Transformation",)),
        ("numberer", ("RCM",)),
        ("system", ("UmfPack",)),
        ("test", ("NormDispIncr", 1e-06, 20, 0)),
        ("algorithm", ("KrylovNewton",)),
        ("integrator", ("DisplacementControl", 2, 1, 0.01)),
        ("analysis", ("Static",)),
    ]
    assert kinds(commands(runner_fake, "test")[0][1]) == [str, float, int, int]
    assert list(rec) == STATIC_KEYS
    assert list(rec.values()) == [
        "Transformation",
        "RCM",
        "UmfPack",
        1e-06,
        20,
        0,
        "NormDispIncr",
        "KrylovNewton",
        "Static",
    ]
    assert kinds(rec.values()) == [str, str, str, float, int, int, str, str, str]

    rec["TolStatic"] = 99
    other = rv.getAnalysisParametersStatic(1, 2, -0.5, OpenSeesPyPath=runner_fake.path)
    assert other is not rec and other["TolStatic"] == 1e-06
    rec["TolStatic"] = 1e-06
    assert other == rec
    assert commands(runner_fake, "integrator")[-1] == (
        "integrator",
        ("DisplacementControl", 1, 2, -0.5),
    )


def test_dynamic_setter_stream_and_record(rv, runner_fake):
    rec = rv.getAnalysisParametersDynamic(runner_fake.path)
    assert commands(runner_fake) == [
        ("wipeAnalysis", ()),
        ("constraints", ("Transformation",)),
        ("numberer", ("RCM",)),
        ("system", ("UmfPack",)),
        ("test", ("EnergyIncr", 1e-08, 10, 0)),
        ("algorithm", ("ModifiedNewton",)),
        ("integrator", ("Newmark", 0.5, 0.25)),
        ("analysis", ("Transient",)),
    ]
    assert list(rec.items()) == [
        ("constraintsTypeDynamic", "Transformation"),
        ("numbererTypeDynamic", "RCM"),
        ("systemTypeDynamic", "UmfPack"),
        ("TolDynamic", 1e-08),
        ("maxNumIterDynamic", 10),
        ("printFlagDynamic", 0),
        ("testTypeDynamic", "EnergyIncr"),
        ("maxNumIterConvergeDynamic", 2000),
        ("printFlagConvergeDynamic", 0),
        ("algorithmTypeDynamic", "ModifiedNewton"),
        ("integratorTypeDynamic", "Newmark"),
        ("NewmarkGamma", 0.5),
        ("NewmarkBeta", 0.25),
        ("analysisTypeDynamic", "Transient"),
    ]
    assert kinds(rec.values()) == [
        str,
        str,
        str,
        float,
        int,
        int,
        str,
        int,
        int,
        str,
        str,
        float,
        float,
        str,
    ]
    assert rv.getAnalysisParametersDynamic(runner_fake.path) is not rec


def test_static_setter_drives_displacement_control(rv, cantilever_column):
    ops = cantilever_column
    rv.getAnalysisParametersStatic(2, 1, 0.01)
    assert ops.analyze(5) == 0
    assert ops.nodeDisp(2, 1) == pytest.approx(0.05, abs=1e-12)
    ops.reactions()
    assert ops.nodeReaction(1, 1) == pytest.approx(-K * 0.05, rel=1e-9)


@pytest.mark.parametrize(
    "node, dof, error",
    [
        (99, 1, "IDctrlNode 99 is not a node of the model"),
        (2, 0, r"IDctrlDOF must be from 1 to 3 at node 2 \(got 0\)"),
        (2, 4, r"IDctrlDOF must be from 1 to 3 at node 2 \(got 4\)"),
    ],
)
def test_control_node_and_dof_are_checked_before_any_command(rv, runner_fake, node, dof, error):
    # OpenSees only warns about these and then reports load-controlled steps as converged.
    runs = [
        lambda: rv.getAnalysisParametersStatic(node, dof, 0.1, runner_fake.path),
        lambda: rv.runQuickStaticAnalysis([1.0], 1.0, 2, node, dof, True, runner_fake.path),
        lambda: rv.RunCyclicStaticAnalysis(node, dof, 1.0, [1.0], 2, runner_fake.path, True),
    ]
    for run in runs:
        runner_fake.log.clear()
        with pytest.raises(ValueError, match=error):
            run()
        assert {name for name, _ in commands(runner_fake)} <= {"getNodeTags", "nodeDisp"}


def test_control_node_must_be_an_integer(rv, runner_fake):
    with pytest.raises(TypeError):
        rv.getAnalysisParametersStatic(2.0, 1, 0.1, runner_fake.path)
    assert commands(runner_fake) == []


# ---- gravity run ------------------------------------------------------------------------------


def test_gravity_run_applies_and_holds_loads(rv, ops):
    P, Q = 3.0, 2.0
    build_loaded_column(ops, lateral=P)
    assert rv.runQuickGravityAnalysis() == 0
    assert ops.nodeDisp(2, 1) == pytest.approx(P / K, rel=1e-10)
    assert ops.getTime() == 0.0
    ops.timeSeries("Linear", 2)
    ops.pattern("Plain", 2, 2)
    ops.load(2, Q, 0.0, 0.0)
    assert rv.runQuickGravityAnalysis(4) == 0
    assert ops.nodeDisp(2, 1) == pytest.approx((P + Q) / K, rel=1e-10)


def steps_taken(log):
    """The analyze calls of a static run in the order issued, as the number of steps each asked."""
    return [args[0] for name, args in log if name == "analyze"]


@pytest.mark.parametrize(
    "codes, ok, asked",
    [
        ([], 0, 4),  # every step converges: four steps in all, however they were cut into calls
        (
            [0, 0, -3],
            -3,
            3,
        ),  # the third step fails: the run ends there, as one analyze(4) call would
    ],
)
def test_gravity_run_stream(rv, runner_fake, codes, ok, asked):
    runner_fake.codes[:] = codes
    assert rv.runQuickGravityAnalysis(4, runner_fake.path) == ok
    log = commands(runner_fake)
    assert log[:11] == [
        ("getNodeTags", ()),
        ("getEleTags", ()),  # every element's nodes in the domain
        ("getTime", ()),
        ("wipeAnalysis", ()),
        ("constraints", ("Transformation",)),
        ("numberer", ("RCM",)),
        ("system", ("UmfPack",)),
        ("test", ("EnergyIncr", 1e-08, 6)),
        ("algorithm", ("Newton",)),
        ("integrator", ("LoadControl", 0.25)),
        ("analysis", ("Static",)),
    ]
    assert {name for name, _ in log[11:-1]} == {"analyze"} and log[-1] == (
        "loadConst",
        ("-time", 0.0),
    )
    assert sum(steps_taken(log)) == asked and len(steps_taken(log)) > 1


def test_gravity_run_refusals(rv, runner_fake):
    with pytest.raises(ZeroDivisionError, match=r"^nsteps must be a positive integer \(got 0\)$"):
        rv.runQuickGravityAnalysis(0, runner_fake.path)
    assert commands(runner_fake) == []

    with pytest.raises(ValueError, match=r"nsteps must be a positive integer \(got -3\)"):
        rv.runQuickGravityAnalysis(-3, runner_fake.path)
    with pytest.raises(
        ValueError,
        match=(
            r"^nsteps = 2147483648 is more steps than can "
            r"finish: OpenSees counts at most 2147483647$"
        ),
    ):
        rv.runQuickGravityAnalysis(2**31, runner_fake.path)
    assert commands(runner_fake) == []


def gravity_message(t, end):
    return (
        f"runQuickGravityAnalysis starts at domain time {t}, not 0.0: the run "
        f"ends at time {end}, so every load pattern on a Linear time series, "
        f"the new one too, ends at load factor {end}, not 1; "
        "ops.loadConst('-time', 0.0) before the new loads are defined avoids it"
    )


@pytest.mark.parametrize(
    "held_first, factor",
    [
        (False, 6.0),  # pushed to time 5: the gravity pattern, and the lateral one, end at factor 6
        (
            True,
            1.0,
        ),  # the push held at time 0 before the gravity load is defined: the load acts once
    ],
)
def test_gravity_after_a_push_says_where_its_load_factor_ends(
    rv, cantilever_column, held_first, factor
):
    ops, W = cantilever_column, 50.0
    ops.constraints("Transformation")
    ops.system("UmfPack")
    ops.algorithm("Linear")
    ops.integrator("LoadControl", 1.0)
    ops.analysis("Static")
    assert ops.analyze(5) == 0 and ops.getTime() == 5.0
    if held_first:
        ops.loadConst("-time", 0.0)
    ops.timeSeries("Linear", 2)
    ops.pattern("Plain", 2, 2)
    ops.load(2, 0.0, -W, 0.0)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert rv.runQuickGravityAnalysis(10) == 0
    assert [(w.category, str(w.message), w.filename) for w in caught] == (
        [] if held_first else [(UserWarning, gravity_message(5.0, 6.0), __file__)]
    )
    ops.reactions()
    # 300 for a load of 50 after the push
    assert ops.nodeReaction(1, 2) == pytest.approx(factor * W, rel=1e-9)
    lateral = 5.0 if held_first else factor  # the push's own pattern: held at 5, or stepped on to 6
    assert ops.nodeDisp(2, 1) == pytest.approx(lateral / K, rel=1e-9)
    assert ops.getTime() == 0.0


def test_gravity_warns_before_any_command_and_after_every_refusal(rv, runner_fake):
    runner_fake.t = 49.55
    with pytest.warns(UserWarning) as caught:
        assert rv.runQuickGravityAnalysis(4, runner_fake.path) == 0
    assert [str(w.message) for w in caught] == [gravity_message(49.55, 50.55)]
    assert commands(runner_fake)[:4] == [
        ("getNodeTags", ()),
        ("getEleTags", ()),
        ("getTime", ()),
        ("wipeAnalysis", ()),
    ]
    runner_fake.log.clear()
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(UserWarning):  # a warning made an error: nothing has changed
            rv.runQuickGravityAnalysis(4, runner_fake.path)
        assert commands(runner_fake) == [("getNodeTags", ()), ("getEleTags", ()), ("getTime", ())]
        runner_fake.log.clear()
        for nsteps, error in [(0, ZeroDivisionError), (-3, ValueError), (2**31, ValueError)]:
            with pytest.raises(error, match="^nsteps"):
                rv.runQuickGravityAnalysis(nsteps, runner_fake.path)
    assert commands(runner_fake) == []


# ---- static push run -----------------------------------------------------------------------------


def test_push_follows_beam_theory(rv, cantilever_column, capsys):
    ops = cantilever_column
    x, y = rv.runQuickStaticAnalysis([1.0], 2.0, 10, 2, 1, True)
    # The analysis is built with the first increment in force: OpenSees' "no Integrator specified"
    # warning came with every push.
    assert capsys.readouterr() == ("DONE ctrlNode:2 dof: 1 nodeDisp: 2.0\n", "")
    assert len(x) == len(y) == 11 and type(x[0]) is int and type(y[0]) is int
    assert x == pytest.approx([0.2 * i for i in range(11)], abs=1e-12)
    assert y[1:] == pytest.approx([K * v for v in x[1:]], rel=1e-9)  # the base shear, k·x
    ops.reactions()
    assert ops.nodeReaction(1, 1) == pytest.approx(-2 * K, rel=1e-9)


def two_columns_linked(ops):
    """Columns 1-2 (I) and 4-3 (2I), fixed at 1 and 4, their tops linked by a stiff pinned truss:
    two cantilevers side by side. Returns the lateral stiffness of the pair."""
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    for tag, x, y in [(1, 0.0, 0.0), (2, 0.0, L), (3, L, L), (4, L, 0.0)]:
        ops.node(tag, x, y)
    ops.fix(1, 1, 1, 1)
    ops.fix(4, 1, 1, 1)
    ops.geomTransf("Linear", 1)
    ops.element("elasticBeamColumn", 1, 1, 2, A, E, I, 1)
    ops.element("elasticBeamColumn", 2, 4, 3, A, E, 2 * I, 1)
    ops.uniaxialMaterial("Elastic", 1, 1e14)
    ops.element("Truss", 3, 2, 3, 1.0, 1)
    return 3 * E * (I + 2 * I) / L**3


def cantilever_and_spring(ops):
    """The cantilever with a spring of 5k from a fixed node beside its tip: the spring's reaction
    is part of the base shear."""
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.node(1, 0.0, 0.0)
    ops.node(2, 0.0, L)
    ops.node(3, 0.0, L)
    ops.fix(1, 1, 1, 1)
    ops.fix(3, 1, 1, 1)
    ops.geomTransf("Linear", 1)
    ops.element("elasticBeamColumn", 1, 1, 2, A, E, I, 1)
    ops.uniaxialMaterial("Elastic", 2, 5 * K)
    ops.element("zeroLength", 2, 3, 2, "-mat", 2, "-dir", 1)
    return 6 * K


@pytest.mark.parametrize("build", [two_columns_linked, cantilever_and_spring])
def test_push_curve_is_the_sum_of_every_support(rv, ops, build, capsys):
    stiffness = build(ops)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(2, 1.0, 0.0, 0.0)
    x, y = rv.runQuickStaticAnalysis([1.0, -0.5], 0.3, 4, 2, 1, True)
    assert x[-1] == pytest.approx(-0.15, abs=1e-12)
    assert y[1:] == pytest.approx([stiffness * v for v in x[1:]], rel=1e-8)
    ops.reactions()
    bases = [ops.nodeReaction(n, 1) for n in ops.getFixedNodes()]
    assert len(bases) == 2 and all(abs(r) > 1e-3 * abs(y[-1]) for r in bases)
    assert y[-1] == -(bases[0] + bases[1])


def portal(ops, base):
    """A 2-D portal, columns 10 high on bases 20 apart, beam 3-4, reference lateral load 1.0 at
    node 3 (pattern 1). The bases: fixed nodes 1 and 2 under the columns, or columns standing on
    nodes 11 and 12 tied to them (equalDOF in x and y: hinges; a rigid beam link), or joined to
    them by zero-length springs."""
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    for tag, x, y in [(1, 0.0, 0.0), (2, 20.0, 0.0), (3, 0.0, L), (4, 20.0, L)]:
        ops.node(tag, x, y)
    ops.fix(1, 1, 1, 1)
    ops.fix(2, 1, 1, 1)
    feet = (1, 2)
    if base != "fixed":
        feet = (11, 12)
        ops.node(11, 0.0, 0.0)
        ops.node(12, 20.0, 0.0)
        for fixed, foot in [(1, 11), (2, 12)]:
            if base == "hinged by equalDOF":
                ops.equalDOF(fixed, foot, 1, 2)
            elif base == "on a rigid link":
                ops.rigidLink("beam", fixed, foot)
            else:
                ops.uniaxialMaterial("Elastic", 10 + foot, 1e4)
                ops.uniaxialMaterial("Elastic", 20 + foot, 50.0)
                ops.element(
                    "zeroLength",
                    foot,
                    fixed,
                    foot,
                    "-mat",
                    10 + foot,
                    10 + foot,
                    20 + foot,
                    "-dir",
                    1,
                    2,
                    3,
                )
    ops.geomTransf("Linear", 1)
    ops.element("elasticBeamColumn", 1, feet[0], 3, A, E, I, 1)
    ops.element("elasticBeamColumn", 2, feet[1], 4, A, E, I, 1)
    ops.element("elasticBeamColumn", 3, 3, 4, A, E, 4 * I, 1)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(3, 1.0, 0.0, 0.0)


@pytest.mark.parametrize("base", ["fixed", "hinged by equalDOF", "on a rigid link", "on springs"])
@pytest.mark.parametrize("runner", ["runQuickStaticAnalysis", "RunCyclicStaticAnalysis"])
def test_curve_is_the_applied_load_wherever_the_supports_are(
    rv, ops, load_factor_proxy, capsys, base, runner
):
    # A base hinged by equalDOF gave a curve of zeros: OpenSees reports its reaction on the tied
    # node.
    portal(ops, base)
    if runner == "runQuickStaticAnalysis":
        x, y = rv.runQuickStaticAnalysis([1.0, -0.5], 0.5, 4, 3, 1, True, load_factor_proxy.path)
    else:
        _, _, x, y, _ = rv.RunCyclicStaticAnalysis(
            3, 1, 0.5, [1.0, -0.5], 4, load_factor_proxy.path, True
        )
    applied = load_factor_proxy.factors  # × the reference load 1.0, after each step
    assert len(y) == len(applied) + 1 == 9 and x[4] == pytest.approx(0.5, abs=1e-12)
    assert y[1:] == pytest.approx(applied, rel=1e-9, abs=1e-12)
    assert y[4] > 0.05 and y[8] < -0.02  # a curve, pushed and pulled


def test_push_curve_reads_the_supports_fixed_in_the_control_dof(rv, runner_fake, capsys):
    # node 5 rolls along dof 1: no base shear there
    runner_fake.fixed.update({4: [1, 2, 3], 5: [2]})
    runner_fake.reaction.update({(1, 1): -3.0, (4, 1): -1.5, (5, 1): 7.0})
    x, y = rv.runQuickStaticAnalysis([1.0], 1.0, 2, 2, 1, True, runner_fake.path)
    assert y == [0, 4.5, 4.5]
    assert commands(runner_fake, "getFixedNodes") == [("getFixedNodes", ())]
    assert (
        commands(runner_fake, "nodeReaction")
        == [("nodeReaction", (1, 1)), ("nodeReaction", (4, 1))] * 2
    )


def test_push_back_to_zero_on_the_real_model(rv, cantilever_column, capsys):
    x, y = rv.runQuickStaticAnalysis([1, -1, 0], 0.5, 5, 2, 1)
    assert (x, y) == ([0], [0])
    assert cantilever_column.nodeDisp(2, 1) == pytest.approx(0.0, abs=1e-12)


def quarter_ladder(code_plain, code_initial, code_broyden, code_search):
    """The stream of one quarter whose rungs answer the given codes (None: not reached)."""
    out = [("analyze", (1,))]
    if code_plain == 0:
        return out
    out += [
        ("test", ("NormDispIncr", 1e-06, 2000, 0)),
        ("algorithm", ("Newton", "-initial")),
        ("analyze", (1,)),
        ("test", ("EnergyIncr", 1e-06, 20, 0)),
        ("algorithm", ("Newton",)),
    ]
    if code_initial == 0:
        return out
    out += [("algorithm", ("Broyden", 8)), ("analyze", (1,)), ("algorithm", ("Newton",))]
    if code_broyden == 0:
        return out
    return out + [
        ("algorithm", ("NewtonLineSearch", 0.8)),
        ("analyze", (1,)),
        ("algorithm", ("Newton",)),
    ]


POINT = [("reactions", ()), ("nodeDisp", (2, 1)), ("nodeReaction", (1, 1))]


def test_failed_step_is_taken_in_quarters(rv, runner_fake, capsys):
    runner_fake.codes[:] = [-1]
    x, y = rv.runQuickStaticAnalysis([1.0], 1.0, 2, 2, 1, True, runner_fake.path)
    dc = lambda d: ("integrator", ("DisplacementControl", 2, 1, d))  # noqa: E731
    assert after_setup(runner_fake, 0.5, recording=True) == (
        [dc(0.5), ("analyze", (1,)), dc(0.125)]
        + ([("analyze", (1,))] + POINT) * 4
        + [dc(0.5), ("analyze", (1,))]
        + POINT
        + [("nodeDisp", (2, 1)), ("nodeDisp", (2, 1))]
    )
    assert x == [0, 0.125, 0.25, 0.375, 0.5, 1.0]
    assert capsys.readouterr().out == "DONE ctrlNode:2 dof: 1 nodeDisp: 1.0\n"


def test_quarter_rescued_by_broyden_restores_the_setup(rv, runner_fake, capsys):
    runner_fake.codes[:] = [-1, -2, -3, 0]
    rv.runQuickStaticAnalysis([1.0], 1.0, 1, 2, 1, False, runner_fake.path)
    log = after_setup(runner_fake, 1.0)
    q = quarter_ladder(-2, -3, 0, None)
    assert log[3 : 3 + len(q)] == q
    # The next quarter starts under the set-up's test and algorithm again.
    assert log[3 + len(q)] == ("analyze", (1,))
    assert capsys.readouterr().out.startswith("DONE ctrlNode:")


def test_quarter_failing_every_rung_is_reported(rv, runner_fake, capsys):
    runner_fake.codes[:] = [-1, -1, -2, -3, -4]  # later steps converge
    x, _ = rv.runQuickStaticAnalysis([1.0], 1.0, 2, 2, 1, True, runner_fake.path)
    log = after_setup(runner_fake, 0.5, recording=True)
    q = quarter_ladder(-1, -2, -3, -4)
    dc = lambda d: ("integrator", ("DisplacementControl", 2, 1, d))  # noqa: E731
    assert log[: 3 + len(q) + 2] == [dc(0.5), ("analyze", (1,)), dc(0.125)] + q + [
        dc(0.5),
        ("analyze", (1,)),
    ]
    assert x == [0, 0.5]  # the remaining quarters were left
    assert capsys.readouterr().out == "PROBLEM ctrlNode:2 dof: 1 nodeDisp: 0.5\n"


def test_next_target_makes_up_a_shortfall(rv, runner_fake, capsys):
    runner_fake.codes[:] = [-1, -1, -1, -1, -1]  # the first increment gets nowhere
    rv.runQuickStaticAnalysis([1, -1, 0], 0.5, 5, 2, 1, False, runner_fake.path)
    # after the set-up's
    increments = [args[3] for _, args in commands(runner_fake, "integrator")][1:]
    assert increments[:3] == [0.1, 0.025, 0.1]
    reached = 0.1 + 0.1 + 0.1 + 0.1
    assert increments[3] == (-0.5 - reached) / 5
    for _ in range(5):
        reached += increments[3]
    assert increments[4] == (0 - reached) / 5
    assert runner_fake.disp[(2, 1)] == pytest.approx(0.0, abs=1e-12)


@pytest.mark.parametrize(
    "kseries, amp, num_incr, error",
    [
        ([], 1.0, 5, "Kseries must not be empty"),
        (iter([]), 1.0, 5, "Kseries must not be empty"),
        ([1.0], 1.0, 0, r"numIncr must be a positive integer \(got 0\)"),
        ([1.0], 1.0, -1, r"numIncr must be a positive integer \(got -1\)"),
        # A NaN push took no step and came back as ([0], [0]).
        ([1.0], float("nan"), 5, r"ampFactor must be a finite number \(got nan\)"),
        (
            [1.0, float("-inf")],
            1.0,
            5,
            r"every target of Kseries must be a finite number \(got -inf\)",
        ),
        # 2^31 increments ran on for as long as they took.
        (
            [1.0],
            1.0,
            2**31,
            r"^numIncr = 2147483648 is more steps than can "
            r"finish: OpenSees counts at most 2147483647$",
        ),
    ],
)
def test_push_inputs_refused_before_any_command(rv, runner_fake, kseries, amp, num_incr, error):
    with pytest.raises(ValueError, match=error):
        rv.runQuickStaticAnalysis(kseries, amp, num_incr, 2, 1, True, runner_fake.path)
    with pytest.raises(ValueError, match=error):
        rv.RunCyclicStaticAnalysis(2, 1, amp, kseries, num_incr, runner_fake.path, True)
    assert commands(runner_fake) == []


def test_push_non_integer_increment_count(rv, runner_fake):
    with pytest.raises(TypeError):
        rv.runQuickStaticAnalysis([1.0], 1.0, 2.5, 2, 1, False, runner_fake.path)
    assert commands(runner_fake) == []


def test_push_without_recording(rv, runner_fake, capsys):
    assert rv.runQuickStaticAnalysis(iter([1.0]), 2.0, 10, 2, 1, False, runner_fake.path) == (
        [0],
        [0],
    )
    assert len(commands(runner_fake, "analyze")) == 10
    assert commands(runner_fake, "reactions", "nodeReaction") == []
    assert capsys.readouterr().out == "DONE ctrlNode:2 dof: 1 nodeDisp: 2.0\n"


# ---- cyclic run ----------------------------------------------------------------------------------


@pytest.fixture
def drawings(rv, monkeypatch):
    calls = []
    monkeypatch.setattr(rv, "DrawDeformedShape", lambda *a, **k: calls.append(("shape", a, k)))
    monkeypatch.setattr(rv, "DrawRotations", lambda *a, **k: calls.append(("rotations", a, k)))
    return calls


@pytest.mark.parametrize(
    "kseries, draw, expected",
    [
        (
            [0.01, -0.01, 0.02, -0.02, 0],
            10,
            [
                ("shape", 10, " Disp=0.02"),
                ("rotations", " Disp=0.02"),
                ("shape", 10, " Disp=-0.02"),
                ("rotations", " Disp=-0.02"),
            ],
        ),
        (
            [0.01, -0.01, 0.02, -0.02, 0],
            -5,
            [("shape", 5, " Disp=0.02"), ("shape", 5, " Disp=-0.02")],
        ),
        ([-1, -2], 1, [("shape", 1, " Disp=-2.0"), ("rotations", " Disp=-2.0")]),
        ([0.01, 0.02], 0, []),
    ],
)
def test_cyclic_drawings_at_peaks(rv, runner_fake, drawings, capsys, kseries, draw, expected):
    rv.RunCyclicStaticAnalysis(2, 1, 1, kseries, 1, runner_fake.path, 0, draw)
    got = []
    for kind, args, kw in drawings:
        if kind == "shape":
            assert kw == {
                "TitleAppend": kw["TitleAppend"],
                "OpenSeesPyPath": runner_fake.path,
                "ViewAngle": 0,
            }
            assert type(kw["ViewAngle"]) is int
            got.append(("shape", args[0], kw["TitleAppend"]))
        else:
            assert args == () and kw["ViewAngle"] == [0, 0] and kw["ShowEndsOnly"] is True
            assert kw["Title"].startswith(" Element Rotations Disp=")
            got.append(("rotations", kw["Title"].replace(" Element Rotations", "")))
    assert got == expected


def test_cyclic_reactions_follow_stiffness(rv, cantilever_column, runner_fake, capsys):
    ok, disp, x, y, params = rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.1, -0.1, 0.05], 4, "", True)
    assert ok == 0 and disp == 0.05 and len(x) == len(y) == 13
    assert list(params) == STATIC_KEYS and params["testTypeStatic"] == "EnergyIncr"
    # True: the base shear
    assert y[1:] == pytest.approx([K * v for v in x[1:]], rel=1e-9, abs=1e-12)
    assert capsys.readouterr().out == "DONE ctrlNode:2 dof: 1 nodeDisp: 0.05\n"

    for off in (0, False, -1, 0.0):
        assert len(rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.1], 2, "", off)) == 3

    # A value equal to True records the base shear: the reactions of the supports fixed in the
    # control direction, asked of OpenSees once; any other tag records that node's own reaction.
    def recorded(value):
        runner_fake.log.clear()
        rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.1], 2, runner_fake.path, value)
        return [
            entry
            for entry in commands(runner_fake)
            if entry[0] in ("getFixedNodes", "reactions", "nodeReaction")
        ]

    base_shear = [("getFixedNodes", ())] + [("reactions", ()), ("nodeReaction", (1, 1))] * 2
    for same_as_true in (True, 1, 1.0, np.int64(1)):
        assert recorded(same_as_true) == base_shear, same_as_true
    runner_fake.node_tags = [1, 2, 3]
    assert recorded(3) == [("reactions", ()), ("nodeReaction", (3, 1))] * 2


@pytest.mark.parametrize("nan", [math.nan, np.float32("nan"), Decimal("NaN")])
def test_cyclic_refuses_a_nan_record_switch_before_any_command(rv, runner_fake, nan):
    # A NaN is none of the switch's cases (equal to False, negative, equal to True, a node tag):
    # before, it recorded nothing and the run returned three members.
    with pytest.raises(ValueError) as refused:
        rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.1], 2, runner_fake.path, nan)
    assert str(refused.value) == (
        f"recordDataRealTime = {nan!r} is not a number: give the tag of a node (an integer), "
        "True for the base shear, or 0 for no record"
    )
    assert commands(runner_fake) == []
    # A complex number equal to True is True: the base shear.
    assert len(rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.1], 2, runner_fake.path, 1 + 0j)) == 5


def test_cyclic_failure_is_returned_and_shown(rv, runner_fake, drawings, capsys):
    # target 2: a quarter fails every rung, then all converge
    runner_fake.codes[:] = [0, 0, -1, -1, -1, -1, -3]
    ok, disp, params = rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.1, 0.2, 0.3], 2, runner_fake.path)
    assert ok == -3 and disp == 0.3  # target 3 made up the failed increment
    assert capsys.readouterr().out == "PROBLEM ctrlNode:2 dof: 1 nodeDisp: 0.3\n"
    assert len(commands(runner_fake, "integrator")) == 1 + 3 + 2


def test_cyclic_run_returns_the_first_of_two_failures(rv, runner_fake, drawings, capsys):
    # Targets of two increments: each first increment fails its quarter on every rung (-4, then -8),
    # each second converges, so no target starts on a negative code.
    runner_fake.codes[:] = [-1, -1, -2, -3, -4, 0, -5, -5, -6, -7, -8, 0]
    ok, disp, _ = rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.1, 0.2], 2, runner_fake.path)
    # one increment of each target failed: 0.05, then 0.05 + 0.075
    assert ok == -4 and disp == 0.125
    assert capsys.readouterr().out == "PROBLEM ctrlNode:2 dof: 1 nodeDisp: 0.125\n"


def test_cyclic_draws_at_a_peak_whose_step_failed(rv, runner_fake, drawings, capsys):
    # The step to the peak 0.02 fails for good: the peak is drawn all the same, at the displacement
    # reached, and the targets after it are skipped.
    runner_fake.codes[:] = [0, 0, -1, -1, -2, -3, -4]
    ok, disp, _ = rv.RunCyclicStaticAnalysis(
        2, 1, 1, [0.01, -0.01, 0.02, -0.02, 0], 1, runner_fake.path, 0, 10
    )
    assert ok == -4 and disp == -0.01
    assert [(kind, kw.get("TitleAppend", kw.get("Title"))) for kind, _, kw in drawings] == [
        ("shape", " Disp=-0.01"),
        ("rotations", " Element Rotations Disp=-0.01"),
    ]
    # set-up, three targets, the quarter and back
    assert len(commands(runner_fake, "integrator")) == 1 + 3 + 2


def test_cyclic_negative_code_at_a_target_start_stops_the_history(
    rv, runner_fake, drawings, capsys
):
    runner_fake.codes[:] = [0, -1, -1, -1, -1, -3]
    ok, _, _ = rv.RunCyclicStaticAnalysis(
        2, 1, 1.0, [0.1, 0.2, 0.3, 0.4], 1, runner_fake.path, 0, 1
    )
    assert ok == -3
    dcs = [args[3] for _, args in commands(runner_fake, "integrator")]
    assert dcs[0] == 0 and type(dcs[0]) is int  # the set-up's increment
    assert len(dcs) == 1 + 1 + 3  # targets 3 and 4 issue nothing
    assert drawings == []


def test_cyclic_setup_and_zero_target(rv, runner_fake, drawings, capsys):
    rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0], 2, runner_fake.path, 0, 1)
    head = CHECKS + ELEMENT_NODES
    assert commands(runner_fake)[: len(head)] == head
    assert commands(runner_fake)[len(head) : len(head) + 8] == [
        ("wipeAnalysis", ()),
        ("constraints", ("Transformation",)),
        ("numberer", ("RCM",)),
        ("system", ("UmfPack",)),
        ("test", ("EnergyIncr", 1e-06, 20, 0)),
        ("integrator", ("DisplacementControl", 2, 1, 0)),
        ("algorithm", ("Newton",)),
        ("analysis", ("Static",)),
    ]
    assert commands(runner_fake, "analyze") == [("analyze", (1,))] * 2
    assert drawings == []
    assert capsys.readouterr().out == "DONE ctrlNode:2 dof: 1 nodeDisp: 0.0\n"


def test_runs_on_a_model_without_loads_report_failure(run_python):
    r = run_python("""
        import RirevaziroVa as rv, openseespy.opensees as ops
        ops.wipe(); ops.model("basic", "-ndm", 2, "-ndf", 3)
        ops.node(1, 0.0, 0.0); ops.node(2, 0.0, 10.0); ops.fix(1, 1, 1, 1)
        ops.geomTransf("Linear", 1); ops.element("elasticBeamColumn", 1, 1, 2, 10.0, 1000.0, 2.0, 1)
        print(rv.runQuickGravityAnalysis())
        try:
            rv.runQuickStaticAnalysis([1.0], 1.0, 2, 2, 1, True)
        except ValueError as e:
            print(type(e).__name__)
        print(rv.RunCyclicStaticAnalysis(2, 1, 1.0, [1.0], 2)[0] < 0)
        """)
    assert r.returncode == 0, r.stderr
    # The push, which follows a load pattern's reference load, is refused without one.
    assert r.stdout.splitlines() == [
        "0",
        "ValueError",
        "PROBLEM ctrlNode:2 dof: 1 nodeDisp: 0.0",
        "True",
    ]


def test_a_push_without_a_load_pattern_is_refused_before_any_command(rv, ops, proxy_ops, capsys):
    # It wrote some 130 lines of OpenSees' complaints ("zero reference load", "analyze failed"),
    # printed the PROBLEM line and returned ([0], [0]), as a run without a record that succeeds.
    build_loaded_column(ops)
    ops.remove("loadPattern", 1)
    assert ops.getPatterns() == []
    with pytest.raises(ValueError) as info:
        rv.runQuickStaticAnalysis([0.01], 1.0, 10, 2, 1, False, proxy_ops.path)
    assert str(info.value) == (
        "runQuickStaticAnalysis pushes the model along the reference load of its load patterns, "
        "and the domain holds no load pattern: define one with the loads to push with "
        "(ops.pattern('Plain', ...) and ops.load(...)) first"
    )
    # Only the arguments' checks asked the model anything; nothing was set up or run.
    assert {name for name, _ in commands(proxy_ops)} == {
        "getNodeTags",
        "nodeDisp",
        "getEleTags",
        "eleNodes",
        "getPatterns",
    }
    assert capsys.readouterr() == ("", "")
    assert ops.nodeDisp(2) == [0.0, 0.0, 0.0] and ops.getTime() == 0.0
    with pytest.raises(ops.OpenSeesError):
        ops.systemSize()  # no analysis objects


# ---- Rayleigh damping ----------------------------------------------------------------------------


def ratio(coefficients, omega):
    alpha, beta_curr, beta_comm, beta_init = coefficients
    return alpha / (2 * omega) + (beta_curr + beta_comm + beta_init) * omega / 2


def test_damping_ratio_at_both_modes(rv, ops, proxy_ops):
    build_spring_chain(ops)
    got = rv.ApplyDamping(0.05, OpenSeesPyPath=proxy_ops.path)
    lam = [4 * math.sin((2 * j - 1) * math.pi / 18) ** 2 for j in (1, 2, 3, 4)]
    assert ratio(got, math.sqrt(lam[0])) == pytest.approx(0.05, abs=1e-10)
    assert ratio(got, math.sqrt(lam[2])) == pytest.approx(0.05, abs=1e-10)
    alpha, curr, comm, init = got
    assert commands(proxy_ops, "eigen", "rayleigh") == [
        ("eigen", (3,)),
        ("rayleigh", (alpha, curr, init, comm)),
    ]


@pytest.mark.parametrize("modes", [(1, 3), (2, 4)])
@pytest.mark.parametrize(
    "factors",
    [
        dict(),  # mass and committed stiffness
        dict(KcurrSwitch=1.0, KcommSwitch=0.0),
        dict(KinitSwitch=1.0, KcommSwitch=0.0),
        dict(
            KcurrSwitch=0.2, KcommSwitch=0.3, KinitSwitch=0.5
        ),  # the stiffness share split three ways
        dict(MpropSwitch=1.0, KcommSwitch=1.0, KcurrSwitch=0.0, KinitSwitch=0.0),
    ],
)
def test_two_frequency_damping_gives_the_ratio_at_both_modes(rv, ops, proxy_ops, factors, modes):
    # Rayleigh damping through two modes: the mass term and the stiffness terms, each stiffness term
    # with its factor's share, give the ratio asked at both.
    build_spring_chain(ops, n=6)
    i, j = modes
    got = rv.ApplyDamping(0.03, i, j, OpenSeesPyPath=proxy_ops.path, **factors)
    # the chain's eigenvalues
    lam = [4 * math.sin((2 * k - 1) * math.pi / 26) ** 2 for k in range(1, 7)]
    assert ratio(got, math.sqrt(lam[i - 1])) == pytest.approx(0.03, abs=1e-12)
    assert ratio(got, math.sqrt(lam[j - 1])) == pytest.approx(0.03, abs=1e-12)
    alpha, curr, comm, init = got
    shares = {"KcurrSwitch": 0.0, "KcommSwitch": 1.0, "KinitSwitch": 0.0} | {
        k: v for k, v in factors.items() if k != "MpropSwitch"
    }
    total = curr + comm + init
    assert (curr, comm, init) == pytest.approx(
        [total * shares[k] for k in ("KcurrSwitch", "KcommSwitch", "KinitSwitch")],
        rel=1e-14,
        abs=1e-18,
    )
    # One mode more than nEigenJ is asked, and the answer cut: the default solver can leave out the
    # second of two equal modes when asked for just as many.
    assert commands(proxy_ops, "eigen", "rayleigh") == [
        ("eigen", (j + 1,)),
        ("rayleigh", (alpha, curr, init, comm)),
    ]


@pytest.mark.parametrize(
    "switches, expected",
    [
        ({}, (0.5, 0.0, 0.005, 0.0)),
        ({"KcommSwitch": 0.0}, (1.0, 0.0, 0.0, 0.0)),
        ({"MpropSwitch": 0.0}, (0.0, 0.0, 0.01, 0.0)),
        ({"KcurrSwitch": 1.0}, (1.0 / 3, 0.01 / 3, 0.01 / 3, 0.0)),
    ],
)
def test_one_frequency_gives_the_ratio_asked(rv, runner_fake, switches, expected):
    runner_fake.eigenvalues[:] = [100.0]
    got = rv.ApplyDamping(0.05, 1, 1, OpenSeesPyPath=runner_fake.path, **switches)
    assert got == pytest.approx(expected, rel=1e-15)
    assert ratio(got, 10.0) == pytest.approx(0.05, rel=1e-12)
    assert commands(runner_fake, "eigen") == [("eigen", (1,))]
    if not switches:
        assert got[0] == (1.0 * 0.05) * 10.0  # halving is exact


def test_two_frequencies_issue_and_return_orders(rv, runner_fake):
    runner_fake.eigenvalues[:] = [100.0, 200.0, 400.0]
    got = rv.ApplyDamping(0.05, KinitSwitch=1, KcommSwitch=0, OpenSeesPyPath=runner_fake.path)
    alpha, curr, comm, init = got
    assert curr == comm == 0.0 and init > 0.0
    assert ratio(got, 10.0) == pytest.approx(0.05, rel=1e-14) and ratio(got, 20.0) == pytest.approx(
        0.05, rel=1e-14
    )
    assert commands(runner_fake, "rayleigh") == [("rayleigh", (alpha, 0.0, init, 0.0))]

    runner_fake.log.clear()
    runner_fake.node_tags[:] = [1, 2, 3]  # six free degrees of freedom
    runner_fake.eigenvalues[:] = [1.0, 4.0, 9.0, 16.0, 25.0]
    got = rv.ApplyDamping(0.05, 2, 5, OpenSeesPyPath=runner_fake.path)
    assert commands(runner_fake, "eigen") == [("eigen", (5,))]
    assert ratio(got, 2.0) == pytest.approx(0.05, rel=1e-14) and ratio(got, 5.0) == pytest.approx(
        0.05, rel=1e-14
    )

    runner_fake.log.clear()
    runner_fake.eigenvalues[:] = [-1.0, 4.0, 9.0]
    with pytest.raises(
        ValueError,
        match=r"^mode 1 has the eigenvalue -1\.0, below 0 \(the model is unstable in that mode\): "
        r"it has no frequency at which a damping ratio can be set$",
    ):
        rv.ApplyDamping(0.05, OpenSeesPyPath=runner_fake.path)
    assert commands(runner_fake, "rayleigh") == []


@pytest.mark.parametrize(
    "args, error, words",
    [
        ((float("nan"),), ValueError, "xDamp must be a finite number (got nan)"),
        ((-0.05,), ValueError, "xDamp must be a damping ratio of 0 or more (got -0.05)"),
        ((0.05, 1, 3, float("inf")), ValueError, "MpropSwitch must be a finite number (got inf)"),
        (
            (0.05, 1, 3, 1.0, float("nan")),
            ValueError,
            "KcurrSwitch must be a finite number (got nan)",
        ),
        (
            (0.05, 1, 3, 1.0, 0.0, float("nan")),
            ValueError,
            "KcommSwitch must be a finite number (got nan)",
        ),
        (
            (0.05, 1, 3, 1.0, 0.0, 1.0, float("nan")),
            ValueError,
            "KinitSwitch must be a finite number (got nan)",
        ),
        ((0.05, 0, 3), ValueError, "nEigenI must be a mode number from 1 to nEigenJ = 3 (got 0)"),
        (
            (0.05, 3, 2),
            IndexError,
            "nEigenI = 3 is above nEigenJ = 2: the eigen analysis finds nEigenJ modes, and the "
            "first mode of the pair must be one of them",
        ),
        ((0.05, 1.0, 3), TypeError, "nEigenI must be a whole number, not 1.0: pass round(...)"),
    ],
)
def test_damping_refuses_nonsense_before_the_eigen_analysis(rv, runner_fake, args, error, words):
    # A NaN ratio went into the live model's damping; mode 0 read the last eigenvalue.
    runner_fake.eigenvalues[:] = [100.0, 200.0, 400.0]
    with pytest.raises(error) as info:
        rv.ApplyDamping(*args, OpenSeesPyPath=runner_fake.path)
    assert str(info.value) == words
    assert commands(runner_fake) == []
