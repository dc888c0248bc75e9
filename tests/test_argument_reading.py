"""Every argument read before the first command. A caller's objects are converted before any
OpenSees command (a conversion that runs the caller's code, which may start another model, runs
before the section command and its patches, so the call goes on in the model it left); numpy
scalars of every width compute as the Python numbers they stand for, and complex numbers are
refused; sequences of numbers must be sequences (a mapping, a set, bytes or a text is refused).
The element lists of the recorder and the record reader's undecodable bytes are held in
test_queries.py and test_analysis_dynamic.py."""

import math
import os
import re

import numpy as np
import pytest

import RirevaziroVa as rv
from conftest import TESTS

# ---- caller objects converted before the first command -------------------------------------------


class LoggedIndex:
    """An integer whose conversion is logged among the commands of the spy: where a caller's own
    __index__ (one that starts another model, say) would run."""

    def __init__(self, spy, value):
        self.spy, self.value = spy, value

    def __index__(self):
        self.spy.calls.append(("converted", (self.value,)))
        return self.value


class LoggedFloat:
    """A float whose conversion is logged, as LoggedIndex."""

    def __init__(self, spy, value):
        self.spy, self.value = spy, value

    def __float__(self):
        self.spy.calls.append(("converted", (self.value,)))
        return self.value


def logged(spy):
    return lambda v: LoggedIndex(spy, v) if isinstance(v, int) else LoggedFloat(spy, v)


SECTION_MAP = lambda n: {  # noqa: E731
    "sectionCall": ["section", "Fiber", n(1), "-GJ", n(1.0e6)],
    "core": ["patch", "rect", n(1), n(2), 2, -1.0, -1.0, 1.0, n(1.0)],
    "bars": ["layer", "straight", n(3), n(2), 0.5, -1.0, 0.0, 1.0, 0.0],
    "probe": ["fiber", 0.0, 0.0, n(0.5), n(3)],
}
CONVERTING_CALLS = {
    "BuildRCrectSection": lambda n: rv.BuildRCrectSection(
        n(7), 20.0, n(10.0), 2.0, 1.5, n(1), n(2), n(3), n(3), 1.0, 3, 1.0, 5, 1.0, 8, 4, 2, n(2)
    ),
    "buildSection": lambda n: rv.buildSection(1, {"FiberSectionCommandData": SECTION_MAP(n)}),
    "buildSection (Aggregator)": lambda n: rv.buildSection(
        n(9), {k + "MaterialTag": n(i) for i, k in enumerate("P Vy Vz T My Mz".split())}
    ),
    "buildFiberSection": lambda n: rv.buildFiberSection(
        n(1),
        {
            "GJ": n(6.0),
            "fiberData": {"f": [0.0, 0.0, 0.5, n(3)]},
            "patchData": {"p": ["rect", n(1), 2, 2, -1.0, -1.0, 1.0, 1.0]},
        },
    ),
    "getFiberSectionCommandData": lambda n: rv.getFiberSectionCommandData(
        1,
        {
            "-torsion": None,
            "torsion": n(4),
            "layerData": {"l": ["straight", n(3), 2, 0.5, -1.0, 0.0, 1.0, n(0.0)]},
        },
    ),
    "buildGeneralizedFiberSection": lambda n: rv.buildGeneralizedFiberSection(
        1,
        {
            "GJ": 1.0,
            "FiberInputData": {
                "p": {
                    "FiberType": "patch",
                    "PatchType": "rect",
                    "MaterialTag": n(1),
                    "SubDivData": [n(2), 2],
                    "CoordData": [-1.0, -1.0, 1.0, 1.0],
                },
                "f": {
                    "FiberType": "fiber",
                    "CoordData": [n(0.5), 0.0],
                    "Area": 0.5,
                    "MaterialTag": n(3),
                },
            },
        },
    ),
    "buildStandardWsectionFiber": lambda n: rv.buildStandardWsectionFiber(
        n(1), n(2), "W14X90", 1.0, GJ=n(1.0)
    ),
    "buildWsectionFiber": lambda n: rv.buildWsectionFiber(n(1), n(2), n(10.0), 5.0, 1.0, 0.5, n(2)),
    "runMomentCurvature": lambda n: rv.runMomentCurvature(
        [n(1), {"probe": ["fiber", n(0.5), 0.0, 0, n(3), {"yield": [n(-0.002), n(0.002)]}]}],
        n(0.0),
        [n(0.001)],
        n(2),
        stopLimitState="yield",
    ),
    "testMaterial": lambda n: rv.testMaterial("t", n(1), [n(0.001), 0.002], n(1.0)),
    "getMaterialStressStrain": lambda n: rv.getMaterialStressStrain(
        "0", n(1), [n(0.001)], n(1.0), n(2)
    ),
    "ops_recorder": lambda n: rv.ops_recorder(
        "Element", "-file", "e.out", "-ele", n(1), "section", n(2), "force"
    ),
    "runOpenSees_SDOF_Transient": lambda n: rv.runOpenSees_SDOF_Transient(
        1.0, 6.28, 0.05, 0.01, [0.0, n(0.1), 0.0], 0.01, 1.0, "Elastic", [n(100.0)], timeSwitch=n(1)
    ),
}


@pytest.mark.parametrize("name", list(CONVERTING_CALLS))
def test_caller_conversions_run_before_the_first_command(
    ops_spy, units, monkeypatch, tmp_path, name
):
    monkeypatch.chdir(tmp_path)
    ops_spy.answers.update(
        analyze=0,
        getTime=10.0,
        getStress=1.0,
        eleResponse=[0.0, 0.0],
        nodeDisp=lambda *tag_dof: 0.0 if len(tag_dof) == 2 else [0.0],
        eleForce=lambda *tag_dof: 0.0 if len(tag_dof) == 2 else [0.0, 0.0, 0.0],
    )
    CONVERTING_CALLS[name](logged(ops_spy))
    order = [command for command, _ in ops_spy.calls]
    assert "converted" in order and order[-1] != "converted"
    first_command = next(k for k, command in enumerate(order) if command != "converted")
    assert "converted" not in order[first_command:], order


# Each section on the live model, given a material tag whose __index__ starts another model (the
# same materials, nothing else): the section goes into that model, as the caller's code left it,
# with the axial stiffness of its fibers (E x A summed: concrete 4000 and 3000, steel 29000).
REBUILT_SECTIONS = [
    (
        "rv.BuildRCrectSection(7, 20.0, 10.0, 2.0, 1.5, "
        "Rebuilds(1), 2, 3, 3, 1.0, 3, 1.0, 5, 1.0, 8, 4, 2, 2)",
        4000.0 * 16 * 7 + 3000.0 * (200 - 16 * 7) + 29000.0 * (3 + 3 + 2 + 2),
    ),
    (
        "rv.buildSection(0, {'FiberSectionCommandData': {'sectionCall': ['section', "
        "'Fiber', 7, '-GJ', 1e6], 'core': ['patch', 'rect', Rebuilds(1), 2, 2, -1.0, "
        "-1.0, 1.0, 1.0], 'bars': ['layer', 'straight', 3, 2, 0.5, -1.0, 0.0, 1.0, 0.0]}})",
        4000.0 * 4 + 29000.0 * 1.0,
    ),
    (
        "rv.buildFiberSection(7, {'GJ': 1e6, 'fiberData': {'f': [0.0, 0.0, 0.5, 3]}, "
        "'patchData': {'p': ['rect', Rebuilds(1), 2, 2, -1.0, -1.0, 1.0, 1.0]}})",
        29000.0 * 0.5 + 4000.0 * 4,
    ),
    (
        "rv.buildGeneralizedFiberSection(7, {'GJ': 1e6, 'FiberInputData': {'p': "
        "{'FiberType': 'patch', 'PatchType': 'rect', 'MaterialTag': Rebuilds(2), "
        "'SubDivData': [2, 2], 'CoordData': [-1.0, -1.0, 1.0, 1.0]}}})",
        3000.0 * 4,
    ),
]


def test_a_tag_that_starts_another_model_leaves_the_section_in_that_model(run_python):
    # Before, the section command went into the first model and its patches into the section
    # builder that starting the second had freed: a double free when the process ended.
    done = run_python(f"""
        import sys
        sys.path.insert(0, {TESTS!r})
        import openseespy.opensees as ops
        import RirevaziroVa as rv
        from section_fixtures import SectionRig

        def materials():
            ops.wipe()
            ops.model("basic", "-ndm", 2, "-ndf", 3)
            for tag, E in [(1, 4000.0), (2, 3000.0), (3, 29000.0)]:
                ops.uniaxialMaterial("Elastic", tag, E)

        class Rebuilds:
            def __init__(self, tag):
                self.tag = tag

            def __index__(self):
                materials()
                return self.tag

        for call in {[call for call, _ in REBUILT_SECTIONS]!r}:
            materials()
            ops.node(99, 0.0, 0.0)  # the first model's, gone with it
            eval(call)
            print("EA", ops.getNodeTags(), end=" ")
            print(SectionRig(ops, 7).tangent()[0][0])
        ops.wipe()
        """)
    assert done.returncode == 0, done.stderr[-2000:]
    lines = [line.split(" ", 1)[1] for line in done.stdout.splitlines() if line.startswith("EA ")]
    assert len(lines) == len(REBUILT_SECTIONS)
    for line, (call, EA) in zip(lines, REBUILT_SECTIONS):
        nodes, stiffness = line.rsplit(" ", 1)
        assert nodes == "[]" and float(stiffness) == pytest.approx(EA, rel=1e-12), call


# ---- numpy scalars of every width compute as Python numbers --------------------------------------

# (integer type, floating type) of each width the numbers of a call are given in; an array of no
# dimension counts as the scalar it holds (a uint8 one gave round_to_N 254 digits, a float32 one
# float32 weights).
WIDTHS = {
    "uint8, float32": (np.uint8, np.float32),
    "uint64, float16": (np.uint64, np.float16),
    "int32, float64": (np.int32, np.float64),
    "0-d uint8, float32 arrays": (
        lambda v: np.array(v, np.uint8),
        lambda v: np.array(v, np.float32),
    ),
    "0-d int64, float64 arrays": (
        lambda v: np.array(v, np.int64),
        lambda v: np.array(v, np.float64),
    ),
}


def record_file(folder):
    path = folder / "record.at2"
    path.write_text("title\nx\ny\nNPTS= 4, DT= .01 SEC\n0.1 -0.2\n0.3 1e-3\n")
    return path


def fresh_section_model():
    import openseespy.opensees as ops

    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.uniaxialMaterial("Elastic", 901, 29000.0)


NUMPY_CALLS = {
    "round_to_N": lambda n, where: rv.round_to_N(n(12345.6), n(2)),
    "getFiberCommands_Wsection": lambda n, where: rv.getFiberCommands_Wsection(
        902, 901, "W14X90", n(2.5e4), n(2)
    ),
    "buildStandardWsectionFiber": lambda n, where: (
        fresh_section_model(),
        rv.buildStandardWsectionFiber(902, 901, "W14X90", n(2)),
    )[1],
    "getCommandDataRectPatchCoreWithCover": lambda n, where: (
        rv.getCommandDataRectPatchCoreWithCover(
            1, 2, n(10), n(20.5), n(1.5), n(1), n(2), n(0.5), 4, 4, 4
        )
    ),
    "defineStrainHistory": lambda n, where: rv.defineStrainHistory(
        [n(1), n(2.5)], n(2), n(3), n(2)
    ),
    "ReadSMDFileToList": lambda n, where: rv.ReadSMDFileToList(record_file(where), n(2.5)),
    "getWsectionDict": lambda n, where: rv.getWsectionDict(n(25.4)),
    "getWeightsHingeRadauBeamIntegration": lambda n, where: rv.getWeightsHingeRadauBeamIntegration(
        n(120.5), n(6.5), n(3)
    ),
    "getSectionLocationsHingeRadauTwoBeamIntegration": lambda n, where: (
        rv.getSectionLocationsHingeRadauTwoBeamIntegration(n(120), n(6.5), 3.0)
    ),
    "evalFx": lambda n, where: (
        rv.evalFx("x * 3 + npoints", n(0.1), n(2.5), n(6)),
        rv.evalFx("x * 3", n(0.1)),
        rv.evalFx("-x", n(3)),
    ),
    "getIntegrationWeights_LowOrderBeamIntegration": lambda n, where: (
        rv.getIntegrationWeights_LowOrderBeamIntegration(
            [n(0.0), n(1), n(0.25), n(0.75)], [n(0.1), n(0.1)]
        )
    ),
}


def same(got, want):
    """Equal values of the same types, all the way down (a float32 is no float, NaN equals NaN)."""
    if isinstance(want, np.ndarray):
        return (
            isinstance(got, np.ndarray)
            and got.dtype == want.dtype
            and np.array_equal(got, want, equal_nan=True)
        )
    if type(got) is not type(want):
        return False
    if isinstance(want, dict):
        return list(got) == list(want) and all(same(got[k], want[k]) for k in want)
    if isinstance(want, (list, tuple)):
        return len(got) == len(want) and all(same(a, b) for a, b in zip(got, want))
    return got == want or (want != want and got != got)


@pytest.mark.parametrize("width", list(WIDTHS))
@pytest.mark.parametrize("name", list(NUMPY_CALLS))
def test_numpy_scalars_compute_as_the_python_numbers_they_stand_for(
    ops, units, tmp_path, name, width
):
    integer, floating = WIDTHS[width]
    numpy_of = lambda v: integer(v) if isinstance(v, int) else floating(v)  # noqa: E731
    # an unsigned integer that wraps round in numpy's arithmetic raises
    with np.errstate(over="raise"):
        got = NUMPY_CALLS[name](numpy_of, tmp_path)
    assert same(got, NUMPY_CALLS[name](lambda v: numpy_of(v).item(), tmp_path))


COMPLEX_CALLS = [
    ("significant_digits", lambda c: rv.round_to_N(12345.6, c)),
    ("inchUnitFactor", lambda c: rv.getWsectionDict(c)),
    ("inchFactor", lambda c: rv.getFiberCommands_Wsection(902, 901, "W14X90", 1e9, c)),
    (
        "BSec",
        lambda c: rv.getCommandDataRectPatchCoreWithCover(
            1, 2, c, 20.0, 1.0, 1.0, 1.0, 1.0, 4, 4, 4
        ),
    ),
    ("every peak of peaksArray", lambda c: rv.defineStrainHistory([0.001, c], 1, 3)),
    ("L", lambda c: rv.getWeightsHingeRadauBeamIntegration(c, 1.0, 1.5)),
    ("xmin", lambda c: rv.evalFx("x", c)),
    (
        "every weight of wts",
        lambda c: rv.getIntegrationWeights_LowOrderBeamIntegration([0.0, 1.0, 0.5], [c]),
    ),
    ("every component of xyzVector", lambda c: rv.rotateVector3D([1.0, c, 0.0], 0, 0, 90)),
    ("SF", lambda c: rv.ReadSMDFileToList("no record is opened before SF is read", c)),
    ("factor", lambda c: rv.runOpenSeesSDOF_elastic([0.0, 0.1], 0.01, factor=c)),
    (
        "every value of accH",
        lambda c: rv.runOpenSees_SDOF_Transient(
            1.0, 6.28, 0.05, 0.01, [0.0, c], 0.01, 1.0, "Elastic", [1.0]
        ),
    ),
]


@pytest.mark.parametrize("number", [1 + 0j, np.complex128(1.0), np.complex64(1.0)], ids=repr)
@pytest.mark.parametrize("name, call", COMPLEX_CALLS, ids=[name for name, _ in COMPLEX_CALLS])
def test_complex_numbers_are_refused_naming_the_argument(ops_spy, name, call, number):
    # np.complex128(1.0) gave complex weights, locations and table values; a runner took its real
    # part.
    kind = type(number).__name__ if type(number) is complex else f"numpy.{type(number).__name__}"
    with pytest.raises(TypeError, match=f"^{name} must be a real number, not {kind}$"):
        call(number)
    assert ops_spy.calls == []


@pytest.mark.parametrize("name, call", COMPLEX_CALLS, ids=[name for name, _ in COMPLEX_CALLS])
def test_a_complex_array_of_no_dimension_is_refused_as_the_number_it_holds(ops_spy, name, call):
    with pytest.raises(TypeError, match=f"^{name} must be a real number, not numpy.complex128$"):
        call(np.array(1 + 0j))
    assert ops_spy.calls == []


def test_arrays_of_one_dimension_or_more_pass_as_they_are(rv):
    assert rv.evalFx("x * 2", np.array([0.1, 0.2])).tolist() == [0.2, 0.4]


# ---- sequences of numbers that are sequences -----------------------------------------------------

SEQUENCE_CALLS = {
    "Kseries": lambda s: rv.runQuickStaticAnalysis(s, 1.0, 3, 2, 1, True),
    "Kseries of the cyclic run": lambda s: rv.RunCyclicStaticAnalysis(2, 1, 1.0, s, 3),
    "accValues": lambda s: rv.runOpenSeesSDOF_elastic(s, 0.01),
    "accH": lambda s: rv.runOpenSees_SDOF_Transient(
        1.0, 6.28, 0.05, 0.01, s, 0.01, 1.0, "Elastic", [100.0]
    ),
    "OpenSeesMaterialInput": lambda s: rv.runOpenSees_SDOF_Transient(
        1.0, 6.28, 0.05, 0.01, [0.0, 0.1, 0.0], 0.01, 1.0, "Elastic", s
    ),
    "hereStrainSeries": lambda s: rv.testMaterial("t", 1, s, 1.0),
    "peaksArray": lambda s: rv.defineStrainHistory(s, 1, 3),
    "xyzVector": lambda s: rv.rotateVector3D(s, 0, 0, 90),
}
# A dict gave its keys (a push to 1.0 where 0.01 was meant, an Elastic material of E = 0), bytes
# their byte values, a set its own order.
NO_SEQUENCES = [
    {0: 0.01, 1: -0.005},
    {0.01, 0.02},
    frozenset({0.01}),
    b"\x01\x02",
    bytearray(b"\x01"),
    "0.01",
    {0.01: 0}.keys(),
]


@pytest.mark.parametrize("values", NO_SEQUENCES, ids=lambda v: type(v).__name__)
@pytest.mark.parametrize("name", list(SEQUENCE_CALLS))
def test_a_mapping_set_bytes_or_text_is_no_sequence_of_numbers(ops_spy, name, values):
    argument = name.split(" ")[0]
    message = (
        f"{argument} must be a sequence of numbers, "
        f"not {type(values).__name__} (list(...) makes a list of it)"
    )
    with pytest.raises(TypeError, match=f"^{re.escape(message)}$"):
        SEQUENCE_CALLS[name](values)
    assert ops_spy.calls == []


ITERABLES = {
    "tuple": tuple,
    "range": lambda v: range(v[0], v[-1] + 1, v[-1] - v[0]),
    "array": np.array,
    "iterator": iter,
    "generator": lambda v: (x for x in v),
}


@pytest.mark.parametrize("kind", ITERABLES.values(), ids=list(ITERABLES))
def test_other_iterables_stay_sequences_of_numbers(ops, kind):
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.uniaxialMaterial("Elastic", 1, 200.0)
    peaks = [1, 3]
    assert rv.defineStrainHistory(kind(peaks), 1, 3) == rv.defineStrainHistory(peaks, 1, 3)
    tested = rv.testMaterial("t", 1, kind(peaks), 0.001)
    assert tested["Stress"] == pytest.approx([200.0 * 0.001 * p for p in peaks], rel=1e-12)
    assert math.isclose(tested["Strain"][-1], 0.003)


# ---- arrays of no dimension in lists of numbers -------------------------------------------------


def portal():
    from live_models import build_portal_2d

    build_portal_2d()


def materials():
    import openseespy.opensees as ops

    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.uniaxialMaterial("Elastic", 1, 29000.0)


def w_section():
    materials()
    rv.buildWsectionFiber(11, 1, 10.0, 5.0, 1.0, 0.5)


ACC = [0.0, 0.1, -0.1, 0.0]
# name: (the model it runs on, the call given the list, the list); a list of one number given to
# a call that takes it out stands for a lone target.
NUMBER_LISTS = {
    "Kseries": (portal, lambda s: rv.runQuickStaticAnalysis(s, 1.0, 3, 2, 1, True), [0.01, -0.01]),
    "Kseries of the cyclic run": (
        portal,
        lambda s: rv.RunCyclicStaticAnalysis(2, 1, 1.0, s, 3),
        [0.01, -0.01],
    ),
    "accValues": (
        materials,
        lambda s: rv.runOpenSeesSDOF_elastic(s, 0.01, recordSwitch="valueList"),
        ACC[1:],
    ),
    "accH": (
        materials,
        lambda s: rv.runOpenSees_SDOF_Transient(
            1.0, 6.28, 0.05, 0.01, s, 0.01, 1.0, "Elastic", [100.0]
        ),
        ACC[1:],
    ),
    "OpenSeesMaterialInput": (
        materials,
        lambda s: rv.runOpenSees_SDOF_Transient(
            1.0, 6.28, 0.05, 0.01, ACC, 0.01, 1.0, "Elastic", s
        ),
        [100.0],
    ),
    "hereStrainSeries": (materials, lambda s: rv.testMaterial("t", 1, s, 1.0), [0.001, -0.001]),
    **{
        f"inStrainSeries ({Dim})": (
            materials,
            lambda s, Dim=Dim: rv.getMaterialStressStrain(Dim, 1, s, 1, 2),
            [0.001, -0.001],
        )
        for Dim in ("0", "2D")
    },
    "inStrainSeries (one target)": (
        materials,
        lambda s: rv.getMaterialStressStrain("2D", 1, s[0], 1, 2),
        [0.001],
    ),
    "CurvatureSeries": (
        w_section,
        lambda s: rv.runMomentCurvature(11, 0.0, s, 2),
        [1e-4, -1e-4],
    ),
    "CurvatureSeries (one target)": (
        w_section,
        lambda s: rv.runMomentCurvature(11, 0.0, s[0], 2),
        [1e-4],
    ),
    "peaksArray": (None, lambda s: rv.defineStrainHistory(s, 1, 3), [0.001, 0.002]),
}


@pytest.mark.parametrize("name", list(NUMBER_LISTS))
def test_an_array_of_no_dimension_in_a_list_of_numbers_is_the_number_it_holds(ops, capsys, name):
    # np.array(0.01) in a list was refused ("... not numpy.ndarray"), or in the material of the
    # transient run reached OpenSees after the wipe.
    build, call, values = NUMBER_LISTS[name]
    answers = []
    for first in (values[0], np.array(values[0])):
        if build:
            build()
        answers.append(call([first, *values[1:]]))
    assert same(answers[1], answers[0])


# ---- refusals before the first command that changes the domain -----------------------------------

SDOF_FILES = dict(recordSwitch="disp.out")
# (argument the refusal names, exception, text it holds, call) on the 2-D portal after its static
# step. Each of these was refused after the domain had changed (the model wiped, an empty "disp.out"
# written; node 2 moved by the first step), or by the interpreter without the argument's name.
REFUSED_BEFORE_THE_DOMAIN_CHANGES = [
    (
        "recordSwitch",
        ValueError,
        "'disp_5%.out' holds a '%'",
        lambda: rv.runOpenSeesSDOF_elastic(ACC, 0.01, recordSwitch="disp_5%.out"),
    ),
    (
        "EnvelopeRecorderSwitch",
        ValueError,
        "'env_5%.out' holds a '%'",
        lambda: rv.runOpenSeesSDOF_elastic(
            ACC, 0.01, **SDOF_FILES, EnvelopeRecorderSwitch="env_5%.out"
        ),
    ),
    (
        "EnvelopeRecorderSwitch",
        UnicodeEncodeError,
        "surrogates not allowed in EnvelopeRecorderSwitch",
        lambda: rv.runOpenSeesSDOF_elastic(
            ACC, 0.01, **SDOF_FILES, EnvelopeRecorderSwitch="env\udcff.out"
        ),
    ),
    (
        "recordSwitch",
        UnicodeEncodeError,
        "surrogates not allowed in recordSwitch",
        lambda: rv.runOpenSeesSDOF_elastic(ACC, 0.01, recordSwitch="disp\udcff.out"),
    ),
    (
        "EnvelopeRecorderSwitch",
        ValueError,
        "embedded null character",
        lambda: rv.runOpenSeesSDOF_elastic(
            ACC, 0.01, **SDOF_FILES, EnvelopeRecorderSwitch="env\0.out"
        ),
    ),
    (
        "EnvelopeRecorderSwitch",
        FileNotFoundError,
        "'no-such-folder/env.out'",
        lambda: rv.runOpenSeesSDOF_elastic(
            ACC, 0.01, **SDOF_FILES, EnvelopeRecorderSwitch="no-such-folder/env.out"
        ),
    ),
    (
        "EnvelopeRecorderSwitch",
        IsADirectoryError,
        "Is a directory",
        lambda: rv.runOpenSeesSDOF_elastic(ACC, 0.01, **SDOF_FILES, EnvelopeRecorderSwitch="."),
    ),
    (
        "recordSwitch",
        TypeError,
        "recordSwitch must be a file name, a str or an os.PathLike, not int",
        lambda: rv.runOpenSeesSDOF_elastic(ACC, 0.01, recordSwitch=5),
    ),
    (
        "OpenSeesPyPath",
        TypeError,
        "OpenSeesPyPath must be a str: a folder holding a module 'opensees', or '' for the "
        "installed openseespy, not int",
        lambda: rv.runQuickGravityAnalysis(10, 3),
    ),
    # ZeroDivisionError
    ("dt", ValueError, "dt = 5e-324 is too small", lambda: rv.runOpenSeesSDOF_elastic(ACC, 5e-324)),
    (
        "TmaxAnalysis / (dt / 2)",
        ValueError,
        "= inf is more steps than can finish",  # OverflowError
        lambda: rv.runOpenSeesSDOF_elastic(ACC, 1e-300, TmaxAnalysis=1e300),
    ),
    (
        "recordDataRealTime",
        ValueError,
        "= 99 names no node",
        lambda: rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01], 2, "", 99),
    ),
    (
        "recordDataRealTime",
        ValueError,
        "= nan is not a number",
        lambda: rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01], 2, "", math.nan),
    ),
    (
        "recordDataRealTime",
        TypeError,
        "must be a whole number, not 2.5: pass round(...)",
        lambda: rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01], 2, "", 2.5),
    ),
    (
        "recordDataRealTime",
        TypeError,
        "must be a whole number, not 2.0: pass round(...)",
        lambda: rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01], 2, "", 2.0),
    ),
    (
        "recordDataRealTime",
        TypeError,
        "must be a whole number, not 2.0: pass round(...)",
        lambda: rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01], 2, "", np.float64(2.0)),
    ),
    (
        "Kseries",
        TypeError,
        "not float (a single target is [0.1])",
        lambda: rv.runQuickStaticAnalysis(0.1, 1.0, 2, 2, 1),
    ),
    (
        "Kseries",
        TypeError,
        "not int (a single target is [1])",
        lambda: rv.RunCyclicStaticAnalysis(2, 1, 0.01, 1, 2),
    ),
    (
        "linewidth",
        ValueError,
        "could not convert string to float: 'thick'",
        lambda: rv.drawBMD(linewidth="thick"),
    ),
    (
        "linewidth",
        TypeError,
        "linewidth must be a number or None",
        lambda: rv.drawBMD(linewidth=[1.0]),
    ),
]


def domain_of(ops):
    """What a refusal must leave as it was: the nodes, their displacements, the elements, the time
    and the load patterns."""
    tags = ops.getNodeTags()
    return (
        tags,
        [ops.nodeDisp(tag) for tag in tags],
        ops.getEleTags(),
        ops.getTime(),
        ops.getPatterns(),
    )


@pytest.mark.parametrize(
    "argument, error, text, call",
    REFUSED_BEFORE_THE_DOMAIN_CHANGES,
    ids=[f"{row[0]}-{row[2]}" for row in REFUSED_BEFORE_THE_DOMAIN_CHANGES],
)
def test_refusals_name_the_argument_before_the_domain_changes(
    ops, clean_drawing_env, capsys, argument, error, text, call
):
    from live_models import build_portal_2d

    build_portal_2d()
    before = domain_of(ops)
    with pytest.raises(error) as info:
        call()
    message = str(info.value)
    assert text in message and (argument in message or isinstance(info.value, OSError)), message
    assert domain_of(ops) == before
    # nothing printed, no recorder file
    assert capsys.readouterr().out == "" and os.listdir(".") == []


# A NaN, which recorded nothing, is refused (in the table above).
@pytest.mark.parametrize("node", [3, np.int64(3), True, 1.0, 0, -4])
def test_a_recorded_node_of_the_model_or_no_record_runs(ops, node):
    from live_models import build_portal_2d

    build_portal_2d()
    result = rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01], 2, "", node)
    assert result[0] == 0 and len(result) == (5 if node in (3, True) else 3)


# ---- counts and tags: whole numbers, one message -------------------------------------------------


class Whole:
    """An integer of the caller's own: operator.index takes it, and nothing else does."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


def portal_at_rest():
    """The 2-D portal (pattern 1 loads node 2, masses at 2 and 3, eigen(2)), its time set back to 0
    so the gravity run has nothing to warn about."""
    import openseespy.opensees as ops

    from live_models import build_portal_2d

    build_portal_2d()
    ops.setTime(0.0)


def material_and_section():
    """A model of one Elastic material 2 and a Fiber section 2 of it, no load pattern."""
    import openseespy.opensees as ops

    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.uniaxialMaterial("Elastic", 2, 1000.0)
    ops.section("Fiber", 2, "-GJ", 1.0)
    ops.patch("rect", 2, 1, 4, -1.0, -1.0, 1.0, 1.0)


def axes():
    import matplotlib.pyplot as plt

    return plt.figure(figsize=(2, 2), dpi=20).add_subplot()


APPROX = "approx"

# (the name the message gives the count or tag, the int n it stands for, the model the call needs,
# the call given the value, whether a call with Whole(n) answers as one with n: equal, or APPROX)
COUNTS_AND_TAGS = [
    ("nsteps", 2, portal_at_rest, lambda v: rv.runQuickGravityAnalysis(v), True),
    (
        "numIncr",
        2,
        portal_at_rest,
        lambda v: rv.runQuickStaticAnalysis([1e-3], 1.0, v, 2, 1, 1),
        True,
    ),
    (
        "IDctrlNode",
        2,
        portal_at_rest,
        lambda v: rv.runQuickStaticAnalysis([1e-3], 1, 2, v, 1),
        True,
    ),
    ("IDctrlDOF", 2, portal_at_rest, lambda v: rv.runQuickStaticAnalysis([1e-3], 1, 2, 2, v), True),
    (
        "IDctrlNode",
        2,
        portal_at_rest,
        lambda v: rv.RunCyclicStaticAnalysis(v, 1, 1, [1e-3], 2),
        True,
    ),
    (
        "IDctrlDOF",
        2,
        portal_at_rest,
        lambda v: rv.RunCyclicStaticAnalysis(2, v, 1, [1e-3], 2),
        True,
    ),
    ("numIncr", 2, portal_at_rest, lambda v: rv.RunCyclicStaticAnalysis(2, 1, 1, [1e-3], v), True),
    (
        "recordDataRealTime",
        2,
        portal_at_rest,
        lambda v: rv.RunCyclicStaticAnalysis(2, 1, 1.0, [1e-3], 2, "", v),
        True,
    ),
    ("IDctrlNode", 2, portal_at_rest, lambda v: rv.getAnalysisParametersStatic(v, 1, 1e-3), True),
    ("IDctrlDOF", 2, portal_at_rest, lambda v: rv.getAnalysisParametersStatic(2, v, 1e-3), True),
    # eigen's last digits differ from one solve to the next
    ("Neigen", 2, portal_at_rest, lambda v: rv.GetPeriods(v), APPROX),
    ("Neigen", 2, portal_at_rest, lambda v: rv.getPeriods(v), APPROX),
    ("nEigenI", 1, portal_at_rest, lambda v: rv.ApplyDamping(0.05, v, 2), APPROX),
    ("nEigenJ", 2, portal_at_rest, lambda v: rv.ApplyDamping(0.05, 1, v), APPROX),
    ("nCycles", 2, None, lambda v: rv.defineStrainHistory([0.01], v), True),
    ("nSteps", 10, None, lambda v: rv.defineStrainHistory([0.01], 1, v), True),
    ("Npts", 4, None, lambda v: rv.getIntegrationGaussLobattoQuadratureWts(v), True),
    ("Npts", 4, None, lambda v: rv.getIntegrationGaussLobattoQuadratureLocs(v), True),
    ("significant_digits", 2, None, lambda v: rv.round_to_N(12345.6, v), True),
    ("npoints", 3, None, lambda v: rv.evalFx("x * 2", 0.0, 1.0, v), True),
    ("npoints", 3, None, lambda v: rv.plotFx("x * 2", 0.0, 1.0, v)[:2], True),
    ("matTag", 2, material_and_section, lambda v: rv.getMaterialStressStrain("0", v, [1e-3]), True),
    (
        "numIncr",
        2,
        material_and_section,
        lambda v: rv.getMaterialStressStrain("2D", 2, [1e-3], 1, v),
        True,
    ),
    ("materialTag", 2, material_and_section, lambda v: rv.testMaterial("t", v, [1e-3], 1), True),
    ("secTag", 2, material_and_section, lambda v: rv.runMomentCurvature(v, 0.0, [1e-3], 2), True),
    (
        "every section tag of secTag",
        2,
        material_and_section,
        lambda v: rv.runMomentCurvature([v], 0.0, [1e-3], 2),
        True,
    ),
    ("numIncr", 2, material_and_section, lambda v: rv.runMomentCurvature(2, 0, [1e-3], v), True),
    ("secID", 3, material_and_section, lambda v: rv.buildWsectionFiber(v, 2, 10, 5, 1, 0.5), True),
    ("matID", 2, material_and_section, lambda v: rv.buildWsectionFiber(3, v, 10, 5, 1, 0.5), True),
    (
        "nfdw",
        2,
        material_and_section,
        lambda v: rv.buildWsectionFiber(3, 2, 10, 5, 1, 0.5, v),
        True,
    ),
    ("thisMode", 2, portal_at_rest, lambda v: rv.DrawModeShape(v, showFig=False), False),
    ("Nmodes", 2, portal_at_rest, lambda v: rv.DrawModeShapes(v, showFig=False), False),
    ("thisMode", 2, portal_at_rest, lambda v: rv.DrawModel(thisMode=v, showFig=False), False),
    (
        "FirstNodeTag",
        2,
        portal_at_rest,
        lambda v: rv.DrawStoryDrift(
            {0: {"FirstNodeTag": 1, "FloorYcoord": 0.0}, 1: {"FirstNodeTag": v, "FloorYcoord": 3.0}}
        ),
        False,
    ),
    (
        "numSubdivY",
        2,
        None,
        lambda v: rv.drawFiberSection(
            {"p": ["patch", "rect", 1, v, 2, -1.0, -1.0, 1.0, 1.0]}, showFig=False
        ),
        False,
    ),
    (
        "material tag",
        2,
        None,
        lambda v: rv.drawFiberSection(
            {"p": ["patch", "rect", v, 2, 2, -1.0, -1.0, 1.0, 1.0]}, showFig=False
        ),
        False,
    ),
    (
        "numFiber",
        2,
        None,
        lambda v: rv.drawStraightLayer(
            None, axes(), "b", ["layer", "straight", 1, v, 1, 0, 0, 1, 1]
        ),
        False,
    ),
    (
        "numSubdivIJ",
        2,
        None,
        lambda v: rv.drawRectPatch(axes(), "b", ["patch", "rect", 1, v, 2, 0.0, 0.0, 1.0, 1.0]),
        False,
    ),
    (
        "nRowSubplot",
        2,
        None,
        lambda v: rv.createFigBucket(FigName="b", facecolor="w", edgecolor="k", nRowSubplot=v),
        False,
    ),
    (
        "nColSubplot",
        2,
        None,
        lambda v: rv.createFigBucket(FigName="b", facecolor="w", edgecolor="k", nColSubplot=v),
        False,
    ),
    (
        "iSubplot",
        1,
        None,
        lambda v: rv.createFigBucket(FigName="b", facecolor="w", edgecolor="k", iSubplot=v),
        False,
    ),
    ("ncol", 2, None, lambda v: rv.formatAx(axes(), "T", "x", "y", ncol=v), False),
]


@pytest.mark.parametrize(
    "name, n, model, call, compare",
    COUNTS_AND_TAGS,
    ids=[f"{k}-{row[0]}" for k, row in enumerate(COUNTS_AND_TAGS)],
)
@pytest.mark.parametrize("form", ["float", "numpy float"])
def test_a_float_count_or_tag_is_refused_with_its_name_value_and_fix(
    ops, clean_drawing_env, capsys, name, n, model, call, compare, form
):
    # 'float' object cannot be interpreted as an integer, with no name, was the common answer; a
    # float from arithmetic (0.6 / 0.05) would count or name another thing.
    if model:
        model()
    before = domain_of(ops)
    value = float(n) if form == "float" else np.float64(n)
    with pytest.raises(TypeError) as info:
        call(value)
    message = str(info.value)
    assert name in message and repr(float(n)) in message and "pass round(...)" in message, message
    assert domain_of(ops) == before


@pytest.mark.parametrize(
    "name, n, model, call, compare",
    COUNTS_AND_TAGS,
    ids=[f"{k}-{row[0]}" for k, row in enumerate(COUNTS_AND_TAGS)],
)
def test_an_integer_of_the_callers_own_counts_as_the_int_it_stands_for(
    ops, clean_drawing_env, capsys, name, n, model, call, compare
):
    # DrawModeShape, DrawModeShapes and round_to_N failed in an operator, the Gauss-Lobatto rules
    # with "Npts must be an integer from 2 to 10".
    if model:
        model()
    got = call(Whole(n))
    if compare:
        if model:
            model()
        want = call(n)
        assert got == (pytest.approx(want, rel=1e-12) if compare == APPROX else want)
