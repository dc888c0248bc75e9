"""GetPeriods(150) on a chain of 1,800 unit masses on unit springs, against a plain `ops.eigen(150)`
of the same model (the baseline) and, for information, `ops.eigen(151)`: the module asks OpenSees'
default solver for one mode more than wanted and cuts the answer (asked for just as many, the solver
can leave out the second of two equal modes), checks the model before the solve and turns the
eigenvalues into periods. The chain carries the caller's own transient analysis, so that the plain
eigen runs again and again as the module's does.
Target: GetPeriods(150) at most 1.3x the plain eigen(150).

How it times (bench/harness.py): CPU time of each contender's call, and of the call +
gc.collect(); every call with the collector paused alike; contenders interleaved round by round,
each round started by the next, one warm-up round not counted, BENCH_SAMPLES rounds (7 unless
set); the table gives median seconds and the median [min max] of the per-round ratios GetPeriods /
contender. Before timing, the periods are checked against the chain's closed form.

    .venv/bin/python bench/periods.py

on the module that `make build` installed into .venv; `make bench` runs it with the other
benchmarks.
"""

import math
import os
import sys

import openseespy.opensees as ops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import RirevaziroVa as rv  # noqa: E402

NODES = 1800
MODES = 150


def build_chain():
    """NODES unit masses on unit zeroLength springs, fixed at node 0, under the caller's own
    transient analysis."""
    ops.wipe()
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.uniaxialMaterial("Elastic", 1, 1.0)
    ops.node(0, 0.0)
    ops.fix(0, 1)
    for i in range(1, NODES + 1):
        ops.node(i, 0.0)
        ops.mass(i, 1.0)
        ops.element("zeroLength", i, i - 1, i, "-mat", 1, "-dir", 1)
    ops.constraints("Transformation")
    ops.numberer("RCM")
    ops.system("UmfPack")
    ops.test("NormDispIncr", 1e-8, 10)
    ops.algorithm("Newton")
    ops.integrator("Newmark", 0.5, 0.25)
    ops.analysis("Transient")


def check(results):
    """The module's periods are the chain's: 2 pi / sqrt(4 sin^2((2j - 1) pi / (2 (2n + 1))))."""
    periods = results["GetPeriods(150)"]
    expected = [
        2 * math.pi / (2 * math.sin((2 * j - 1) * math.pi / (2 * (2 * NODES + 1))))
        for j in range(1, MODES + 1)
    ]
    assert list(periods) == list(range(1, MODES + 1))
    for got, want in zip(periods.values(), expected):
        assert math.isclose(got, want, rel_tol=1e-8), (got, want)


def main():
    build_chain()
    contenders = {
        "GetPeriods(150)": lambda: rv.GetPeriods(MODES, False),
        "ops.eigen(150)": lambda: ops.eigen(MODES),
        "ops.eigen(151)": lambda: ops.eigen(MODES + 1),
    }
    ratios = harness.compare(
        f"Eigen periods: a chain of {NODES:,} nodes with mass, {MODES} modes",
        contenders,
        check=check,
        render=False,
    )
    harness.targets(ratios, "ops.eigen(150)", {"build": 1.3})
    ops.wipe()


if __name__ == "__main__":
    main()
