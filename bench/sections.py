"""Section tools against their baselines.

Moment-curvature runs against a plain Python function issuing the same OpenSees commands and
reads. OpenSees dominates both, so a ratio well above 1.1 points to per-step overhead in the module
(lookups, argument tuples, imports per step).

Fiber-section drawing: drawFiberSection on two sections of about 1,000 and 10,000 drawn cells,
bars and fibers (a core with its covers, straight layers of bars, a circular patch, a ring of bars,
a grid of single fibers and recorder fibers), timed by bench/harness.py: CPU time, the contenders
taking turns within each round, every build with the collector paused alike, one warm-up round not
counted, SAMPLES rounds (BENCH_SAMPLES, default 7), the median, minimum and maximum of the
per-round ratios module / contender, for the build alone, the build + gc.collect(), the build +
fig.canvas.draw() + gc.collect() and the build + savefig to a PNG buffer + gc.collect().
Contenders:
  module                rv.drawFiberSection(commands, showFig=False)
  same-artist baseline, shared clip box
                        tests/reference_sections.py's draw_fiber_section through SharedClipMaker:
                        the very same artists (checked with assert_same_drawing before timing) made
                        by their constructors as a fast script makes them (one clip box per axes,
                        as the module shares it), the limits once
  same-artist baseline, clip box per artist
                        the same through ConstructorMaker, each artist with its own clip box, as
                        set_clip_path makes it
  batched baseline      the same walk through bench/batching_maker.py: one collection per group of
                        like artists (circles as one EllipseCollection). The limit, NOT the same
                        artists (checked by its limits only)
  opsvis                opsvis.plot_fiber_section on the same records, when installed
                        (`make bench`), in a figure of its own at its default size: other
                        artists (their count is printed), information only
The batched baseline and opsvis are left out with BENCH_PEERS=0. Then the objects each build leaves
for the collector, and the peak resident size of a child process that builds and renders one.

Run: MPLBACKEND=Agg .venv/bin/python bench/sections.py [mc] [1000] [10000]
(all when none is named; make bench)
"""

import contextlib
import io
import math
import os
import statistics
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import openseespy.opensees as ops  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "tests")]

import RirevaziroVa as rv  # noqa: E402
from artist_makers import ConstructorMaker, SharedClipMaker  # noqa: E402
from artist_signature import first_difference, signature  # noqa: E402
from batching_maker import BatchMaker  # noqa: E402
from harness import PEERS, compare, print_costs, targets  # noqa: E402
from reference_sections import draw_fiber_section  # noqa: E402

try:
    import opsvis
except ImportError:
    opsvis = None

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
    """A W-like section of Steel01 with two recorder fibers (top and bottom), replayed from its
    map."""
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


def baseline(secTag, axialLoad, series, numIncr, recorders):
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
    for what, tag in (
        ("timeSeries", 3001),
        ("loadPattern", 3001),
        ("timeSeries", 3002),
        ("loadPattern", 3002),
    ):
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
    for what, tag in (
        ("loadPattern", 3001),
        ("timeSeries", 3001),
        ("loadPattern", 3002),
        ("timeSeries", 3002),
    ):
        ops.remove(what, tag)
    for d in (1, 2, 3):
        for n in (nodeI, nodeJ):
            ops.remove("sp", n, d)
    ops.remove("ele", ele)
    ops.remove("node", nodeI)
    ops.remove("node", nodeJ)
    return K, M, P, stress, strain, ok


W_RECORDERS = [
    ("section", "fiber", D_W / 2, 0.0, 3, "stressStrain"),
    ("section", "fiber", -D_W / 2, 0.0, 3, "stressStrain"),
]


def rc_module():
    return rv.runMomentCurvature(1, RC_AXIAL, RC_HISTORY, NUM_INCR)


def rc_baseline():
    return baseline(1, RC_AXIAL, RC_HISTORY, NUM_INCR, [])


def w_module():
    return rv.runMomentCurvature([1, W_MAP], 0.0, W_HISTORY, NUM_INCR)


def w_baseline():
    return baseline(1, 0.0, W_HISTORY, NUM_INCR, W_RECORDERS)


def timed(setup, run):
    setup()
    t0 = time.perf_counter()
    run()
    return time.perf_counter() - t0


def report(name, setup, module, baseline_run, repeat=5):
    """One warm-up, then the median of `repeat` runs of each, taken in turns so that a slow
    moment of the machine falls on both alike."""
    m, f = [], []
    with open(os.devnull, "w") as devnull, contextlib.redirect_stdout(devnull):
        for i in range(repeat + 1):
            tm, tf = timed(setup, module), timed(setup, baseline_run)
            if i:
                m.append(tm)
                f.append(tf)
    m, f = statistics.median(m), statistics.median(f)
    print(f"{name}: module {m:.2f} s  baseline {f:.2f} s  ratio {m / f:.2f}")
    return m / f


def same_run(setup, module, baseline_run, fibers):
    """The two issue the same steps: the same states, and no increment needed the ladder."""
    with open(os.devnull, "w") as devnull, contextlib.redirect_stdout(devnull):
        setup()
        r = module()
        setup()
        K, M, P, stress, strain, _ = baseline_run()
    assert (r["ok"], len(r["Curvature"])) == (0, 2 + 120 * NUM_INCR), (
        "the module's run did not complete cleanly"
    )
    assert (r["Curvature"], r["Moment"], r["AxialForce"]) == (K, M, P), (
        "module and baseline disagree"
    )
    got = (
        [r["StressData"][1][label] for label in fibers],
        [r["StrainData"][1][label] for label in fibers],
    )
    assert got == (stress, strain), "module and baseline disagree on the recorder fibers"


# ---- fiber-section drawing ------------------------------------------------------------------

# drawn cells, bars and fibers: core cells per side, cover cells along a side, bars per straight
# layer, circular-patch cells (around, across), bars of the ring, single fibers, recorder fibers
DRAWN = {1000: (16, 16, 12, (12, 4), 40, 460, 20), 10000: (50, 50, 50, (40, 10), 300, 6000, 200)}


def section_map(core, cover, bars, circ, ring, fibers, probes):
    """A 24 x 24 column (core, covers, four layers of bars) beside a circular patch, a ring of
    bars and a grid of single fibers with recorder fibers among them."""
    commands = {"sectionCall": ["section", "Fiber", 1, "-GJ", 1e9]}
    commands.update(
        rv.getCommandDataRectPatchCoreWithCover(
            1, 2, 24.0, 24.0, 1.5, 1.5, 1.5, 1.5, core, core, cover, 2
        )
    )
    for k, (y0, z0, y1, z1) in enumerate(
        [(10, 10, 10, -10), (-10, 10, -10, -10), (-9, 10, 9, 10), (-9, -10, 9, -10)]
    ):
        commands[f"bars{k}"] = ["layer", "straight", 3, bars, 0.79, y0, z0, y1, z1]
    commands["tube"] = ["patch", "circ", 2, *circ, 0.0, 40.0, 6.0, 10.0, 0.0, 360.0]
    commands["ring"] = ["layer", "circ", 3, ring, 0.2, 0.0, 40.0, 8.0, 0.0, 360.0]
    side = math.ceil(math.sqrt(fibers))
    for k in range(fibers):
        commands[f"f{k}"] = [
            "fiber",
            -12.0 + 24.0 * (k // side) / side,
            -40.0 + 24.0 * (k % side) / side,
            0.04,
            1 + k % 3,
        ]
    for k in range(probes):
        commands[f"probe{k}"] = ["fiber", 14.0, -40.0 + 24.0 * k / probes, 0, 1]
    return commands


def drawn_count(core, cover, bars, circ, ring, fibers, probes):
    return core * core + 4 * 2 * cover + 4 * bars + circ[0] * circ[1] + ring + fibers + probes


def opsvis_records(commands):
    """The records as opsvis reads them: a list, its quadrilaterals spelt "quad"."""
    return [
        ["patch", "quad", *rec[2:]] if rec[:2] == ["patch", "quadr"] else list(rec)
        for rec in commands.values()
    ]


def drawing_contenders(commands):
    def module():
        return rv.drawFiberSection(commands, "Bench", showFig=False)[0]

    def same_artist_baseline(maker):
        return lambda: draw_fiber_section(maker, commands, "Bench", showFig=False)[0]

    def batched_baseline():
        return draw_fiber_section(BatchMaker, commands, "Bench", showFig=False)[0]

    builds = {
        "module drawFiberSection": module,
        SHARED: same_artist_baseline(SharedClipMaker),
        PER_ARTIST: same_artist_baseline(ConstructorMaker),
    }
    if not PEERS:
        return builds
    builds["batched baseline (collections; other artists)"] = batched_baseline
    if opsvis is not None:
        records = opsvis_records(commands)

        def peer():  # it makes a figure of its own
            with contextlib.redirect_stdout(io.StringIO()):
                opsvis.plot_fiber_section(records, matcolor=["y", "b", "r", "g", "m", "k"])
            return plt.gcf()

        try:
            peer()
            builds["opsvis plot_fiber_section (other artists)"] = peer
        except Exception as e:  # a record kind opsvis does not draw: no column, said so
            print(
                f"  opsvis plot_fiber_section cannot draw these records ({type(e).__name__}: {e})"
            )
        plt.close("all")
    return builds


def check(figures):
    module, shared, per_artist, *batched = list(figures.values())[:4]
    # The check keeps every contender's figure open, so each draws a name of its own: names aside,
    # the figures are compared whole (the name rule itself is held by the tests).
    for baseline in (shared, per_artist):
        expected, made = signature(module), signature(baseline)
        expected["label"] = made["label"]
        assert first_difference(expected, made) is None, first_difference(expected, made)
    for other in batched:
        a, b = module.axes[0], other.axes[0]
        assert np.allclose(a.dataLim.get_points(), b.dataLim.get_points()), (
            "the batched baseline covers other limits"
        )
    print(
        "  checked: the same-artist baselines make the module's artists"
        + ("; the batched baseline its limits" if batched else "")
    )


# drawFiberSection's targets, as every view's: the medians of module / same-artist baseline with a
# shared clip box.
TARGETS = {"build": 0.95, "build + render + collect": 1.00}
SHARED = "same-artist baseline, shared clip box"
PER_ARTIST = "same-artist baseline, clip box per artist"


def drawing_benchmark(size):
    parts = DRAWN[size]
    commands = section_map(*parts)
    builds = drawing_contenders(commands)
    title = f"drawFiberSection: {drawn_count(*parts):,} drawn cells, bars and fibers"
    ratios = compare(title, builds, check=check)
    if ratios:
        targets(ratios, SHARED, TARGETS)
    names = list(builds)
    print_costs(builds, names[:3], title, [str(size)])
    print(
        "  artists: "
        + ", ".join(
            f"{n.split(' (')[0]}: {len(builds[n]().axes[0].get_children()):,}" for n in names
        )
    )
    plt.close("all")
    if opsvis is None:
        print("  opsvis not installed")


def main(names):
    if "mc" in names:
        w_model()
        same_run(rc_model, rc_module, rc_baseline, [])
        same_run(w_model, w_module, w_baseline, ["TopFiber", "BottomFiber"])
        report("mc_rc_1200", rc_model, rc_module, rc_baseline)
        report("mc_w_1200", w_model, w_module, w_baseline)
        ops.wipe()
    for size in DRAWN:
        if str(size) in names:
            drawing_benchmark(size)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:] or ["mc", *map(str, DRAWN)]))
