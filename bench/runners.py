"""Analysis runners against the floor: a plain Python function issuing the same OpenSees commands.
OpenSees dominates both, so a ratio well above 1.1 points to per-step overhead in the module
(attribute lookups, argument tuples, imports per step).

Run: python bench/runners.py   (make bench)
"""
import contextlib
import os
import statistics
import sys
import time

import openseespy.opensees as ops

import RirevaziroVa as rv

E, A, I, L = 1000.0, 10.0, 2.0, 10.0


def cantilever():
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.node(1, 0.0, 0.0)
    ops.node(2, 0.0, L)
    ops.fix(1, 1, 1, 1)
    ops.geomTransf("Linear", 1)
    ops.element("elasticBeamColumn", 1, 1, 2, A, E, I, 1)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(2, 1.0, 0.0, 0.0)


# 20 targets +-(0.1 ... 1.0), 10 increments each: 200 steps.
KSERIES = [s * 0.1 * k for k in range(1, 11) for s in (1, -1)]
NUM_INCR = 10


def cyclic_module():
    return rv.RunCyclicStaticAnalysis(2, 1, 1.0, KSERIES, NUM_INCR, "", 1)


def cyclic_floor():
    node, dof, rec = 2, 1, 1
    ops.wipeAnalysis()
    ops.constraints("Transformation")
    ops.numberer("RCM")
    ops.system("UmfPack")
    ops.test("EnergyIncr", 1e-06, 20, 0)
    ops.integrator("DisplacementControl", node, dof, 0)
    ops.algorithm("Newton")
    ops.analysis("Static")
    x, y = [0], [0]
    start = 0
    for k in KSERIES:
        dK = (k * 1.0 - start) / NUM_INCR
        ops.integrator("DisplacementControl", node, dof, dK)
        for _ in range(NUM_INCR):
            ops.analyze(1)
            ops.reactions()
            x.append(ops.nodeDisp(node, dof))
            y.append(-1 * ops.nodeReaction(rec, dof))
        start = ops.nodeDisp(node, dof)
    return x, y


def timed(setup, run, repeat=7):
    times = []
    for i in range(repeat + 1):  # one warm-up
        setup()
        t0 = time.perf_counter()
        run()
        if i:
            times.append(time.perf_counter() - t0)
    return statistics.median(times)


def report(name, setup, module, floor):
    with open(os.devnull, "w") as devnull, contextlib.redirect_stdout(devnull):
        m = timed(setup, module)
        f = timed(setup, floor)
    print(f"{name}: module {m * 1e3:.1f} ms  floor {f * 1e3:.1f} ms  ratio {m / f:.2f}")
    return m / f


def main():
    with open(os.devnull, "w") as devnull, contextlib.redirect_stdout(devnull):
        cantilever()
        _, _, x1, y1, _ = cyclic_module()
        cantilever()
        x2, y2 = cyclic_floor()
    assert (x1, y1) == (x2, y2), "module and floor disagree"
    report("cyclic_200", cantilever, cyclic_module, cyclic_floor)
    ops.wipe()


if __name__ == "__main__":
    sys.exit(main())
