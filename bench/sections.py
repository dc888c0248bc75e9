"""Section tools against their floors.

Moment-curvature runs against a plain Python function issuing the same OpenSees commands and
reads. OpenSees dominates both, so a ratio well above 1.1 points to per-step overhead in the module
(lookups, argument tuples, imports per step).

Fiber-section drawing: drawFiberSection on three maps of about 2,000 fibers, against a plain
matplotlib script that makes the same artists with the same calls, from coordinates computed
before the timing starts.
  (a) patches: a 44 x 44 core with its covers, 4 straight layers of 10 bars, a section record
  (b) 2,000 single fibers of non-zero area and 50 recorder fibers (one artist each)
  (c) 20 circular layers of 100 bars (two artists each)
The creation of the artists is timed; then a full collection of the cyclic garbage collector
(the module pauses the collector while it makes artists, so it leaves that work for later: the
ratio "with collection" counts it) and the render (fig.canvas.draw()) are timed apart and printed
too. Target: within 1.2x of the floor.

Run: MPLBACKEND=Agg python bench/sections.py   (make bench)
"""
import contextlib
import gc
import math
import os
import statistics
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import openseespy.opensees as ops  # noqa: E402
from matplotlib.patches import Circle  # noqa: E402

import RirevaziroVa as rv  # noqa: E402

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


# ---- fiber-section drawing ------------------------------------------------------------------

DRAW_RUNS = 5
COLOURS = rv.getColorListBlueGrays()


# ---- the maps ---------------------------------------------------------------------------------

def patch_map():
    commands = {"sectionCall": ["section", "Fiber", 1, "-GJ", 1e9]}
    commands.update(rv.getCommandDataRectPatchCoreWithCover(1, 2, 24.0, 24.0, 1.5, 1.5, 1.5, 1.5, 44, 44, 20))
    for k, (y0, z0, y1, z1) in enumerate([(10, 10, 10, -10), (-10, 10, -10, -10), (-9, 10, 9, 10), (-9, -10, 9, -10)]):
        commands[f"bars{k}"] = ["layer", "straight", 3, 10, 0.79, y0, z0, y1, z1]
    return commands


def fiber_map():
    commands = {}
    for k in range(2000):
        commands[f"f{k}"] = ["fiber", (k // 50) * 0.5, (k % 50) * 0.5, 0.04, 1 + k % 3]
    for k in range(50):
        commands[f"probe{k}"] = ["fiber", k * 0.4, -1.0, 0, 1]
    return commands


def ring_map():
    return {f"ring{k}": ["layer", "circ", 3, 100, 0.2, 0.0, 0.0, 10.0 + k, 0.0, 360.0] for k in range(20)}


# ---- the floor: the same artists from coordinates made beforehand -----------------------------

def colour_of(tag):
    return COLOURS[tag]


def drawing_plan(commands):
    """What the floor draws for a map, in drawing order: ("fill", z, y, colour), ("line", z, y,
    colour, width), ("bar", z, y, r, colour), ("fiber", z, y, r, colour), ("cross", z, y)."""
    steps = []
    for rec in commands.values():
        if rec[0] == "patch":
            _, _, mat, nIJ, nJK, *c = rec
            y, z = c[0::2], c[1::2]
            steps.append(("fill", z, y, colour_of(mat)))
            for n, (a, b, p, q) in ((nIJ, (0, 1, 3, 2)), (nJK, (1, 2, 0, 3))):
                for i in range(1, n):
                    y1, z1 = y[a] + i * (y[b] - y[a]) / n, z[a] + i * (z[b] - z[a]) / n
                    y2, z2 = y[p] + i * (y[q] - y[p]) / n, z[p] + i * (z[q] - z[p]) / n
                    steps.append(("line", [z1, z2], [y1, y2]))
        elif rec[0] == "layer":
            r = math.sqrt(rec[4] / math.pi)
            n = rec[3]
            for i in range(n):
                if rec[1] == "straight":
                    y = rec[5] + i * (rec[7] - rec[5]) / (n - 1)
                    z = rec[6] + i * (rec[8] - rec[6]) / (n - 1)
                else:
                    t = math.radians(rec[8]) + i * 2 * math.pi / n
                    y, z = rec[5] + rec[7] * math.cos(t), rec[6] + rec[7] * math.sin(t)
                steps.append(("bar", z, y, r, colour_of(rec[2])))
        elif rec[0] == "fiber":
            if rec[3] != 0:
                steps.append(("fiber", rec[2], rec[1], math.sqrt(rec[3] / math.pi), colour_of(rec[4])))
            else:
                steps.append(("cross", rec[2], rec[1]))
    return steps


def floor_drawing(steps, name):
    fig = plt.figure(name, figsize=(3, 3), dpi=200, facecolor="w", edgecolor="k")
    ax = fig.add_subplot(1, 1, 1)
    for s in steps:
        kind = s[0]
        if kind == "fill":
            ax.fill(s[1], s[2], s[3], edgecolor="black", linewidth=0.5, zorder=5)
        elif kind == "line":
            ax.plot(s[1], s[2], color="black", linewidth=0.5, zorder=6)
        elif kind == "bar":
            circle = Circle((s[1], s[2]), s[3], facecolor=s[4], edgecolor="black", linewidth=0.25, zorder=10)
            ax.plot(s[1], s[2], s[4], zorder=9)
            ax.add_artist(circle)
        elif kind == "fiber":
            ax.add_artist(Circle((s[1], s[2]), s[3], facecolor=s[4], edgecolor="black", linewidth=0.25, zorder=17))
        else:
            ax.plot(s[1], s[2], "rx", markersize=3, zorder=17)
    ax.set_xlabel("<------------- local-z", fontsize=6)
    ax.set_ylabel("local-y ------------->", fontsize=6)
    ax.set_title(name, fontsize=7)
    ax.set_aspect("equal", adjustable="box")
    x0, x1 = ax.get_xlim()
    ax.set_xlim(x1, x0)
    ax.tick_params("x", labelsize=6, rotation=0)
    ax.tick_params("y", labelsize=6, rotation=0)
    return fig


# ---- drawing timing ---------------------------------------------------------------------------

def draw_once(make):
    """Seconds spent making the artists, collecting the garbage left, and rendering."""
    t0 = time.perf_counter()
    fig = make()
    t1 = time.perf_counter()
    gc.collect()
    t2 = time.perf_counter()
    fig.canvas.draw()
    t3 = time.perf_counter()
    plt.close("all")
    gc.collect()
    return t1 - t0, t2 - t1, t3 - t2


def draw_timed(*makers):
    """Median (make, collect, render) times of each maker over DRAW_RUNS after one warm-up; the makers
    take turns in every run, so a busy machine weighs on them alike."""
    times = [[] for _ in makers]
    for run in range(DRAW_RUNS + 1):
        for k, make in enumerate(makers):
            t = draw_once(make)
            if run:
                times[k].append(t)
    return [tuple(statistics.median(t[i] for t in series) for i in range(3)) for series in times]


def drawing_benchmarks():
    for label, commands in (("draw_patches_core44", patch_map()), ("draw_fibers_2000", fiber_map()),
                            ("draw_rings_20x100", ring_map())):
        steps = drawing_plan(commands)
        (module, module_gc, module_render), (base, base_gc, base_render) = draw_timed(
            lambda: rv.drawFiberSection(commands, "Bench", showFig=False)[0], lambda: floor_drawing(steps, "Bench"))
        print(f"{label}: module {module:.3f} s  floor {base:.3f} s  ratio {module / base:.2f}   "
              f"with collection: {module + module_gc:.3f} s / {base + base_gc:.3f} s  ratio {(module + module_gc) / (base + base_gc):.2f}   "
              f"render: module {module_render:.3f} s  floor {base_render:.3f} s")


def main():
    w_model()
    same_run(rc_model, rc_module, rc_floor, [])
    same_run(w_model, w_module, w_floor, ["TopFiber", "BottomFiber"])
    report("mc_rc_1200", rc_model, rc_module, rc_floor)
    report("mc_w_1200", w_model, w_module, w_floor)
    ops.wipe()
    drawing_benchmarks()


if __name__ == "__main__":
    sys.exit(main())
