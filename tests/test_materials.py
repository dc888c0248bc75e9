"""defineStrainHistory, getMaterialStressStrain and testMaterial: histories against hand-built
lists, stresses against E·ε and against OpenSees' own material tester, command streams on the
recording fake."""

import math
import statistics
import time
import warnings
from decimal import Decimal

import numpy as np
import pytest

from mc_fixtures import E, typed
from section_fixtures import new_model

# ---- strain histories ----------------------------------------------------------------------------

FULL_1_2 = [0, 0.5, 1, 1, 0.5, 0, 0, -0.5, -1, -1, -0.5, 0, 0, 1, 2, 2, 1, 0, 0, -1, -2, -2, -1, 0]


@pytest.mark.parametrize(
    "args, kwargs, expected",
    [
        (([1, 2], 1, 3), {}, FULL_1_2),
        (([1, 2], 0, 3), {}, [0, 0.5, 1, 1, 1.5, 2]),
        (([1, 2], 0.0, 3), {}, [0, 0.5, 1, 1, 1.5, 2]),
        (([1, 2], 1, 3), {"CycleType": "Push"}, [0, 0.5, 1, 1, 0.5, 0, 0, 1, 2, 2, 1, 0]),
        (([1, 2], 1, 3), {"CycleType": "PushOnly"}, [0, 0.5, 1, 1, 0.5, 0, 0, 1, 2, 2, 1, 0]),
        (
            ([1, 2], 1, 3),
            {"CycleType": "PullOnly"},
            [0, -0.5, -1, -1, -0.5, 0, 0, -1, -2, -2, -1, 0],
        ),
        (([1, 2], 1, 3), {"CycleType": "Pull"}, [0, -0.5, -1, -1, -0.5, 0, 0, -1, -2, -2, -1, 0]),
        (([1, 2], 1, 3), {"CycleType": "push"}, FULL_1_2),
        (([1, 2], 1, 1), {}, [0, 1, 0, 0, -1, 0, 0, 2, 0, 0, -2, 0]),
        (([1, 2], 1, 1.0), {}, [0, 1, 0, 0, -1, 0, 0, 2, 0, 0, -2, 0]),
        (([1, 2], 2, 3), {}, FULL_1_2[:12] * 2 + FULL_1_2[12:] * 2),
        (([1, 2], 0, 1), {}, [0, 1]),
        (([], 1, 3), {}, []),
        (([1, 2], -1, 3), {}, []),
        (([1, 2], 1, 0), {}, []),
        (([1, 2], 0, 0), {}, []),
    ],
)
def test_history_table(rv, args, kwargs, expected):
    r = rv.defineStrainHistory(*args, **kwargs)
    assert type(r) is list
    assert all(type(v) is np.float64 for v in r)
    assert r == expected


def test_scale_factor_and_lengths(rv):
    assert rv.defineStrainHistory([1, 2], 1, 3, 0.01) == pytest.approx(
        [v * 0.01 for v in FULL_1_2], abs=1e-18
    )
    peaks = [0.5, -1.0, 2.0]
    for nCycles, nSteps, cycleType, halves in [
        (2, 5, "Full", 2),
        (3, 4, "Push", 1),
        (1, 7, "PullOnly", 1),
    ]:
        assert (
            len(rv.defineStrainHistory(peaks, nCycles, nSteps, CycleType=cycleType))
            == 3 * nCycles * halves * 2 * nSteps
        )
    assert len(rv.defineStrainHistory(peaks, 2, 1)) == 3 * 2 * 2 * 3
    assert len(rv.defineStrainHistory(peaks, 0, 9)) == 3 * 9


def test_history_of_a_generator_of_peaks(rv):
    assert rv.defineStrainHistory((p for p in [1]), 1, 3, CycleType="Push") == [
        0,
        0.5,
        1,
        1,
        0.5,
        0,
    ]


@pytest.mark.parametrize(
    "args, words",
    [
        (
            ([1], 1, 2**31),
            "nCycles 1 and nSteps 2147483648 make a history of more than 10000000 values",
        ),
        (
            ([1], 2**31, 0),
            "nCycles 2147483648 and nSteps 0 make a history of more than 10000000 values",
        ),
        (([1], 2**62, 10), "nCycles 4611686018427387904 and nSteps 10 make"),
        (([1], 10**30, 1), "nCycles 1000000000000000000000000000000 and nSteps 1 make"),
        (([1], 0, 10**30), "nCycles 0 and nSteps 1000000000000000000000000000000 make"),
        # 12 million values in all
        (([1] * 3, 1, np.int64(10**6)), "nCycles 1 and nSteps 1000000 make"),
    ],
)
def test_a_history_longer_than_any_run_is_refused_before_it_is_made(rv, args, words):
    # Counts of 2**31 grew to gigabytes before anything failed.
    with pytest.raises(ValueError, match="^defineStrainHistory: " + words):
        rv.defineStrainHistory(*args)


@pytest.mark.parametrize(
    "args, error",
    [
        (([1], 1.0, 3), TypeError),  # cycles counted by range
        (([1], 1, -1), ValueError),  # numpy refuses a negative count
        ((["a"], 1, 3), TypeError),
        ((5, 1, 3), TypeError),
    ],
)
def test_history_bad_input(rv, args, error):
    with pytest.raises(error):
        rv.defineStrainHistory(*args)


# ---- getMaterialStressStrain and testMaterial on the real OpenSees -------------------------------

STRAINS = [0.0, 0.005, 0.01, 0.0, -0.01]


@pytest.mark.parametrize("Dim, ndm", [("2D", 2), ("3D", 3), ("0", 2), ("0", 3)])
def test_elastic_material_stress_is_E_times_strain(rv, ops, Dim, ndm):
    new_model(ops, ndm, [("Elastic", 1, E)])
    r = rv.getMaterialStressStrain(Dim, 1, [0.01, -0.01], 1, 2)
    assert list(r) == ["strain", "stress"]
    assert r["strain"] == pytest.approx(STRAINS, abs=1e-15)
    assert r["stress"] == pytest.approx([E * s for s in STRAINS], abs=1e-9)
    assert type(r["strain"][0]) is float and type(r["stress"][0]) is float
    assert ops.getNodeTags() == [] and ops.getEleTags() == []


def test_one_dimensional_models_take_a_one_dof_rig(run_python):
    # OpenSees ends the process when a zeroLength element joins 3-dof nodes in one dimension: here
    # in a child process, whatever Dim says.
    done = run_python("""
        import RirevaziroVa as rv, openseespy.opensees as ops
        for Dim in ["1D", "2D", "3D"]:
            ops.wipe()
            ops.model("BasicBuilder", "-ndm", 1, "-ndf", 3)
            ops.uniaxialMaterial("Steel01", 1, 60.0, 29000.0, 0.01)
            r = rv.getMaterialStressStrain(Dim, 1, [0.003], 1, 3)
            print(Dim, [round(s, 9) for s in r["stress"]], ops.getNodeTags())
    """)
    assert done.returncode == 0, done.stderr[-2000:]
    assert done.stdout.splitlines() == [
        f"{d} [0.0, 29.0, 58.0, 60.27] []" for d in ("1D", "2D", "3D")
    ]


def test_a_model_whose_nodes_no_zero_length_element_joins_is_refused(run_python):
    done = run_python("""
        import RirevaziroVa as rv, openseespy.opensees as ops
        ops.model("basic", "-ndm", 2, "-ndf", 6)
        ops.uniaxialMaterial("Elastic", 1, 100.0)
        try:
            rv.getMaterialStressStrain("3D", 1, [0.001], 1, 2)
        except ValueError as e:
            print("refused:", "6 degrees of freedom in a 2-dimensional model" in str(e),
                  ops.getNodeTags())
        print(rv.getMaterialStressStrain("0", 1, [0.001], 1, 2)["stress"])
    """)
    assert done.returncode == 0, done.stderr[-2000:]
    assert done.stdout.splitlines() == ["refused: True []", "[0.0, 0.05, 0.1]"]


def test_analysis_and_tester_agree_on_a_steel_loop(rv, ops):
    new_model(ops, 2, [("Steel01", 1, 50.0, E, 0.01), ("Steel01", 2, 50.0, E, 0.01)])
    history = rv.defineStrainHistory([0.002, 0.004], 1, 5)
    analysed = rv.getMaterialStressStrain("2D", 1, history, 1, 1)
    tested = rv.testMaterial("twin", 2, history, 1)
    assert len(analysed["stress"]) == 41
    assert analysed["strain"][1:] == pytest.approx(tested["Strain"], abs=1e-15)
    assert analysed["stress"][1:] == pytest.approx(tested["Stress"], abs=1e-9)
    assert max(tested["Stress"]) == pytest.approx(50.0 + 0.01 * E * (0.004 - 50.0 / E), rel=1e-9)


def columns(ops, ndm, count):
    """`count` elastic columns 100 high, 100 apart along x, fixed at the foot: feet 1.., heads
    11.."""
    for k in range(1, count + 1):
        x = 100.0 * (k - 1)
        ops.node(k, *((x, 0.0) if ndm == 2 else (x, 0.0, 0.0)))
        ops.node(10 + k, *((x, 100.0) if ndm == 2 else (x, 0.0, 100.0)))
        ops.fix(k, *[1] * (3 if ndm == 2 else 6))
    ops.geomTransf("Linear", 1, *(() if ndm == 2 else (1.0, 0.0, 0.0)))
    for k in range(1, count + 1):
        section = (10.0, E, 100.0) if ndm == 2 else (10.0, E, 11000.0, 100.0, 100.0, 200.0)
        ops.element("elasticBeamColumn", k, k, 10 + k, *section, 1)


def plain_columns(ops, ndm):
    columns(ops, ndm, 2)


def tied_heads(ops, ndm):
    columns(ops, ndm, 2)
    ops.equalDOF(11, 12, 1, 2)


def rigid_floor(ops, ndm):
    # Four columns under one floor held by its centre node (perpendicular axis 3: the floor is z =
    # 100).
    ops.node(9, 50.0, 0.0, 100.0)
    ops.fix(9, 0, 0, 1, 1, 1, 0)
    columns(ops, ndm, 4)
    ops.rigidDiaphragm(3, 9, 11, 12, 13, 14)


@pytest.mark.parametrize(
    "build, ndm",
    [
        (plain_columns, 2),
        (plain_columns, 3),
        (tied_heads, 2),
        (tied_heads, 3),
        (rigid_floor, 3),
    ],
)
def test_a_rig_gives_the_same_curve_beside_any_constraints(rv, ops, build, ndm):
    # The rig's constraint handler once dropped a rigid floor ("constraint matrix not identity"),
    # the whole domain went singular, and the run stopped at (0, 0).
    history = rv.defineStrainHistory([0.002, 0.004], 1, 5)
    steel = [("Steel01", 1, 50.0, E, 0.01)]
    Dim = f"{ndm}D"
    new_model(ops, ndm, steel)
    alone = rv.getMaterialStressStrain(Dim, 1, history, 1, 2)
    new_model(ops, ndm, steel)
    build(ops, ndm)
    nodes, elements = ops.getNodeTags(), ops.getEleTags()
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        beside = rv.getMaterialStressStrain(Dim, 1, history, 1, 2)
    assert beside == alone
    assert len(alone["strain"]) == 1 + 2 * len(history)
    assert max(alone["stress"]) == pytest.approx(50.0 + 0.01 * E * (0.004 - 50.0 / E), rel=1e-9)
    assert ops.getNodeTags() == nodes and ops.getEleTags() == elements


def test_a_run_that_stops_early_says_so(rv, ops, capsys):
    # Concrete01 has no tension: pulled, the run stops at its first increment, while the tester goes
    # through the same history to its end. The lists stay as they were; a warning says where and
    # why.
    new_model(ops, 2, [("Concrete01", 1, -4.0, -0.002, -0.8, -0.006)])
    with pytest.warns(
        RuntimeWarning,
        match=(
            r"^getMaterialStressStrain stopped at increment 1 of 800 towards target 1 "
            r"of 1 \(strain 0.002\): OpenSees' analyze returned -\d+ on every rung"
        ),
    ):
        r = rv.getMaterialStressStrain("2D", 1, [0.002], 1, 800)
    assert len(r["strain"]) == len(r["stress"]) == 2 and r["strain"][-1] < 0.002
    assert len(rv.testMaterial("t", 1, rv.defineStrainHistory([0.002], 0, 800), 1)["Stress"]) == 800
    with pytest.warns(
        RuntimeWarning, match="stopped at increment 156 of 400 towards target 2 of 2"
    ):
        r = rv.getMaterialStressStrain("2D", 1, [-0.004, 0.002], 1, 400)
    assert len(r["strain"]) == 1 + 400 + 156
    assert capsys.readouterr().out == ""
    # A warning made an error still finds the rig gone.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(RuntimeWarning):
            rv.getMaterialStressStrain("2D", 1, [0.002], 1, 800)
    assert ops.getNodeTags() == [] and ops.getEleTags() == []


def test_tester_run_leaves_the_callers_model_alone(rv, ops):
    new_model(ops, 2, [("Elastic", 1, E)])
    for n in range(1, 5):
        ops.node(n, float(n), 0.0)
    for e in range(1, 4):
        ops.element("Truss", e, e, e + 1, 1.0, 1)
    r = rv.getMaterialStressStrain("0", 1, 0.002, 1, 4)
    assert r["strain"] == pytest.approx([0.0, 0.0005, 0.001, 0.0015, 0.002], abs=1e-15)
    assert ops.getNodeTags() == [1, 2, 3, 4] and ops.getEleTags() == [1, 2, 3]
    assert rv.testMaterial("still there", 1, [0.001], 1)["Stress"] == pytest.approx([E * 0.001])


def test_tester_run_reaches_every_target_exactly(rv, ops):
    # Concrete01 unloads by another rule past twice its peak strain (-0.004 here): a target reached
    # as -0.003999999999999996 by a sum of increments left the material on the wrong side of it.
    concrete = ("Concrete01", -4.0, -0.002, -1.0, -0.006)
    new_model(ops, 2, [(concrete[0], 2, *concrete[1:]), (concrete[0], 3, *concrete[1:])])
    targets, n = [0.004, -0.004, 0.008, -0.008, 0.0], 50
    r = rv.getMaterialStressStrain("0", 2, targets, 1, n)
    assert r["strain"][n::n] == targets
    exact, start = [], 0.0
    for target in targets:
        exact += [start + (target - start) * i / n for i in range(1, n)] + [target]
        start = target
    assert r["strain"][1:] == exact
    ops.testUniaxialMaterial(3)
    stresses = []
    for strain in exact:
        ops.setStrain(strain)
        stresses.append(ops.getStress())
    assert r["stress"][1:] == pytest.approx(stresses, rel=0, abs=1e-12)
    assert (r["strain"][109], r["stress"][109]) == pytest.approx((-0.00184, -0.18439), abs=1e-5)


def test_material_test_bad_input(rv, ops):
    new_model(ops, 2, [("Elastic", 1, E)])
    for call in (
        lambda: rv.getMaterialStressStrain("2D", 99, [0.001], 1, 2),
        lambda: rv.getMaterialStressStrain("0", 99, [0.001], 1, 2),
        lambda: rv.testMaterial("t", 99, [0.001], 1),
    ):
        with pytest.raises(ops.OpenSeesError):
            call()
    with pytest.raises(TypeError):
        rv.testMaterial("t", 1, [0.001])


@pytest.mark.parametrize(
    "args, error, words",
    [
        # An unknown Dim built the two-dimensional rig.
        *[
            (
                (Dim, 1, [0.001]),
                ValueError,
                f'Dim must be "0" (OpenSees\' material tester), "1D", "2D" or "3D" (a rig for a '
                f"model of that dimension), not {Dim!r}",
            )
            for Dim in [None, "bogus", 1, 0, "2d"]
        ],
        # numIncr 0 divided by zero after the rig was built; -1 returned the lists of no step.
        (
            ("2D", 1, [0.001], 1, 0),
            ValueError,
            "numIncr must be a whole number of increments, 1 or more (got 0)",
        ),
        (
            ("0", 1, [0.001], 1, -1),
            ValueError,
            "numIncr must be a whole number of increments, 1 or more (got -1)",
        ),
        (
            ("2D", 1, [0.001], 1, 2**31),
            ValueError,
            "numIncr of 2147483648 with 1 target(s) asks for more increments",
        ),
        (
            ("2D", 1, [0.001], 1, 1.5),
            TypeError,
            "numIncr must be a whole number, not 1.5: pass round(...)",
        ),
        # A NaN target ran as zeros; None or a text reached OpenSees, which read it as nothing.
        (
            ("2D", 1, [0.001, math.nan]),
            ValueError,
            "every target of inStrainSeries must be a finite number (got nan)",
        ),
        (
            ("0", 1, -math.inf),
            ValueError,
            "every target of inStrainSeries must be a finite number (got -inf)",
        ),
        (
            ("2D", 1, [None]),
            TypeError,
            "every target of inStrainSeries must be a number, not NoneType",
        ),
        (
            ("2D", 1, ["0.01"]),
            TypeError,
            "every target of inStrainSeries must be a number, not str",
        ),
        (("2D", 1, [0.001], math.nan), ValueError, "ampFactor must be a finite number (got nan)"),
        (("2D", 1, [0.001], "1"), TypeError, "ampFactor must be a number, not str"),
        # A rig for another model than the caller's: all-zero lists, or OpenSees' bare refusal.
        (
            ("3D", 1, [0.001]),
            ValueError,
            "Dim '3D' builds its rig for a model of ndm 3 and ndf 6, and the model has ndm 2 and "
            "ndf 3: Dim '2D' or '0' fits it",
        ),
        (
            ("1D", 1, [0.001]),
            ValueError,
            "Dim '1D' builds its rig for a model of ndm 1, and the model has ndm 2 and ndf 3",
        ),
    ],
)
def test_material_nonsense_is_refused_before_any_command(rv, ops, args, error, words):
    new_model(ops, 2, [("Elastic", 1, E)])
    ops.node(1, 0.0, 0.0)
    ops.fix(1, 1, 1, 1)
    with pytest.raises(error) as info:
        rv.getMaterialStressStrain(*args)
    assert str(info.value).startswith(words)
    assert ops.getNodeTags() == [1] and ops.getEleTags() == [] and ops.getPatterns() == []


@pytest.mark.parametrize("ndm, ndf, Dim", [(2, 2, "2D"), (3, 3, "3D"), (3, 6, "2D")])
def test_a_rig_that_does_not_fit_the_model_is_refused(rv, run_python, ndm, ndf, Dim):
    # Two and three degrees of freedom per node in 2-D and 3-D ran all-zero lists without a word.
    done = run_python(f"""
        import RirevaziroVa as rv, openseespy.opensees as ops
        ops.model("basic", "-ndm", {ndm}, "-ndf", {ndf})
        ops.uniaxialMaterial("Elastic", 1, 100.0)
        try:
            rv.getMaterialStressStrain({Dim!r}, 1, [0.001], 1, 2)
        except ValueError as e:
            print(e)
        print(ops.getNodeTags(), rv.getMaterialStressStrain("0", 1, [0.001], 1, 2)["stress"])
    """)
    assert done.returncode == 0, done.stderr[-2000:]
    needs = "ndm 2 and ndf 3" if Dim == "2D" else "ndm 3 and ndf 6"
    fitting = "Dim '3D' or '0' fits it" if (ndm, ndf) == (3, 6) else "Dim '0' fits it"
    assert done.stdout.splitlines() == [
        f"Dim {Dim!r} builds its rig for a model of {needs}, and the model has ndm {ndm} "
        f"and ndf {ndf}: {fitting}",
        "[] [0.0, 0.05, 0.1]",
    ]


@pytest.mark.parametrize(
    "number, strain",
    [
        (np.float32(0.002), float(np.float32(0.002))),
        (np.float64(0.002), 0.002),
        (Decimal("0.002"), 0.002),
        (np.int32(0), 0.0),
        (True, 1.0),
    ],
)
def test_material_numbers_of_every_kind_reach_opensees_as_python_numbers(rv, ops, number, strain):
    # A float32 amplitude or target gave all-zero strains and stresses.
    new_model(ops, 2, [("Elastic", 1, E)])
    for Dim in ("2D", "0"):
        for r in (
            rv.getMaterialStressStrain(Dim, 1, [number], 1, np.int64(2)),
            rv.getMaterialStressStrain(Dim, 1, [1.0], number, 2),
        ):
            assert r["strain"] == pytest.approx([0.0, strain / 2, strain], rel=1e-12, abs=1e-18)
            assert r["stress"] == pytest.approx(
                [0.0, E * strain / 2, E * strain], rel=1e-12, abs=1e-12
            )
            assert all(type(v) is float for v in r["strain"] + r["stress"])
    r = rv.testMaterial("t", 1, [number], number)
    assert r == {
        "Strain": [pytest.approx(strain * float(number))],
        "Stress": [pytest.approx(E * strain * float(number))],
    }
    assert type(r["Strain"][0]) in (int, float)


def test_a_wipe_inside_the_callers_numbers_does_not_end_the_process(run_python):
    # The tester holds a bare pointer to the selected material: a wipe between the selection and a
    # strain would end the process. The caller's numbers are done with before the selection.
    done = run_python("""
        import RirevaziroVa as rv, openseespy.opensees as ops

        class Wiping:
            def __float__(self):
                ops.wipe()
                return 1.0

        for call in (lambda: rv.getMaterialStressStrain("0", 1, [0.001, 0.002], Wiping(), 2),
                     lambda: rv.testMaterial("t", 1, [0.001, 0.002], Wiping())):
            ops.wipe()
            ops.model("basic", "-ndm", 2, "-ndf", 3)
            ops.uniaxialMaterial("Elastic", 1, 100.0)
            try:
                call()
            except ops.OpenSeesError:
                print("raised")
    """)
    assert done.returncode == 0, done.stderr[-2000:]
    assert done.stdout.splitlines() == ["raised", "raised"]


# ---- command streams on the fake -----------------------------------------------------------------


def material_setup(n1, n2, ele, mat, elements=()):
    """The rig's set-up on a model of these `elements`, after every element's nodes are looked
    for."""
    return [
        ("getNodeTags", ()),
        ("getEleTags", ()),
        *[("eleNodes", (e,)) for e in elements],
        ("getNDM", ()),
        ("getNDF", ()),
        ("getPatterns", ()),
        ("getTime", ()),
        ("getNodeTags", ()),
        ("node", (n1, 0.0, 0.0)),
        ("node", (n2, 0.0, 0.0)),
        ("fix", (n1, 1, 1, 1)),
        ("fix", (n2, 0, 1, 1)),
        ("getEleTags", ()),
        ("element", ("zeroLength", ele, n1, n2, "-mat", mat, "-dir", 1)),
        ("remove", ("timeSeries", 3001)),
        ("remove", ("loadPattern", 3001)),
        ("remove", ("timeSeries", 3002)),
        ("remove", ("loadPattern", 3002)),
        ("timeSeries", ("Linear", 3001)),
        ("pattern", ("Plain", 3001, 3001)),
        ("load", (n2, 1.0, 0.0, 0.0)),
        ("wipeAnalysis", ()),
        ("constraints", ("Transformation",)),
        ("system", ("UmfPack",)),
        ("test", ("NormUnbalance", 1e-9, 10)),
        ("numberer", ("Plain",)),
        ("algorithm", ("Newton",)),
        ("integrator", ("DisplacementControl", n2, 1, 0)),
        ("analysis", ("Static",)),
    ]


def material_removal(n1, n2, ele, ndof=3):
    return [
        *[("remove", ("sp", n, d)) for d in range(1, ndof + 1) for n in (n1, n2)],
        ("remove", ("timeSeries", 3001)),
        ("remove", ("loadPattern", 3001)),
        ("remove", ("timeSeries", 3002)),
        ("remove", ("loadPattern", 3002)),
        ("remove", ("ele", ele)),
        ("remove", ("node", n1)),
        ("remove", ("node", n2)),
        ("wipeAnalysis", ()),
        ("setTime", (0.0,)),
    ]


def test_material_command_stream(rv, rig_fake):
    rig_fake.node_tags, rig_fake.ele_tags = [1, 2, 3, 4], [1, 2, 3]
    r = rv.getMaterialStressStrain("2D", 7, [0.002], 1, 1, OpenSeesPyPath=rig_fake.path)
    expected = (
        material_setup(5, 6, 4, 7, elements=[1, 2, 3])
        + [
            ("integrator", ("DisplacementControl", 6, 1, 0.002)),
            ("analyze", (1,)),
            ("nodeDisp", (6, 1)),
            ("eleForce", (4, 1)),
            ("nodeDisp", (6, 1)),
        ]
        + material_removal(5, 6, 4)
    )
    assert typed(rig_fake.log) == typed(expected)
    assert r == {"strain": [0.0, 0.002], "stress": [0.0, pytest.approx(0.2)]}


def test_empty_series_builds_and_removes_the_rig(rv, rig_fake):
    r = rv.getMaterialStressStrain("2D", 7, [], OpenSeesPyPath=rig_fake.path)
    assert r == {"strain": [0.0], "stress": [0.0]}
    assert rig_fake.log == material_setup(1, 2, 1, 7) + material_removal(1, 2, 1)


def test_one_dimensional_fake_model_gets_the_one_dof_rig(rv, rig_fake):
    rig_fake.ndm = [1]
    rv.getMaterialStressStrain("3D", 7, [], OpenSeesPyPath=rig_fake.path)
    assert typed(rig_fake.calls("node", "fix", "load")) == typed(
        [
            ("node", (1, 0.0, "-ndf", 1)),
            ("node", (2, 0.0, "-ndf", 1)),
            ("fix", (1, 1)),
            ("fix", (2, 0)),
            ("load", (2, 1.0)),
        ]
    )
    assert [a for n, a in rig_fake.calls("remove") if a[0] == "sp"] == [("sp", 1, 1), ("sp", 2, 1)]


def test_three_dimensional_layout(rv, rig_fake):
    rig_fake.ndm, rig_fake.ndf = [3], [6]
    rv.getMaterialStressStrain("3D", 7, [], OpenSeesPyPath=rig_fake.path)
    assert typed(rig_fake.calls("node", "fix", "load")) == typed(
        [
            ("node", (1, 0.0, 0.0, 0.0)),
            ("node", (2, 0.0, 0.0, 0.0)),
            ("fix", (1, 1, 1, 1, 1, 1, 1)),
            ("fix", (2, 0, 1, 1, 1, 1, 1)),
            ("load", (2, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0)),
        ]
    )
    assert len([a for n, a in rig_fake.calls("remove") if a[0] == "sp"]) == 12


def test_a_failed_increment_takes_ten_silent_substeps(rv, rig_fake, capsys):
    rig_fake.codes = [-3, -3, -3, 0]  # the increment, then substep 1 down to Broyden
    r = rv.getMaterialStressStrain("2D", 7, [0.01], 1, 1, OpenSeesPyPath=rig_fake.path)
    tail = rig_fake.after("integrator", ("DisplacementControl", 2, 1, 0.01))
    expected = [
        ("analyze", (1,)),
        ("integrator", ("DisplacementControl", 2, 1, 0.001)),
        ("analyze", (1,)),
        ("test", ("NormDispIncr", 1e-9, 2000, 0)),
        ("algorithm", ("Newton", "-initial")),
        ("analyze", (1,)),
        ("test", ("EnergyIncr", 1e-9, 6, 0)),
        ("algorithm", ("Newton",)),
        ("algorithm", ("Broyden", 8)),
        ("analyze", (1,)),
        ("algorithm", ("Newton",)),
        *[("analyze", (1,))] * 9,
        ("integrator", ("DisplacementControl", 2, 1, 0.01)),
        ("nodeDisp", (2, 1)),
        ("eleForce", (1, 1)),
        ("nodeDisp", (2, 1)),
        ("remove", ("sp", 1, 1)),
    ]
    assert typed(tail[: len(expected)]) == typed(expected)
    assert capsys.readouterr().out == ""
    assert r["strain"] == [0.0, pytest.approx(0.01)]


def test_a_dead_substep_records_its_state_and_removes_the_rig(rv, rig_fake):
    rig_fake.codes = [0, -3, 0, -3, -3, -3, -2]  # increment 2 fails, its second substep for good
    with pytest.warns(RuntimeWarning) as caught:
        r = rv.getMaterialStressStrain("2D", 7, [0.01, 0.02], 2, 4, OpenSeesPyPath=rig_fake.path)
    assert [str(w.message) for w in caught] == [
        "getMaterialStressStrain stopped at increment 2 of 4 towards target "
        "1 of 2 (strain 0.02): OpenSees' analyze returned -2 on every rung "
        "of the fall-back ladder, so the strain and stress lists end there"
    ]
    assert caught[0].filename == __file__  # the caller's line
    tail = rig_fake.after("algorithm", ("NewtonLineSearch", 0.8))
    assert tail == [
        ("analyze", (1,)),
        ("algorithm", ("Newton",)),
        ("nodeDisp", (2, 1)),
        ("eleForce", (1, 1)),
        *material_removal(1, 2, 1),
    ]
    assert r["strain"] == pytest.approx([0.0, 0.005, 0.005 + 0.0005])
    assert "wipe" not in rig_fake.names()


# The tester strains a copy of the caller's material: a Parallel material around it, at the
# highest free tag.
TESTER_COPY = [
    ("testUniaxialMaterial", (7,)),
    ("uniaxialMaterial", ("Parallel", 2**31 - 1, 7)),
    ("testUniaxialMaterial", (2**31 - 1,)),
]


def test_tester_run_touches_no_model(rv, rig_fake):
    r = rv.getMaterialStressStrain("0", 7, [0.01, -0.01], 1, 2, OpenSeesPyPath=rig_fake.path)
    assert typed(rig_fake.log) == typed(
        TESTER_COPY
        + [
            entry
            for s in (0.005, 0.01, 0.0, -0.01)
            for entry in (("setStrain", (s,)), ("getStress", ()))
        ]
    )
    assert r == {"strain": STRAINS, "stress": [0.0, 0.5, 1.0, 0.0, -1.0]}


@pytest.mark.parametrize(
    "series, strains", [((0.001, 0.002), [0.01, 0.02]), (np.array([0.001]), [0.01]), ([], [])]
)
def test_testMaterial(rv, rig_fake, series, strains):
    r = rv.testMaterial("unused", 7, series, 10, rig_fake.path)
    assert r == {
        "Strain": pytest.approx(strains),
        "Stress": pytest.approx([100.0 * s for s in strains]),
    }
    assert list(r) == ["Strain", "Stress"]
    assert rig_fake.log[:2] == TESTER_COPY[:2]
    assert rig_fake.names()[2:] == (["testUniaxialMaterial"] if strains else []) + [
        "setStrain",
        "getStress",
    ] * len(strains)


# A material store as OpenSees keeps one: a tag is taken until the next wipe, and a taken tag is
# refused with OpenSees' own words. The caller's material is 7.
MATERIAL_STORE = """
import sys

log = []
materials = {7}


class OpenSeesError(Exception):
    pass


def _refuse(words):
    print(words, file=sys.stderr)
    raise OpenSeesError("See stderr output")


def uniaxialMaterial(*args):
    log.append(("uniaxialMaterial", args))
    if args[1] in materials:
        _refuse("MapOfTaggedObjects::addComponent - not adding as one with similar tag exists, "
                f"tag: {args[1]}")
    materials.add(args[1])


def testUniaxialMaterial(tag):
    log.append(("testUniaxialMaterial", (tag,)))
    if tag not in materials:
        _refuse("WARNING no material")


def wipe():
    materials.clear()


def setStrain(strain):
    log.append(("setStrain", (strain,)))


def getStress():
    return 0.0
"""


def test_a_tester_copy_costs_the_same_however_many_came_before(rv, opensees_from_source):
    # Each copy looked for its tag from the top again: the N-th test of a model issued N refused
    # commands, 31 ms a test by the 3,000th.
    store = opensees_from_source(MATERIAL_STORE)

    def copies(tests):
        """The Parallel materials each test asked for, in order."""
        asked = []
        for _ in range(tests):
            store.log.clear()
            rv.testMaterial("t", 7, [0.001], 1, store.path)
            asked.append([args[1] for name, args in store.log if name == "uniaxialMaterial"])
        return asked

    asked = copies(3000)
    assert asked[0] == [2**31 - 1]
    assert len(asked[9]) == len(asked[2999]) == 2
    # the highest free tags
    assert [tags[-1] for tags in asked] == [2**31 - k for k in range(1, 3001)]
    # A caller's material in the way is passed over; after a wipe the copies start from the top
    # again.
    store.materials.add(2**31 - 3002)
    assert copies(2) == [[2**31 - 1, 2**31 - 3001], [2**31 - 1, 2**31 - 3002, 2**31 - 3003]]
    store.wipe()
    store.materials.add(7)
    assert copies(2) == [[2**31 - 1], [2**31 - 1, 2**31 - 2]]


def test_the_3000th_tester_run_takes_as_long_as_the_10th(rv, ops):
    ops.uniaxialMaterial("Elastic", 1, E)
    seconds = []
    for _ in range(3000):  # this thread's processor time: another process's work is not counted
        start = time.thread_time()
        rv.testMaterial("t", 1, [0.001], 1)
        seconds.append(time.thread_time() - start)
    early, late = statistics.median(seconds[10:30]), statistics.median(seconds[2980:3000])
    assert late <= 1.5 * early + 0.5e-3, (
        f"tests 11-30: {early * 1e3:.3f} ms, tests 2981-3000: {late * 1e3:.3f} ms"
    )
