"""runMomentCurvature and printMomentCurvatureExample: the numbers on the real OpenSees against
beam theory (E·I, Fy·Z, springs in series), the command streams and the fall-back ladder on the
recording fake."""

from decimal import Decimal

import numpy as np
import pytest

from mc_fixtures import I_FIB, IY_FIB, Z_FIB, E, tip_deflection, typed
from section_fixtures import new_model

COMPLETE = ".....Moment-Curvature Analysis Complete!"
NOT_COMPLETE = ".....Moment-Curvature Analysis Done, but not complete!"
BROYDEN = ' "Trying Broyden ..'
LINE_SEARCH = ' "Trying NewtonWithLineSearch ..'

KEYS = [
    "eleTag",
    "nodeList",
    "Curvature",
    "Moment",
    "AxialForce",
    "StressData",
    "StrainData",
    "FiberSectionRecorderCommandData",
    "ok",
    "printOut",
]


# ---- real OpenSees -------------------------------------------------------------------------------


def test_elastic_section_follows_the_targets_with_slope_EI(rv, ops, w_section):
    w_section()
    r = rv.runMomentCurvature(1, -190, [0.002, -0.001], 4)
    assert list(r) == KEYS
    assert r["Curvature"] == pytest.approx(
        [0, 0, 0.0005, 0.001, 0.0015, 0.002, 0.00125, 0.0005, -0.00025, -0.001], abs=1e-15
    )
    assert r["Moment"] == pytest.approx([E * I_FIB * k for k in r["Curvature"]], rel=1e-9, abs=1e-9)
    assert r["AxialForce"][0] == 0.0 and r["AxialForce"][1:] == pytest.approx(
        [-190.0] * 9, rel=1e-12
    )
    assert (r["eleTag"], r["nodeList"], r["ok"], r["printOut"]) == (1, [1, 2], 0, COMPLETE)
    assert r["StressData"] == r["StrainData"] == r["FiberSectionRecorderCommandData"] == {}
    assert ops.getNodeTags() == [] and ops.getEleTags() == []


def test_steel_section_plateau_approaches_Fy_Z(rv, w_section):
    Fy, b = 50.0, 0.01
    w_section(("Steel01", 3, Fy, E, b))
    r = rv.runMomentCurvature(1, 0.0, 0.05, 20)
    assert (r["ok"], r["printOut"], len(r["Curvature"])) == (0, COMPLETE, 22)
    # Every fiber yielded: the yield moment of the cells plus the hardening of their elastic slope.
    assert r["Moment"][-1] == pytest.approx(
        Fy * Z_FIB + b * E * (0.05 * I_FIB - Z_FIB * Fy / E), rel=1e-12
    )


def test_a_failed_increment_is_reported_whatever_the_unloading_gives(rv, ops, w_section, capsys):
    Fy = 50.0
    w_section(("ElasticPP", 3, E, Fy / E))  # a fully plastic section has no tangent left
    r = rv.runMomentCurvature(1, 0.0, 0.05, 20)
    assert (r["ok"], r["printOut"], len(r["Curvature"])) == (-2, NOT_COMPLETE, 3)
    assert r["Moment"][-1] == pytest.approx(Fy * Z_FIB, rel=1e-12)
    assert capsys.readouterr().out.splitlines()[-2:] == [BROYDEN, LINE_SEARCH]
    assert ops.getNodeTags() == [] and ops.getEleTags() == []


def test_a_chain_of_two_sections_is_two_springs_in_series(rv, w_section):
    w_section()
    r = rv.runMomentCurvature([1, 1], 0.0, [0.002], 4)
    assert (r["nodeList"], r["eleTag"], r["ok"]) == ([1, 2, 3], 2, 0)
    assert r["Moment"][-1] / r["Curvature"][-1] == pytest.approx(E * I_FIB / 2, rel=1e-9)


@pytest.mark.parametrize(
    "DimIn, stiffness",
    [
        ("3D", E * I_FIB),
        ("3Dz", E * I_FIB),
        ("3Dy", E * IY_FIB),
        ("3DY", E * IY_FIB),
        ("3Dx", 1000.0),
        ("3DX", 1000.0),
    ],
)
def test_three_dimensional_rig_bends_about_the_chosen_axis(rv, w_section, DimIn, stiffness):
    w_section(ndm=3, GJ=1000.0)
    r = rv.runMomentCurvature(1, 0.0, [0.002], 4, DimIn)
    assert r["ok"] == 0
    assert [m / k for m, k in zip(r["Moment"][2:], r["Curvature"][2:])] == pytest.approx(
        [stiffness] * 4, rel=1e-9
    )


def test_recorder_fiber_stops_the_curvature_at_its_limit_state(rv, ops, w_section):
    commands = w_section()
    commands["Top"] = ["fiber", 5.0, 0.0, 0, 3, {"LS": [-0.002, 0.002]}]
    new_model(ops, 2, [("Elastic", 3, E)])  # the replay makes section 1 again, with the recorder
    rv.buildSection(1, {"FiberSectionCommandData": commands})
    r = rv.runMomentCurvature([1, commands], 0.0, [0.001, 0.002], 4, stopLimitState="LS")
    # κ = 0.0005 strains the top fiber to −0.0025, beyond −0.002: nothing is analysed after it.
    assert r["Curvature"] == pytest.approx([0, 0, 0.00025, 0.0005], abs=1e-15)
    strains, stresses = r["StrainData"][1]["Top"], r["StressData"][1]["Top"]
    assert strains == pytest.approx([-5.0 * k for k in r["Curvature"]], abs=1e-15)
    assert stresses == pytest.approx([E * s for s in strains], abs=1e-9)
    assert r["FiberSectionRecorderCommandData"] == {
        1: {"Top": [1, "section", "fiber", 5.0, 0.0, 3, "stressStrain"]}
    }
    assert (r["ok"], r["printOut"]) == (0, COMPLETE)


def test_the_run_removes_only_its_own_rig(rv, ops, caller_cantilever):
    L, EI = caller_cantilever
    r = rv.runMomentCurvature(10, 0.0, [0.001], 2)
    assert (r["nodeList"], r["eleTag"], r["ok"]) == ([5, 6], 4, 0)
    assert ops.getNodeTags() == [1, 2, 3, 4] and ops.getEleTags() == [1, 2, 3]
    assert tip_deflection(ops, 2.0) == pytest.approx(2.0 * L**3 / (3 * EI), rel=1e-9)


def test_a_rig_left_in_place_is_cleared_by_the_next_run(rv, ops, caller_cantilever):
    # Unloaded once the next run takes its patterns away, a left rig sprang back inside that run's
    # analysis, which then failed at once: the next run clears it first and takes its tags.
    L, EI = caller_cantilever
    ops.uniaxialMaterial("Steel01", 3, 50.0, E, 0.01)
    rv.buildWsectionFiber(1, 3, 10, 5, 1, 0.5)
    fresh = rv.runMomentCurvature(1, -100.0, 0.01, 20)
    first = rv.runMomentCurvature(1, -100.0, 0.01, 20, RemoveModelSwitch=False)
    assert ops.getNodeTags() == list(range(1, 7)) and ops.getEleTags() == list(range(1, 5))
    with pytest.warns(
        UserWarning,
        match=(
            r"^runMomentCurvature removes load patterns 3001 and 3002 and the time series "
            r"under their tags: the test rigs"
        ),
    ):
        second = rv.runMomentCurvature(1, -100.0, 0.01, 20, RemoveModelSwitch=False)
    assert (first["nodeList"], first["eleTag"], second["nodeList"], second["eleTag"]) == (
        [5, 6],
        4,
        [5, 6],
        4,
    )
    assert second["ok"] == 0 and second["Moment"] == pytest.approx(fresh["Moment"], rel=1e-12)
    assert ops.getNodeTags() == list(range(1, 7)) and ops.getEleTags() == list(range(1, 5))
    with pytest.warns(
        UserWarning, match="^getMaterialStressStrain removes load patterns 3001 and 3002"
    ):
        r = rv.getMaterialStressStrain("2D", 3, [0.001], 1, 2)  # the material run clears it too
    assert r["stress"] == pytest.approx([0.0, E * 0.0005, E * 0.001], rel=1e-12)
    assert ops.getNodeTags() == [1, 2, 3, 4] and ops.getEleTags() == [1, 2, 3]
    ops.setTime(0.0)  # the kept rig moved the domain time to its load factor, as asked
    assert tip_deflection(ops, 2.0) == pytest.approx(2.0 * L**3 / (3 * EI), rel=1e-9)


def test_only_a_rig_is_cleared(rv, ops, caller_cantilever):
    # The caller's own pattern 3002 loads a node of the cantilever: nothing of the model is a rig.
    ops.timeSeries("Linear", 3002)
    ops.pattern("Plain", 3002, 3002)
    ops.load(4, 0.0, 1.0, 0.0)
    with pytest.warns(
        UserWarning,
        match=(
            r"^runMomentCurvature removes load pattern 3002 and the time series under its "
            r"tag: the test rigs"
        ),
    ):
        r = rv.runMomentCurvature(10, 0.0, [0.001], 2)
    assert (r["ok"], r["nodeList"]) == (0, [5, 6])
    assert ops.getNodeTags() == [1, 2, 3, 4] and ops.getEleTags() == [1, 2, 3]


def test_bad_input_raises(rv, ops, w_section):
    with pytest.raises(ops.OpenSeesError):
        rv.runMomentCurvature(99, 0.0, [0.001], 2)  # no such section: OpenSees refuses the element
    w_section()
    with pytest.raises(ops.OpenSeesError):
        rv.runMomentCurvature([1, 99], 0.0, [0.001], 2)  # the chain's second section is missing
    assert ops.getNodeTags() == [] and ops.getEleTags() == []  # what the refused run added is gone
    with pytest.raises(TypeError):
        rv.runMomentCurvature(True, 0.0, [0.001], 2)  # a bool is no tag, nor a sequence of tags


@pytest.mark.parametrize(
    "args, kwargs, error, words",
    [
        (
            ([], 0.0, [0.001]),
            {},
            ValueError,
            "secTag must name a section: a tag, a [tag, map] pair or a list of tags (got [])",
        ),
        (
            ([{"F": ["fiber", 0.0, 0.0, 0, 3]}], 0.0, [0.001]),
            {},
            ValueError,
            "secTag must name a section",
        ),
        (
            ([1, "2"], 0.0, [0.001]),
            {},
            ValueError,
            "secTag holds '2', which is neither a section tag nor a command map",
        ),
        (
            (1, float("nan"), [0.001]),
            {},
            ValueError,
            r"axialLoad must be a finite number (got nan)",
        ),
        ((1, "-190", [0.001]), {}, TypeError, "axialLoad must be a number, not str"),
        ((1, None, [0.001]), {}, TypeError, "axialLoad must be a number, not NoneType"),
        (
            (1, 0.0, [0.001, float("inf")]),
            {},
            ValueError,
            "every target of CurvatureSeries must be a finite number (got inf)",
        ),
        (
            (1, 0.0, float("nan")),
            {},
            ValueError,
            "every target of CurvatureSeries must be a finite number (got nan)",
        ),
        (
            (1, 0.0, ["0.001"]),
            {},
            TypeError,
            "every target of CurvatureSeries must be a number, not str",
        ),
        (
            (1, 0.0, (0.001,)),
            {},
            TypeError,
            "CurvatureSeries must be a list of targets or one number, not tuple (list(...) "
            "makes a list of it)",
        ),
        (
            (1, 0.0, np.array([0.001])),
            {},
            TypeError,
            "CurvatureSeries must be a list of targets or one number, not numpy.ndarray",
        ),
        (
            (1, 0.0, [0.001]),
            {"ampFactor": float("nan")},
            ValueError,
            "ampFactor must be a finite number (got nan)",
        ),
        (
            (1, 0.0, [0.001]),
            {"ampFactor": None},
            TypeError,
            "ampFactor must be a number, not NoneType",
        ),
        # numIncr: 0 divided by zero after the rig was built, -1 reported success after no step.
        (
            (1, 0.0, [0.001], 0),
            {},
            ValueError,
            "numIncr must be a whole number of increments, 1 or more (got 0)",
        ),
        (
            (1, 0.0, [0.001], -1),
            {},
            ValueError,
            "numIncr must be a whole number of increments, 1 or more (got -1)",
        ),
        (
            (1, 0.0, [0.001], 2.0),
            {},
            TypeError,
            "numIncr must be a whole number, not 2.0: pass round(...)",
        ),
        (
            (1, 0.0, [0.001], 2**31),
            {},
            ValueError,
            "numIncr of 2147483648 with 1 target(s) asks for more increments than a run "
            "can finish: at most 10000000 in all, so at most 10000000 per target here",
        ),
        (
            (1, 0.0, [0.001] * 4, 5_000_000),
            {},
            ValueError,
            "numIncr of 5000000 with 4 target(s) asks for more increments",
        ),
        # An unknown DimIn built the two-dimensional rig.
        *[
            (
                (1, 0.0, [0.001], 4, dim),
                {},
                ValueError,
                'DimIn must be "2D", "1D" or "3D", the last optionally followed by the '
                f'bending axis "x", "y" or "z" (in either case), not {dim!r}',
            )
            for dim in [None, "bogus", 1, "3Dq", "1Dx", "2d", "3D "]
        ],
        # A rig for another model than the caller's: OpenSees refused its node, or it moved nowhere.
        (
            (1, 0.0, [0.001], 4, "3D"),
            {},
            ValueError,
            "DimIn '3D' builds its rig for a model of ndm 3 and ndf 6, and the model "
            "has ndm 2 and ndf 3: DimIn '2D' fits it",
        ),
        (
            (1, 0.0, [0.001], 4, "1D"),
            {},
            ValueError,
            "DimIn '1D' builds its rig for a model of ndm 1 and ndf 3",
        ),
    ],
)
def test_nonsense_is_refused_before_the_rig_is_built(
    rv, ops, w_section, capsys, args, kwargs, error, words
):
    # A NaN load gives all-zero curvatures reported as complete; an empty secTag used to fail on a
    # None after the rig's nodes were in the model.
    w_section()
    call = dict(zip(["secTag", "axialLoad", "CurvatureSeries", "numIncr", "DimIn"], args))
    call.setdefault("numIncr", 4)
    with pytest.raises(error) as info:
        rv.runMomentCurvature(**call, echoRun=True, **kwargs)
    assert str(info.value).startswith(words)
    assert ops.getNodeTags() == [] and ops.getEleTags() == [] and capsys.readouterr().out == ""


@pytest.mark.parametrize("ndm, ndf, DimIn", [(2, 6, "2D"), (3, 3, "3Dy")])
def test_a_model_no_rig_fits_is_refused(rv, rig_fake, ndm, ndf, DimIn):
    rig_fake.ndm, rig_fake.ndf = [ndm], [ndf]
    with pytest.raises(ValueError) as info:
        rv.runMomentCurvature(1, 0.0, [0.001], 4, DimIn, OpenSeesPyPath=rig_fake.path)
    assert str(info.value) == (
        f"DimIn {DimIn!r} builds its rig for a model of ndm {2 if DimIn == '2D' else 3} and ndf "
        f"{3 if DimIn == '2D' else 6}, and the model has ndm {ndm} and ndf {ndf}: no DimIn fits it "
        "('1D' for ndm 1 and ndf 3, '2D' for ndm 2 and ndf 3, '3D' for ndm 3 and ndf 6)"
    )
    assert rig_fake.names() == ["getNodeTags", "getEleTags", "getNDM", "getNDF"]


@pytest.mark.parametrize(
    "number, target",
    [
        (np.float32(0.002), float(np.float32(0.002))),
        (np.float64(0.002), 0.002),
        (Decimal("0.002"), 0.002),
        (np.int32(0), 0.0),
    ],
)
def test_numbers_of_every_kind_reach_opensees_as_python_numbers(rv, w_section, number, target):
    # A float32 amplitude or target reached OpenSees as an unreadable number: curvatures 0, or ten
    # times the target, reported as complete.
    w_section()
    for r in (
        rv.runMomentCurvature(1, np.float32(-190.0), [number], np.int64(4)),
        rv.runMomentCurvature(1, -190.0, [1.0], 4, ampFactor=number),
    ):
        assert r["ok"] == 0 and r["Curvature"][-1] == pytest.approx(target, rel=1e-12, abs=1e-15)
        assert r["AxialForce"][-1] == pytest.approx(-190.0, rel=1e-12)
        assert all(type(v) is float for v in r["Curvature"] + r["Moment"] + r["AxialForce"])


# ---- command streams on the fake -----------------------------------------------------------------


def rig_setup(n1, n2, ele, sec, axial, elements=()):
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
        ("fix", (n2, 0, 1, 0)),
        ("getEleTags", ()),
        ("element", ("zeroLengthSection", ele, n1, n2, sec)),
        ("remove", ("timeSeries", 3001)),
        ("remove", ("loadPattern", 3001)),
        ("remove", ("timeSeries", 3002)),
        ("remove", ("loadPattern", 3002)),
        ("timeSeries", ("Constant", 3001)),
        ("pattern", ("Plain", 3001, 3001)),
        ("load", (n2, axial, 0.0, 0.0)),
        ("wipeAnalysis", ()),
        ("constraints", ("Transformation",)),
        ("integrator", ("LoadControl", 1)),
        ("system", ("UmfPack",)),
        ("test", ("NormUnbalance", 1e-9, 10)),
        ("numberer", ("RCM",)),
        ("algorithm", ("Newton",)),
        ("analysis", ("Static",)),
    ]


def recording(n2, ele):
    return [("nodeDisp", (n2, 3)), ("eleForce", (ele, 3)), ("eleForce", (ele, 1))]


def test_command_stream_of_a_clean_run(rv, rig_fake):
    rig_fake.node_tags, rig_fake.ele_tags = [1, 2, 3, 4], [1, 2, 3]
    r = rv.runMomentCurvature(7, -190, [0.001], 1, OpenSeesPyPath=rig_fake.path)
    expected = (
        rig_setup(5, 6, 4, 7, -190, elements=[1, 2, 3])
        + recording(6, 4)
        + [("analyze", (1,))]
        + recording(6, 4)
        + [
            ("loadConst", ("-time", 0.0)),
            ("timeSeries", ("Linear", 3002)),
            ("pattern", ("Plain", 3002, 3002)),
            ("load", (6, 0.0, 0.0, 1.0)),
            ("integrator", ("DisplacementControl", 6, 3, 0.001)),
            ("analyze", (1,)),
            *recording(6, 4),
            ("nodeDisp", (6, 3)),  # the increment, its state, the curvature reached
            ("nodeDisp", (6, 3)),
            ("integrator", ("DisplacementControl", 6, 3, -0.001)),
            ("analyze", (1,)),
            ("wipeAnalysis", ()),
            ("remove", ("loadPattern", 3001)),
            ("remove", ("timeSeries", 3001)),
            ("remove", ("loadPattern", 3002)),
            ("remove", ("timeSeries", 3002)),
            *[("remove", ("sp", n, d)) for d in (1, 2, 3) for n in (5, 6)],
            ("remove", ("ele", 4)),
            ("remove", ("node", 5)),
            ("remove", ("node", 6)),
            ("setTime", (0.0,)),
        ]
    )
    assert typed(rig_fake.log) == typed(expected)
    assert (r["nodeList"], r["eleTag"], r["ok"], r["printOut"]) == ([5, 6], 4, 0, COMPLETE)


@pytest.mark.parametrize(
    "DimIn, ndm, coords, fixJ, bending, removed",
    [
        ("3D", 3, (0.0, 0.0, 0.0), (0, 1, 1, 1, 1, 0), 6, 6),
        ("3Dz", 3, (0.0, 0.0, 0.0), (0, 1, 1, 1, 1, 0), 6, 6),
        ("3Dx", 3, (0.0, 0.0, 0.0), (0, 1, 1, 0, 1, 1), 4, 6),
        ("3DY", 3, (0.0, 0.0, 0.0), (0, 1, 1, 1, 0, 1), 5, 6),
        ("1D", 1, (0.0,), (0, 1, 0), 3, 3),
        ("2D", 2, (0.0, 0.0), (0, 1, 0), 3, 3),
    ],
)
def test_layouts(rv, rig_fake, DimIn, ndm, coords, fixJ, bending, removed):
    rig_fake.ndm, rig_fake.ndf = [ndm], [removed]
    rv.runMomentCurvature(1, 5, [0.001], 1, DimIn, OpenSeesPyPath=rig_fake.path)
    nDOF = len(fixJ)
    assert typed(rig_fake.calls("node", "fix")) == typed(
        [
            ("node", (1, *coords)),
            ("node", (2, *coords)),
            ("fix", (1, *[1] * nDOF)),
            ("fix", (2, *fixJ)),
        ]
    )
    loads = rig_fake.calls("load")
    assert typed(loads) == typed(
        [
            ("load", (2, 5, *[0.0] * (nDOF - 1))),
            ("load", (2, *[1.0 if d == bending else 0.0 for d in range(1, nDOF + 1)])),
        ]
    )
    assert ("integrator", ("DisplacementControl", 2, bending, 0.001)) in rig_fake.log
    assert len([a for n, a in rig_fake.log if n == "remove" and a[0] == "sp"]) == 2 * removed


def test_failed_increment_takes_four_substeps_down_the_ladder(rv, rig_fake, capsys):
    # axial step, the full increment, then substep 1 fails twice and converges with Broyden
    rig_fake.codes = [0, -3, -3, -3, 0]
    r = rv.runMomentCurvature(1, 0.0, [0.004], 1, OpenSeesPyPath=rig_fake.path)
    expected = [
        ("analyze", (1,)),
        ("integrator", ("DisplacementControl", 2, 3, 0.001)),
        ("analyze", (1,)),
        ("test", ("NormDispIncr", 1e-9, 2000, 0)),
        ("algorithm", ("Newton", "-initial")),
        ("analyze", (1,)),
        ("test", ("EnergyIncr", 1e-9, 6, 0)),
        ("algorithm", ("Newton",)),
        ("algorithm", ("Broyden", 8)),
        ("analyze", (1,)),
        ("algorithm", ("Newton",)),
        ("analyze", (1,)),
        ("analyze", (1,)),
        ("analyze", (1,)),
        ("integrator", ("DisplacementControl", 2, 3, 0.004)),
        *recording(2, 1),
        ("nodeDisp", (2, 3)),
    ]
    tail = rig_fake.after("integrator", ("DisplacementControl", 2, 3, 0.004))
    assert typed(tail[: len(expected)]) == typed(expected)
    assert capsys.readouterr().out == BROYDEN + "\n"  # echoRun is False
    assert (r["ok"], r["printOut"], r["Curvature"][-1]) == (0, COMPLETE, pytest.approx(0.004))


def test_a_substep_that_fails_every_rung_ends_the_run(rv, rig_fake, capsys):
    # ... the last rung answers -2; the unloading converges
    rig_fake.codes = [0, -3, -3, -3, -3, -2]
    r = rv.runMomentCurvature(1, 0.0, [0.004, 0.008], 2, echoRun=True, OpenSeesPyPath=rig_fake.path)
    assert (r["ok"], r["printOut"]) == (-2, NOT_COMPLETE)
    assert len(r["Curvature"]) == 3  # before and after the axial step, and the failed state
    assert capsys.readouterr().out.splitlines() == [
        "Running Moment-Curvature Analysis....",
        BROYDEN,
        LINE_SEARCH,
    ]
    tail = rig_fake.after("algorithm", ("NewtonLineSearch", 0.8))
    assert tail[:6] == [
        ("analyze", (1,)),
        ("algorithm", ("Newton",)),
        *recording(2, 1),
        ("nodeDisp", (2, 3)),
    ]
    removals = [a for n, a in tail if n == "remove" and a[0] in ("node", "ele")]
    assert removals == [("node", 1), ("node", 2), ("ele", 1)]
    assert "wipe" not in rig_fake.names()


def test_a_clean_run_is_not_failed_by_its_unloading(rv, rig_fake):
    rig_fake.codes = [0, 0, 0, -3, -3]  # axial step, two increments, then the unloading fails
    r = rv.runMomentCurvature(1, 0.0, [0.002], 2, OpenSeesPyPath=rig_fake.path)
    assert (r["ok"], r["printOut"]) == (0, COMPLETE)
    assert rig_fake.names().count("analyze") == 5


@pytest.mark.parametrize("remove, analyses", [(False, 1), (True, 1 + 3)])
def test_without_increments_ok_is_the_axial_steps_code(rv, rig_fake, capsys, remove, analyses):
    rig_fake.codes = [-3]
    r = rv.runMomentCurvature(
        1, 0.0, [], 3, echoRun=True, RemoveModelSwitch=remove, OpenSeesPyPath=rig_fake.path
    )
    assert (r["ok"], r["printOut"], len(r["Curvature"])) == (-3, NOT_COMPLETE, 2)
    assert capsys.readouterr().out.splitlines() == [
        "Running Moment-Curvature Analysis....",
        NOT_COMPLETE,
    ]
    assert rig_fake.names().count("analyze") == analyses


def test_recorder_fibers_and_limit_states(rv, rig_fake):
    fiber_map = {
        "sectionCall": ["section", "Fiber", 7, "-GJ", 1.0],
        "Web": ["patch", "quad", 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0],
        "Top": ["fiber", 1.0, 2.0, 0.0, 3, {"LS": [-0.002, 0.002], "other": [0, 0]}],
        "Plain": ["fiber", 1.0, 2.0, 0.5, 3],
        "Free": ["fiber", -1.0, 2.0, 0, 4],
    }
    rig_fake.responses = [
        [],
        [0.0, 0.0],
        [0.0, 0.0],  # before the axial step: Top answers one "section" deeper
        [0.0, 0.0],
        [0.0, 0.0],  # after it
        [1.0, 0.002],
        [9.0, 0.9],  # increment 1: Top at its limit exactly, Free far out
        [2.0, 0.0021],
        [8.0, 0.8],  # increment 2: Top beyond it
    ]
    r = rv.runMomentCurvature(
        [7, fiber_map],
        0.0,
        [0.001, 0.002, 0.003],
        1,
        stopLimitState="LS",
        OpenSeesPyPath=rig_fake.path,
    )
    assert r["FiberSectionRecorderCommandData"] == {
        7: {
            "Top": [1, "section", "section", "fiber", 1.0, 2.0, 3, "stressStrain"],
            "Free": [1, "section", "fiber", -1.0, 2.0, 4, "stressStrain"],
        }
    }
    assert r["StrainData"] == {7: {"Top": [0.0, 0.0, 0.002, 0.0021], "Free": [0.0, 0.0, 0.9, 0.8]}}
    assert r["StressData"] == {7: {"Top": [0.0, 0.0, 1.0, 2.0], "Free": [0.0, 0.0, 9.0, 8.0]}}
    # Increment 3 is not analysed, though its target still sets the integrator.
    assert rig_fake.names().count("analyze") == 1 + 2 + 1
    assert [
        a[3] for n, a in rig_fake.calls("integrator") if a[0] == "DisplacementControl"
    ] == pytest.approx([0.001, 0.001, 0.001, -0.002])
    assert (r["ok"], r["printOut"]) == (0, COMPLETE)


def test_a_chain_registers_each_map_under_its_own_element(rv, rig_fake):
    recorder = {"R": ["fiber", 0.0, 0.0, 0, 3]}
    r = rv.runMomentCurvature(
        [7, recorder, 8, 9, dict(recorder)], 0.0, [0.001], 1, OpenSeesPyPath=rig_fake.path
    )
    assert rig_fake.calls("element") == [
        ("element", ("zeroLengthSection", 1, 1, 3, 7)),
        ("element", ("zeroLengthSection", 2, 3, 4, 8)),
        ("element", ("zeroLengthSection", 3, 4, 2, 9)),
    ]
    assert rig_fake.calls("node", "fix")[4:] == [
        ("node", (3, 0.0, 0.0)),
        ("fix", (3, 0, 1, 0)),
        ("node", (4, 0.0, 0.0)),
        ("fix", (4, 0, 1, 0)),
    ]
    assert (r["nodeList"], r["eleTag"]) == ([1, 2, 3, 4], 3)
    assert {
        s: {k: v[0] for k, v in fibers.items()}
        for s, fibers in r["FiberSectionRecorderCommandData"].items()
    } == {7: {"R": 1}, 9: {"R": 3}}
    assert [a[0] for n, a in rig_fake.calls("eleForce")][:2] == [3, 3]
    removals = [a for n, a in rig_fake.calls("remove") if a[0] in ("ele", "node")]
    assert removals == [
        ("ele", 1),
        ("ele", 2),
        ("ele", 3),
        ("node", 1),
        ("node", 2),
        ("node", 3),
        ("node", 4),
    ]


@pytest.mark.parametrize(
    "limits, error, text",
    [
        ([0.1], ValueError, "not enough values to unpack (expected 2, got 1)"),
        ([0, 1, 2], ValueError, "too many values to unpack (expected 2)"),
        (5, TypeError, "cannot unpack non-iterable int object"),
    ],
)
def test_a_limit_that_is_not_a_pair_raises_as_unpacking_does(rv, rig_fake, limits, error, text):
    fiber_map = {"F": ["fiber", 0.0, 0.0, 0, 3, {"LS": limits}]}
    with pytest.raises(error, match=f"^{text}$".replace("(", r"\(").replace(")", r"\)")):
        rv.runMomentCurvature(
            [1, fiber_map], 0.0, [0.001], 1, stopLimitState="LS", OpenSeesPyPath=rig_fake.path
        )


def test_the_path_is_added_to_sys_path_once(rv, rig_fake):
    import sys

    for _ in range(2):
        rv.runMomentCurvature(1, 0.0, [], 1, OpenSeesPyPath=rig_fake.path)
    assert sys.path.count(rig_fake.path) == 1


def test_example_script(rv, capsys):
    assert rv.printMomentCurvatureExample() is None
    assert capsys.readouterr().out == "".join(
        line + "\n"
        for line in [
            "MomCurvData = {}  ",
            "axialLoad = -190",
            "secTag = 1",
            "thisSectionLabel = RCTeeWallFiberComp_2_Rotated",
            "drawFiberSection(iAllComponentData[thisSectionLabel])",
            "peaksArray = [0.03,0.005]",
            "nCycles = 3",
            "nSteps = 100",
            "scaleFactor = 1.0",
            "CurvatureSeries = defineStrainHistory(peaksArray,nCycles,nSteps,scaleFactor)",
            "thisSectionData = iAllComponentData[thisSectionLabel] ",
            "buildSection(secTag,thisSectionData)",
            "MomCurvData[thisSectionLabel] = "
            "runMomentCurvature(secTag,axialLoad,CurvatureSeries,100,Dim)",
            "plotXYoneList(MomCurvData[thisSectionLabel][Curvature],MomCurvData[thisSectionLabel]"
            "[Moment],thisSectionLabel,Curvature,Moment)",
        ]
    )


HOSTILE_PRELUDE = """
import numpy as np
import RirevaziroVa as rv
import openseespy.opensees as ops
from shared_fixtures import refusing

Bad = refusing("__eq__", "__lt__", "__gt__", "__mul__", "__rmul__", "__bool__", hashable=True)

def fresh():
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.uniaxialMaterial("Elastic", 1, 1000.0)
    ops.section("Fiber", 1, "-GJ", 1.0)
    ops.patch("rect", 1, 1, 4, -1.0, -1.0, 1.0, 1.0)
    return 1

def rec(*items):
    return [fresh(), {"F": ["fiber", *items]}]
"""

HOSTILE_CASES = [
    ("rv.runMomentCurvature(None, 0.0, [0.001], fresh())", "TypeError"),
    ('rv.runMomentCurvature(fresh(), "a", [0.001], 2)', "TypeError"),
    ('rv.runMomentCurvature(fresh(), 0.0, ["x"], 2)', "TypeError"),
    ("rv.runMomentCurvature(fresh(), 0.0, [Bad()], 2)", "TypeError"),
    ("rv.runMomentCurvature(fresh(), 0.0, [0.001], 2.0)", "TypeError"),
    ("rv.runMomentCurvature(fresh(), 0.0, [0.001], 2, None)", "ValueError"),
    ("rv.runMomentCurvature(fresh(), 0.0, [0.001], 2, Bad())", "ValueError"),
    ('rv.runMomentCurvature(fresh(), 0.0, [0.001], 2, "2D", 1.0, "", Bad())', "RuntimeError"),
    ("rv.runMomentCurvature(rec(0.0, 0.0, 0), 0.0, [0.001], 2)", "IndexError"),
    ("rv.runMomentCurvature(rec(0.0, 0.0, Bad(), 1), 0.0, [0.001], 2)", "RuntimeError"),
    ("rv.runMomentCurvature(rec(0.0, 0.0, 0, 99), 0.0, [0.001], 2)", "IndexError"),
    ('rv.runMomentCurvature(rec(0.0, 0.0, 0, 1, {"": Bad()}), 0.0, [0.001], 2)', "TypeError"),
    (
        'rv.runMomentCurvature(rec(0.0, 0.0, 0, 1, {"": [Bad(), 1]}), 0.0, [0.001], 2)',
        "RuntimeError",
    ),
    ("rv.runMomentCurvature(rec(0.0, 0.0, 0, 1, 5), 0.0, [0.001], 2)", "TypeError"),
    ("rv.runMomentCurvature([fresh(), {1: 5}], 0.0, [0.001], 2)", "TypeError"),
    ("rv.runMomentCurvature([fresh(), {1: []}], 0.0, [0.001], 2)", "IndexError"),
    ("rv.runMomentCurvature([fresh()][:0], 0.0, [0.001], 2)", "ValueError"),  # no section named
    ("rv.runMomentCurvature([fresh(), 1.5], 0.0, [0.001], 2)", "TypeError"),
    ("rv.getMaterialStressStrain(Bad(), fresh(), [0.001], 1, 2)", "ValueError"),
    ('rv.getMaterialStressStrain("2D", fresh(), [0.001], Bad(), 2)', "TypeError"),
    ('rv.getMaterialStressStrain("0", fresh(), [0.001], Bad(), 2)', "TypeError"),
    ('rv.getMaterialStressStrain("0", fresh(), ["x"], 1, 2)', "TypeError"),
    ('rv.getMaterialStressStrain("0", fresh(), [10 ** 400], 1, 2)', "OverflowError"),
    ('rv.getMaterialStressStrain("2D", fresh(), (0.001,), 1, 2)', "TypeError"),
    ('rv.testMaterial("t", fresh(), 5, 1)', "TypeError"),
    # A material tag OpenSees would print as a format, or copy into a buffer of 128 bytes: no text
    # is a tag.
    ('rv.getMaterialStressStrain("2D", "%s%s", [0.001], 1, 2) if fresh() else 0', "TypeError"),
    ('rv.getMaterialStressStrain("0", "x" * 300, [0.001], 1, 2) if fresh() else 0', "TypeError"),
    ('rv.testMaterial("t", "%n", [0.001], 1) if fresh() else 0', "TypeError"),
    ('rv.testMaterial("t", fresh(), ["x"], 1)', "TypeError"),
    ('rv.testMaterial("t", None, [0.001], 1)', "TypeError"),
    ("rv.defineStrainHistory(None, 1)", "TypeError"),
    ("rv.defineStrainHistory([1], Bad())", "RuntimeError"),
    ("rv.defineStrainHistory([1], 1, 3, 1, Bad())", "RuntimeError"),
]


def test_hostile_input_raises_its_exception_and_never_crashes(hostile_calls):
    assert hostile_calls(HOSTILE_PRELUDE, HOSTILE_CASES) == []
