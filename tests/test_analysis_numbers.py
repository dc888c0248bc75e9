"""Numbers the runners and set-ups hand OpenSees. OpenSees reads only Python ints and floats: any
other number it warns about and replaces, and the run reports success on the replacement (a
float32 target of 0.5 pushed the tip to 13.33; a None increment left a step of 1). A number of any
kind reaches OpenSees as the int or float it stands for, exactly as that Python number does; None,
texts, NaN and infinities are refused naming the argument, before any command."""

import math
from decimal import Decimal

import numpy as np
import pytest

from analysis_fixtures import build_loaded_column

OMEGA = 2 * math.pi


def column_with_mass(ops):
    build_loaded_column(ops)
    ops.mass(2, 1.0, 1.0, 0.0)


# name: (the argument's name in the messages, the model the call needs or None, the call with v)
CALLS = {
    "getAnalysisParametersStatic Dincr": (
        "Dincr",
        build_loaded_column,
        lambda rv, path, v: rv.getAnalysisParametersStatic(2, 1, v, path),
    ),
    "runQuickStaticAnalysis Kseries": (
        "every target of Kseries",
        build_loaded_column,
        lambda rv, path, v: rv.runQuickStaticAnalysis([v, 0.0], 0.2, 2, 2, 1, True, path),
    ),
    "runQuickStaticAnalysis ampFactor": (
        "ampFactor",
        build_loaded_column,
        lambda rv, path, v: rv.runQuickStaticAnalysis([0.2], v, 2, 2, 1, True, path),
    ),
    "RunCyclicStaticAnalysis ampFactor": (
        "ampFactor",
        build_loaded_column,
        lambda rv, path, v: rv.RunCyclicStaticAnalysis(2, 1, v, [0.2, -0.2], 2, path, True),
    ),
    "RunEQDynamicAnalysis DtAnalysis": (
        "DtAnalysis",
        column_with_mass,
        lambda rv, path, v: rv.RunEQDynamicAnalysis(2.0, v, path),
    ),
    "ApplyDamping xDamp": (
        "xDamp",
        column_with_mass,
        lambda rv, path, v: rv.ApplyDamping(v, 1, 1, OpenSeesPyPath=path),
    ),
    "ApplyDamping KcommSwitch": (
        "KcommSwitch",
        column_with_mass,
        lambda rv, path, v: rv.ApplyDamping(0.05, 1, 2, 1.0, 0.0, v, OpenSeesPyPath=path),
    ),
    "runOpenSees_SDOF_Transient Mass": (
        "Mass",
        None,
        lambda rv, path, v: rv.runOpenSees_SDOF_Transient(
            v, OMEGA, 0.05, 0.01, [0.1] * 20, 0.01, 1.0, "Elastic", [OMEGA**2]
        ),
    ),
    "runOpenSees_SDOF_Transient ScaleFactor": (
        "ScaleFactor",
        None,
        lambda rv, path, v: rv.runOpenSees_SDOF_Transient(
            1.0, OMEGA, 0.05, 0.01, [0.1] * 20, 0.01, v, "Elastic", [OMEGA**2]
        ),
    ),
    "runOpenSees_SDOF_Transient accH": (
        "every value of accH",
        None,
        lambda rv, path, v: rv.runOpenSees_SDOF_Transient(
            1.0, OMEGA, 0.05, 0.01, [v] * 20, 0.01, 1.0, "Elastic", [OMEGA**2]
        ),
    ),
    "runOpenSeesSDOF_elastic factor": (
        "factor",
        None,
        lambda rv, path, v: rv.runOpenSeesSDOF_elastic([0.1] * 20, 0.01, 1.0, 0.05, v),
    ),
    "runOpenSeesSDOF_elastic thisT": (
        "thisT",
        None,
        lambda rv, path, v: rv.runOpenSeesSDOF_elastic([0.1] * 20, 0.01, v),
    ),
}

# A number of another kind and the Python number it stands for.
NUMBERS = [(np.float32(0.5), 0.5), (np.float64(0.5), 0.5), (np.int32(1), 1), (Decimal("0.5"), 0.5)]
# What is refused, and how.
REFUSED = [
    (None, TypeError, "must be a number, not NoneType"),
    ("0.01", TypeError, "must be a number, not str"),
    (float("nan"), ValueError, ""),
    (-math.inf, ValueError, ""),
]


def typed(log):
    """The log with the type of every argument."""
    return [(name, [(type(a), a) for a in args]) for name, args in log]


def close(expected):
    """A log or result to compare with, its floats to 12 digits: the eigen solver varies in the last
    bits."""
    if type(expected) is float:
        return pytest.approx(expected, rel=1e-12)
    if isinstance(expected, (list, tuple)):
        return type(expected)(close(e) for e in expected)
    return expected


def steps_joined(log):
    """The log with each run of analyze commands of one time step as one command of all their steps:
    a long run analyses in chunks whose sizes follow the time each chunk took."""
    joined = []
    for name, args in log:
        if (
            name == "analyze"
            and joined
            and joined[-1][0] == "analyze"
            and joined[-1][1][1:] == list(args[1:])
        ):
            joined[-1] = (name, [joined[-1][1][0] + args[0], *args[1:]])
        else:
            joined.append((name, list(args)))
    return joined


def run(rv, ops, proxy, call, value):
    _, build, go = CALLS[call]
    ops.wipe()
    if build:
        build(ops)
    proxy.log.clear()
    return go(rv, proxy.path, value), typed(steps_joined(proxy.log))


@pytest.fixture
def proxy(request, ops):
    """The logging proxy over the real OpenSees, reached by path and standing in for the installed
    one."""
    return request.getfixturevalue("installed_proxy")


@pytest.mark.parametrize("value, plain", NUMBERS, ids=["float32", "float64", "int32", "Decimal"])
@pytest.mark.parametrize("call", CALLS)
def test_a_number_of_any_kind_reaches_opensees_as_the_python_number(
    rv, ops, proxy, capsys, call, value, plain
):
    got, log = run(rv, ops, proxy, call, value)
    expected, expected_log = run(rv, ops, proxy, call, plain)
    assert log == close(expected_log) and got == close(expected)


@pytest.mark.parametrize("value, error, words", REFUSED, ids=["None", "text", "NaN", "-inf"])
@pytest.mark.parametrize("call", CALLS)
def test_what_is_no_number_is_refused_naming_the_argument(
    rv, ops, proxy, call, value, error, words
):
    name, build, go = CALLS[call]
    if build:
        build(ops)
    proxy.log.clear()
    with pytest.raises(error) as info:
        go(rv, proxy.path, value)
    assert str(info.value).startswith(name + " must be") and words in str(info.value)
    assert proxy.log == []
