"""Beam-integration rules: Gauss-Lobatto, HingeRadau, HingeRadauTwo and LowOrder locations and
weights, against closed forms, polynomial exactness and OpenSees' own rules."""

import math
import random
import re
import time

import numpy as np
import pytest
import scipy.linalg


def lobatto(rv, n):
    return rv.getIntegrationGaussLobattoQuadratureLocs(
        n
    ), rv.getIntegrationGaussLobattoQuadratureWts(n)


def opensees_rule(ops, L, integration, *args):
    """Locations and weights of OpenSees' own rule on a forceBeamColumn of length L, as fractions of
    L."""
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.node(1, 0.0, 0.0)
    ops.node(2, L, 0.0)
    ops.geomTransf("Linear", 1)
    ops.section("Elastic", 1, 29000.0, 10.0, 500.0)
    ops.beamIntegration(integration, 1, *args)
    ops.element("forceBeamColumn", 1, 1, 2, 1, 1)
    return [x / L for x in ops.sectionLocation(1)], [w / L for w in ops.sectionWeight(1)]


# ---- Gauss-Lobatto ------------------------------------------------------------------------------


@pytest.mark.parametrize("n", range(2, 11))
def test_lobatto_integrates_polynomials_to_its_degree(rv, n):
    x, w = lobatto(rv, n)
    assert len(x) == len(w) == n
    assert all(type(v) is float for v in x + w)
    assert (x[0], x[-1]) == (0.0, 1.0)
    assert x == sorted(x)
    # The 2- to 7-point rules are closed forms; 8 to 10 carry nine stored decimals.
    tol = 1e-14 if n <= 7 else 2e-8
    assert math.fsum(w) == pytest.approx(1.0, abs=1e-15)
    for k in range(2 * n - 2):
        assert sum(wi * xi**k for wi, xi in zip(w, x)) == pytest.approx(1.0 / (k + 1), abs=tol), k
    for i in range(n):
        assert x[i] + x[n - 1 - i] == pytest.approx(1.0, abs=1e-15)
        assert w[i] == pytest.approx(w[n - 1 - i], abs=1e-16)


def test_lobatto_closed_forms_bit_for_bit(rv):
    assert lobatto(rv, 2) == ([0.0, 1.0], [0.5, 0.5])
    assert lobatto(rv, 3) == (
        [0.0, 0.5, 1.0],
        [0.16666666666666669, 0.6666666666666667, 0.16666666666666669],
    )
    r = math.sqrt(0.2)
    assert rv.getIntegrationGaussLobattoQuadratureLocs(4) == [
        0.0,
        0.5 * (-r + 1.0),
        0.5 * (r + 1.0),
        1.0,
    ]


# The published nine-decimal rows, every entry as stored: the locations on [0, 1], the weights on
# [-1, 1].
STORED_ROWS = {
    8: (
        [0, 0.064129926, 0.204149909, 0.395350391, 0.604649609, 0.795850091, 0.935870074, 1],
        [
            0.035714286,
            0.210704227,
            0.341122692,
            0.412458795,
            0.412458795,
            0.341122692,
            0.210704227,
            0.035714286,
        ],
    ),
    9: (
        [0, 0.050121002, 0.16140686, 0.318441268, 0.5, 0.681558732, 0.83859314, 0.949878998, 1],
        [
            0.027777778,
            0.165495362,
            0.274538713,
            0.346428511,
            0.371519274,
            0.346428511,
            0.274538713,
            0.165495362,
            0.027777778,
        ],
    ),
    10: (
        [
            0,
            0.040233046,
            0.130613067,
            0.261037525,
            0.417360521,
            0.582639479,
            0.738962475,
            0.869386933,
            0.959766954,
            1,
        ],
        [
            0.022222222,
            0.133305991,
            0.224889342,
            0.292042684,
            0.327539761,
            0.327539761,
            0.292042684,
            0.224889342,
            0.133305991,
            0.022222222,
        ],
    ),
}


@pytest.mark.parametrize("n", sorted(STORED_ROWS))
def test_lobatto_stored_rows_bit_for_bit(rv, n):
    # Locations come back as stored; each weight is divided by the sum of the stored weights, which
    # for 9 points is 2 plus two units of the ninth decimal.
    locations, weights = STORED_ROWS[n]
    total = 0
    for w in weights:
        total += w
    assert rv.getIntegrationGaussLobattoQuadratureLocs(n) == [float(x) for x in locations]
    assert rv.getIntegrationGaussLobattoQuadratureWts(n) == [w / total for w in weights]


@pytest.mark.parametrize("npts", [1, 0, -2, 11, 1.5, True, "4", None])
@pytest.mark.parametrize(
    "name", ["getIntegrationGaussLobattoQuadratureWts", "getIntegrationGaussLobattoQuadratureLocs"]
)
def test_lobatto_refuses_counts_outside_two_to_ten(rv, name, npts):
    with pytest.raises(
        ValueError, match=rf"^Npts must be an integer from 2 to 10 \(got {re.escape(repr(npts))}\)$"
    ):
        getattr(rv, name)(npts)


@pytest.mark.parametrize(
    "name", ["getIntegrationGaussLobattoQuadratureWts", "getIntegrationGaussLobattoQuadratureLocs"]
)
def test_lobatto_count_must_be_an_integer(rv, name):
    f = getattr(rv, name)
    with pytest.raises(TypeError, match=r"^Npts must be a whole number, not 4\.0: pass round"):
        f(4.0)
    assert f(Npts=np.int64(5)) == f(5)


@pytest.mark.parametrize("n", range(2, 11))
def test_lobatto_agrees_with_opensees(rv, ops, n):
    x, w = opensees_rule(ops, 120.0, "Lobatto", 1, n)
    # OpenSees' own constants carry about ten digits (its 4-point locations only seven).
    assert lobatto(rv, n)[0] == pytest.approx(x, abs=1e-9 if n != 4 else 3e-9)
    assert lobatto(rv, n)[1] == pytest.approx(w, abs=1e-9)


# ---- HingeRadau and HingeRadauTwo ---------------------------------------------------------------

R3 = 1.0 / math.sqrt(3.0)


def hinge(rv, two, L, lpI, lpJ):
    suffix = "TwoBeamIntegration" if two else "BeamIntegration"
    return (
        getattr(rv, "getSectionLocationsHingeRadau" + suffix)(L, lpI, lpJ),
        getattr(rv, "getWeightsHingeRadau" + suffix)(L, lpI, lpJ),
    )


@pytest.mark.parametrize(
    "two, args, locations, weights",
    [
        (
            False,
            (100.0, 5.0, 5.0),
            [0.0, 2 / 15, 0.5 - 0.3 * R3, 0.5 + 0.3 * R3, 13 / 15, 1.0],
            [0.05, 0.15, 0.3, 0.3, 0.15, 0.05],
        ),
        (
            True,
            (100.0, 5.0, 5.0),
            [0.0, 1 / 30, 0.5 - 0.45 * R3, 0.5 + 0.45 * R3, 29 / 30, 1.0],
            [1 / 80, 3 / 80, 0.45, 0.45, 3 / 80, 1 / 80],
        ),
        (
            False,
            (120.0, 6.0, 3.0),
            [0.0, 16 / 120, 0.55 - 0.35 * R3, 0.55 + 0.35 * R3, 1 - 8 / 120, 1.0],
            [0.05, 0.15, 0.35, 0.35, 0.075, 0.025],
        ),
        (
            True,
            (1, 0, 0),
            [0.0, 0.0, 0.5 - 0.5 * R3, 0.5 + 0.5 * R3, 1.0, 1.0],
            [0.0, 0.0, 0.5, 0.5, 0.0, 0.0],
        ),
        (
            False,
            (1, 0, 0),
            [0.0, 0.0, 0.5 - 0.5 * R3, 0.5 + 0.5 * R3, 1.0, 1.0],
            [0.0, 0.0, 0.5, 0.5, 0.0, 0.0],
        ),
        # Over-long hinges: no error, negative interior weights, and the interior points swap.
        (
            False,
            (10.0, 2.0, 1.0),
            [0.0, 16 / 30, 0.7 + 0.1 * R3, 0.7 - 0.1 * R3, 1 - 8 / 30, 1.0],
            [0.2, 0.6, -0.1, -0.1, 0.3, 0.1],
        ),
    ],
)
def test_hinge_rules_closed_forms(rv, two, args, locations, weights):
    xi, wt = hinge(rv, two, *args)
    assert all(type(v) is float for v in xi + wt)
    assert xi == pytest.approx(locations, abs=1e-15)
    assert wt == pytest.approx(weights, abs=1e-15)
    assert math.fsum(wt) == pytest.approx(1.0, abs=1e-15)


@pytest.mark.parametrize("two", [False, True])
def test_hinge_rules_random_valid_inputs(rv, two):
    rng = random.Random(15)
    region = 1 if two else 4
    for _ in range(50):
        L = rng.uniform(1.0, 500.0)
        lpI, lpJ = (rng.uniform(0.0, L / (2 * region)) for _ in range(2))
        xi, wt = hinge(rv, two, L, lpI, lpJ)
        alpha = 0.5 - ((0.5 if two else 2) * (lpI + lpJ)) * (1.0 / L)
        assert wt[2] == wt[3] == alpha
        assert math.fsum(wt) == pytest.approx(1.0, abs=1e-14)
        assert xi == sorted(xi)
        assert (xi[2] + xi[3]) / 2 == pytest.approx(0.5 + (region / 2 * (lpI - lpJ)) / L, abs=1e-14)


@pytest.mark.parametrize("L", [0, 0.0])
@pytest.mark.parametrize(
    "name",
    [
        "getSectionLocationsHingeRadauBeamIntegration",
        "getWeightsHingeRadauBeamIntegration",
        "getSectionLocationsHingeRadauTwoBeamIntegration",
        "getWeightsHingeRadauTwoBeamIntegration",
    ],
)
def test_hinge_rules_zero_length(rv, name, L):
    with pytest.raises(ZeroDivisionError, match="^float division by zero$"):
        getattr(rv, name)(L, 1.0, 1.0)


def test_hinge_rules_use_python_arithmetic(rv):
    # numpy scalars compute as the Python numbers they stand for, a text hinge raises the
    # interpreter's own TypeError.
    xi, wt = hinge(rv, False, np.float64(100.0), np.float32(5.0), np.uint8(5))
    assert (xi, wt) == hinge(rv, False, 100.0, 5.0, 5)
    assert type(wt[0]) is float and wt == pytest.approx([0.05, 0.15, 0.3, 0.3, 0.15, 0.05])
    with pytest.raises(TypeError, match="^can't multiply sequence by non-int of type 'float'$"):
        rv.getWeightsHingeRadauBeamIntegration(L=100.0, lpI="5", lpJ=5.0)


@pytest.mark.parametrize("two, name", [(False, "HingeRadau"), (True, "HingeRadauTwo")])
def test_hinge_rules_agree_with_opensees(rv, ops, two, name):
    x, w = opensees_rule(ops, 120.0, name, 1, 6.0, 1, 3.0, 1)
    xi, wt = hinge(rv, two, 120.0, 6.0, 3.0)
    assert xi == pytest.approx(x, abs=1e-12)
    assert wt == pytest.approx(w, abs=1e-12)


# ---- LowOrder -----------------------------------------------------------------------------------


@pytest.mark.parametrize(
    "pts, wts, expected",
    [
        ([0.0, 1.0], [], [0.5, 0.5]),  # trapezoid
        ([0.0, 0.5, 1.0], [1 / 6], [2 / 3, 1 / 6]),  # Simpson
        ([0.0, 1.0, 0.25, 0.75], [0.1, 0.1], [0.4, 0.4]),
        ([0.0, 1.0, 0.5], [1 / 6, 1 / 6], [1.0 - (1 / 6 + 1 / 6)]),
        ([0.3, 0.9, 0.1], [0.25, 0.5], [0.25]),  # one free point: 1 - sum(wts), wherever it lies
    ],
)
def test_low_order_cases(rv, pts, wts, expected):
    w = rv.getIntegrationWeights_LowOrderBeamIntegration(pts, wts)
    assert isinstance(w, np.ndarray) and w.dtype == np.float64 and w.shape == (len(expected),)
    assert w == pytest.approx(expected, abs=1e-15)


def test_low_order_integrates_polynomials(rv):
    rng = random.Random(109)
    for _ in range(30):
        n, nc = rng.randint(1, 6), rng.randint(0, 3)
        pts = rng.sample([i / 20 for i in range(21)], n + nc)
        wts = [rng.uniform(0.0, 0.2) for _ in range(nc)]
        free = rv.getIntegrationWeights_LowOrderBeamIntegration(tuple(pts), np.array(wts))
        w = wts + list(free)
        for i in range(n):
            assert sum(wj * xj**i for wj, xj in zip(w, pts)) == pytest.approx(
                1 / (i + 1), abs=1e-12
            )


def test_low_order_edges(rv):
    empty = rv.getIntegrationWeights_LowOrderBeamIntegration([0.0, 1.0], [0.5, 0.5])
    assert isinstance(empty, np.ndarray) and empty.shape == (0,) and empty.dtype == np.float64
    with pytest.raises(ValueError, match="^pts must hold more points than wts holds weights$"):
        rv.getIntegrationWeights_LowOrderBeamIntegration([0.0], [0.5, 0.5])
    with pytest.raises(scipy.linalg.LinAlgError):
        rv.getIntegrationWeights_LowOrderBeamIntegration([0.0, 0.5, 0.5], [0.1])


def test_low_order_refuses_a_matrix_beyond_a_gibibyte_before_making_it(rv):
    import tracemalloc

    pts = np.linspace(0.0, 1.0, 200_000)  # once a request for a 320 GB matrix
    tracemalloc.start()
    try:
        with pytest.raises(
            ValueError,
            match=(
                r"^pts and wts leave 200000 weights to solve for: their 200000 x 200000 "
                r"matrix would take 320 GB, more than 1 GiB$"
            ),
        ):
            rv.getIntegrationWeights_LowOrderBeamIntegration(pts, [])
        peak = tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()
    assert peak < 10_000_000
    # The first count past the limit: 11,586 free points would take 1.07 GB.
    with pytest.raises(ValueError, match="11586 weights"):
        rv.getIntegrationWeights_LowOrderBeamIntegration(np.linspace(0.0, 1.0, 11_587), [0.1])


@pytest.mark.parametrize("points, given", [(11_001, 0), (2001, 1)])
def test_low_order_refuses_a_rule_that_cannot_finish(rv, points, given):
    # 11,001 points computed their 121 million powers for most of a minute, then failed as singular.
    # The refusal's own work is timed, as this thread's processor time.
    start = time.thread_time()
    with pytest.raises(
        ValueError,
        match=(
            rf"^pts and wts leave {points - given} weights to solve for, from {points} points: "
            r".* powers to compute, more than the 4000000 this rule takes"
        ),
    ):
        rv.getIntegrationWeights_LowOrderBeamIntegration(
            np.linspace(0.0, 1.0, points), [0.1] * given
        )
    assert time.thread_time() - start < 1.0


def test_low_order_agrees_with_opensees(rv, ops):
    pts, wts = [0.0, 1.0, 0.25, 0.75], [0.1, 0.1]
    x, w = opensees_rule(ops, 120.0, "LowOrder", 4, 1, 1, 1, 1, *pts, *wts)
    assert x == pytest.approx(pts)
    assert rv.getIntegrationWeights_LowOrderBeamIntegration(pts, wts) == pytest.approx(
        w[2:], abs=1e-12
    )
