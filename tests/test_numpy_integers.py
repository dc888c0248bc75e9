"""numpy integers as tags and counts: every function that hands a caller's integer to OpenSees gives
with np.int64 or np.int32 exactly what it gives with int. OpenSees itself reads no integer but
Python's own: a numpy node tag in a displacement-control integrator is only warned about, and the
next analysis then reports load-controlled steps as success."""

import math

import numpy as np
import pytest

from analysis_fixtures import build_loaded_column
from query_fixtures import build_spring_chain


def displacement_control(rv, ops, n, tmp_path):
    build_loaded_column(ops)
    rv.getAnalysisParametersStatic(n(2), n(1), 0.01)
    first = (ops.analyze(5), ops.nodeDisp(2, 1))
    rv.getAnalysisParametersStatic(2, 1, n(1))  # a whole increment
    return first, ops.analyze(1), ops.nodeDisp(2, 1)


def push(rv, ops, n, tmp_path):
    build_loaded_column(ops)
    return rv.runQuickStaticAnalysis([1.0, n(-1)], 0.5, n(4), n(2), n(1), True)


def cyclic(rv, ops, n, tmp_path):
    build_loaded_column(ops)
    # node 1: the base
    return rv.RunCyclicStaticAnalysis(n(2), n(1), n(1), [0.1, -0.1], n(4), "", n(1))[:4]


def gravity(rv, ops, n, tmp_path):
    build_loaded_column(ops)
    return rv.runQuickGravityAnalysis(n(4)), ops.nodeDisp(2, 1), ops.getTime()


def periods(rv, ops, n, tmp_path):
    build_spring_chain(ops)
    return rv.GetPeriods(n(3), False)


def damping(rv, ops, n, tmp_path):
    build_spring_chain(ops)
    return rv.ApplyDamping(0.05, n(1), n(3))


def recorder(rv, ops, n, tmp_path):
    build_loaded_column(ops)
    out = tmp_path / "disp.out"
    record = rv.ops_recorder(
        "Node", "-file", str(out), "-time", "-node", n(2), "-dof", n(1), n(2), "disp"
    )
    rv.getAnalysisParametersStatic(2, 1, 0.01)
    ops.analyze(3)
    ops.wipe()
    return record["UserInput"], np.loadtxt(out).tolist()


def moment_curvature(rv, ops, n, tmp_path):
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.uniaxialMaterial("Elastic", 3, 29000.0)
    commands = rv.buildWsectionFiber(n(1), n(3), 10, 5, 1, 0.5, n(4), n(1), n(4), n(2))
    commands["Top"] = ["fiber", 5.0, 0.0, 0, n(3)]
    rv.buildSection(
        n(2),
        {
            "FiberSectionCommandData": {
                **commands,
                "sectionCall": ["section", "Fiber", n(2), "-GJ", 1e9],
            }
        },
    )
    single = rv.runMomentCurvature(n(1), -190, [0.002], n(4))
    chain = rv.runMomentCurvature([n(1), n(2), commands], 0.0, [0.002], n(2))
    array_chain = rv.runMomentCurvature(np.array([1, 2], dtype=n), 0.0, [0.002], n(2))
    return single["Moment"], chain["Moment"], chain["StrainData"], commands, array_chain["Moment"]


def rc_section(rv, ops, n, tmp_path):
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    for tag, E_ in [(1, 4000.0), (2, 3000.0), (3, 29000.0)]:
        ops.uniaxialMaterial("Elastic", tag, E_)
    rv.BuildRCrectSection(
        n(7),
        20.0,
        10.0,
        2.0,
        1.5,
        n(1),
        n(2),
        n(3),
        n(3),
        1.0,
        n(3),
        1.0,
        n(5),
        1.0,
        n(8),
        n(4),
        n(2),
        n(2),
    )
    return rv.runMomentCurvature(7, 0.0, [0.001], 2)["Moment"]


def materials(rv, ops, n, tmp_path):
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.uniaxialMaterial("Steel01", 1, 50.0, 29000.0, 0.01)
    analysed = rv.getMaterialStressStrain("2D", n(1), [0.002, -0.002], n(1), n(3))
    tested = rv.testMaterial("t", n(1), [0.001, 0.003], n(1))
    return analysed, tested


def transient(rv, ops, n, tmp_path):
    pulse = np.array([0, 1, 2, 1, 0, 0, 0], dtype=n)
    sdof = rv.runOpenSees_SDOF_Transient(
        n(1), 2 * math.pi, 0.05, 0.005, pulse, 0.01, n(2), "Elastic", [n(40)], timeSwitch=True
    )
    elastic = rv.runOpenSeesSDOF_elastic(pulse, 0.01, factor=n(2), recordSwitch="valueList")
    return sdof, elastic[0], elastic[1].tolist()


CASES = [
    displacement_control,
    push,
    cyclic,
    gravity,
    periods,
    damping,
    recorder,
    moment_curvature,
    rc_section,
    materials,
    transient,
]


@pytest.mark.parametrize("kind", [np.int64, np.int32])
@pytest.mark.parametrize("case", CASES, ids=[c.__name__ for c in CASES])
def test_numpy_integers_give_what_ints_give(rv, ops, tmp_path, capsys, case, kind):
    ops.wipe()
    expected = case(rv, ops, int, tmp_path)
    ops.wipe()
    got = case(rv, ops, kind, tmp_path)
    if case in (periods, damping):
        assert got == pytest.approx(expected, rel=1e-12)  # the eigen solver varies in the last bits
    else:
        assert got == expected


def test_numpy_tags_reach_opensees_as_ints(rv, ops, tmp_path):
    # The record the recorder front end returns holds what went out.
    build_loaded_column(ops)
    record = rv.ops_recorder(
        "Node", "-file", str(tmp_path / "d.out"), "-node", np.int64(2), "-dof", np.int32(1), "disp"
    )
    assert [type(v) for v in record["UserInput"][4:7]] == [int, str, int]
    assert type(record["NodeList"][0]) is np.int64  # the caller's own list, as given
    ops.wipe()
