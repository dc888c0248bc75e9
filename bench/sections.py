"""Moment-curvature runs against the floor: a plain Python function issuing the same OpenSees
commands and reads. OpenSees dominates both, so a ratio well above 1.1 points to per-step overhead
in the module (lookups, argument tuples, imports per step).

Run: python bench/sections.py   (make bench)
"""
import contextlib
import os
import statistics
import sys
import time

import openseespy.opensees as ops

import RirevaziroVa as rv

FY, ES = 60.0, 29000.0
EPS_Y = FY / ES
FPC, H_RC, B_RC = 4.0, 24.0, 16.0
D_W = 20.0


def rc_model():
    """A 24 x 16 column section of confined core, cover and Steel01 bars (~380 fibers)."""
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.uniaxialMaterial("Concrete01", 1, -5.0, -0.005, -4.0, -0.02)
    ops.uniaxialMaterial("Concrete01", 2, -FPC, -0.002, 0.0, -0.006)
    ops.uniaxialMaterial("Steel01", 3, FY, ES, 0.01)
    rv.BuildRCrectSection(1, H_RC, B_RC, 2, 2, 1, 2, 3, 4, 0.79, 4, 0.79, 4, 0.79, 24, 12, 12, 8)


W_MAP = None


def w_model():
    """A W-like section of Steel01 with two recorder fibers (top and bottom), replayed from its map."""
    global W_MAP
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.uniaxialMaterial("Steel01", 3, FY, ES, 0.01)
    if W_MAP is None:
        W_MAP = rv.buildWsectionFiber(1, 3, D_W, 8.0, 0.75, 0.5, 16, 4, 32, 4)
        W_MAP["TopFiber"] = ["fiber", D_W / 2, 0.0, 0, 3]
        W_MAP["BottomFiber"] = ["fiber", -D_W / 2, 0.0, 0, 3]
        ops.wipe()
        ops.model("basic", "-ndm", 2, "-ndf", 3)
        ops.uniaxialMaterial("Steel01", 3, FY, ES, 0.01)
    rv.buildSection(1, {"FiberSectionCommandData": W_MAP})


NUM_INCR = 10
# 3 peaks x 1 cycle x 2 halves x 2 legs x 10 points = 120 targets, 1,200 increments.
RC_HISTORY = rv.defineStrainHistory([1, 2, 4], 1, 10, 2.1 * EPS_Y / H_RC)
W_HISTORY = rv.defineStrainHistory([1, 2, 4], 1, 10, EPS_Y / (D_W / 2))
RC_AXIAL = -0.1 * FPC * H_RC * B_RC


def floor(secTag, axialLoad, series, numIncr, recorders):
    """The run's commands and reads in plain Python: rig, patterns, analysis objects, per target the
    integrator, per increment analyze and the state (curvature, moment, axial force, recorder
    fibers), per repetition the curvature reached; then unloading and removals."""
    nodeI = max(ops.getNodeTags() or [0]) + 1
    nodeJ = nodeI + 1
    ops.node(nodeI, 0.0, 0.0)
    ops.node(nodeJ, 0.0, 0.0)
    ops.fix(nodeI, 1, 1, 1)
    ops.fix(nodeJ, 0, 1, 0)
    ele = max(ops.getEleTags() or [0]) + 1
    ops.element("zeroLengthSection", ele, nodeI, nodeJ, secTag)
    for what, tag in (("timeSeries", 3001), ("loadPattern", 3001), ("timeSeries", 3002), ("loadPattern", 3002)):
        ops.remove(what, tag)
    ops.timeSeries("Constant", 3001)
    ops.pattern("Plain", 3001, 3001)
    ops.load(nodeJ, axialLoad, 0.0, 0.0)
    ops.wipeAnalysis()
    ops.constraints("Transformation")
    ops.integrator("LoadControl", 1)
    ops.system("UmfPack")
    ops.test("NormUnbalance", 1e-9, 10)
    ops.numberer("RCM")
    ops.algorithm("Newton")
    ops.analysis("Static")
    K, M, P = [], [], []
    stress = [[] for _ in recorders]
    strain = [[] for _ in recorders]

    def record():
        K.append(ops.nodeDisp(nodeJ, 3))
        M.append(-ops.eleForce(ele, 3))
        P.append(-ops.eleForce(ele, 1))
        for k, args in enumerate(recorders):
            answer = ops.eleResponse(ele, *args)
            stress[k].append(answer[0])
            strain[k].append(answer[1])

    record()
    ok = ops.analyze(1)
    record()
    ops.loadConst("-time", 0.0)
    ops.timeSeries("Linear", 3002)
    ops.pattern("Plain", 3002, 3002)
    ops.load(nodeJ, 0.0, 0.0, 1.0)
    Kstart = 0
    for thisK in series:
        dK = (thisK * 1.0 - Kstart) / numIncr
        ops.integrator("DisplacementControl", nodeJ, 3, dK)
        for _ in range(numIncr):
            ok = ops.analyze(1)
            record()
            Kstart = ops.nodeDisp(nodeJ, 3)
    now = ops.nodeDisp(nodeJ, 3)
    ops.integrator("DisplacementControl", nodeJ, 3, -now / numIncr)
    for _ in range(numIncr):
        ops.analyze(1)
    ops.wipeAnalysis()
    for what, tag in (("loadPattern", 3001), ("timeSeries", 3001), ("loadPattern", 3002), ("timeSeries", 3002)):
        ops.remove(what, tag)
    for d in (1, 2, 3):
        for n in (nodeI, nodeJ):
            ops.remove("sp", n, d)
    ops.remove("ele", ele)
    ops.remove("node", nodeI)
    ops.remove("node", nodeJ)
    return K, M, P, stress, strain, ok


W_RECORDERS = [("section", "fiber", D_W / 2, 0.0, 3, "stressStrain"), ("section", "fiber", -D_W / 2, 0.0, 3, "stressStrain")]


def rc_module():
    return rv.runMomentCurvature(1, RC_AXIAL, RC_HISTORY, NUM_INCR)


def rc_floor():
    return floor(1, RC_AXIAL, RC_HISTORY, NUM_INCR, [])


def w_module():
    return rv.runMomentCurvature([1, W_MAP], 0.0, W_HISTORY, NUM_INCR)


def w_floor():
    return floor(1, 0.0, W_HISTORY, NUM_INCR, W_RECORDERS)


def timed(setup, run):
    setup()
    t0 = time.perf_counter()
    run()
    return time.perf_counter() - t0


def report(name, setup, module, floor_run, repeat=5):
    """One warm-up, then the median of `repeat` runs of each, taken in turns so that a slow
    moment of the machine falls on both alike."""
    m, f = [], []
    with open(os.devnull, "w") as devnull, contextlib.redirect_stdout(devnull):
        for i in range(repeat + 1):
            tm, tf = timed(setup, module), timed(setup, floor_run)
            if i:
                m.append(tm)
                f.append(tf)
    m, f = statistics.median(m), statistics.median(f)
    print(f"{name}: module {m:.2f} s  floor {f:.2f} s  ratio {m / f:.2f}")
    return m / f


def same_run(setup, module, floor_run, fibers):
    """The two issue the same steps: the same states, and no increment needed the ladder."""
    with open(os.devnull, "w") as devnull, contextlib.redirect_stdout(devnull):
        setup()
        r = module()
        setup()
        K, M, P, stress, strain, _ = floor_run()
    assert (r["ok"], len(r["Curvature"])) == (0, 2 + 120 * NUM_INCR), "the module's run did not complete cleanly"
    assert (r["Curvature"], r["Moment"], r["AxialForce"]) == (K, M, P), "module and floor disagree"
    got = [r["StressData"][1][label] for label in fibers], [r["StrainData"][1][label] for label in fibers]
    assert got == (stress, strain), "module and floor disagree on the recorder fibers"


def main():
    w_model()
    same_run(rc_model, rc_module, rc_floor, [])
    same_run(w_model, w_module, w_floor, ["TopFiber", "BottomFiber"])
    report("mc_rc_1200", rc_model, rc_module, rc_floor)
    report("mc_w_1200", w_model, w_module, w_floor)
    ops.wipe()


if __name__ == "__main__":
    sys.exit(main())
