"""Analysis runners against the baseline: a plain Python function issuing the same OpenSees
commands.
OpenSees dominates both, so a ratio well above 1.1 points to per-step overhead in the module
(attribute lookups, argument tuples, imports per step).

Run: python bench/runners.py   (make bench)
"""

import contextlib
import math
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


def cyclic_baseline():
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


# The half-sine pulse of 0.7 s padded with zeros to 1,000 values at 0.01: 2,000 steps of 0.005.
RECORD = [0.3 * math.sin(2 * math.pi * k * 0.01 / 0.7) if k <= 70 else 0.0 for k in range(1000)]
OMEGA = 2 * math.pi


def sdof_module():
    return rv.runOpenSees_SDOF_Transient(
        1.0,
        OMEGA,
        0.05,
        0.005,
        RECORD,
        0.01,
        1.0,
        "Elastic",
        [OMEGA**2],
        timeSwitch=True,
        eleForceSwitch=True,
    )


def sdof_baseline():
    dt = 0.005
    ops.wipe()
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.node(1, 0, 0)
    ops.node(2, 0, 0)
    ops.fix(1, 1, 1)
    ops.mass(2, 1.0)
    ops.uniaxialMaterial("Elastic", 1, OMEGA**2)
    ops.element("zeroLength", 1, 1, 2, "-mat", 1, "-dir", 1, "-doRayleigh", 1)
    ops.rayleigh(2.0 * 0.05 * OMEGA, 0, 0, 0)
    ops.timeSeries("Path", 900, "-dt", 0.01, "-values", *RECORD, "-factor", 1.0)
    ops.pattern("UniformExcitation", 900, 1, "-accel", 900)
    ops.constraints("Plain")
    ops.numberer("Plain")
    ops.system("Diagonal")
    ops.test("EnergyIncr", 1e-8, 10, 0)
    ops.algorithm("Newton")
    ops.integrator("Newmark", 0.5, 0.25)
    ops.analysis("Transient")
    t, times, disp, force = 0, [], [], []
    for _ in range(2000):
        ops.analyze(1, dt)
        disp.append(ops.nodeDisp(2)[0])
        t += dt
        times.append(t)
        force.append(ops.eleResponse(1, "force")[1])
    ops.wipe()
    return [0, times, disp, force]


def nothing():
    pass


def timed(setup, run):
    setup()
    t0 = time.perf_counter()
    run()
    return time.perf_counter() - t0


def report(name, setup, module, baseline, repeat=7):
    """One warm-up, then the median of `repeat` runs of each, taken in turns so that a slow
    moment of the machine falls on both alike."""
    m, f = [], []
    with open(os.devnull, "w") as devnull, contextlib.redirect_stdout(devnull):
        for i in range(repeat + 1):
            tm, tf = timed(setup, module), timed(setup, baseline)
            if i:
                m.append(tm)
                f.append(tf)
    m, f = statistics.median(m), statistics.median(f)
    print(f"{name}: module {m * 1e3:.1f} ms  baseline {f * 1e3:.1f} ms  ratio {m / f:.2f}")
    return m / f


def main():
    with open(os.devnull, "w") as devnull, contextlib.redirect_stdout(devnull):
        cantilever()
        _, _, x1, y1, _ = cyclic_module()
        cantilever()
        x2, y2 = cyclic_baseline()
    assert (x1, y1) == (x2, y2), "module and baseline disagree"
    report("cyclic_200", cantilever, cyclic_module, cyclic_baseline)

    with open(os.devnull, "w") as devnull, contextlib.redirect_stdout(devnull):
        d1, d2 = sdof_module()[2], sdof_baseline()[2]
    assert d1 == d2, "module and baseline disagree"
    report("sdof_2000", nothing, sdof_module, sdof_baseline)
    ops.wipe()


if __name__ == "__main__":
    sys.exit(main())
