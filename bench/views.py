"""View speed on a 2-D frame (20 stories x 24 bays, 980 elements, every beam under a uniform load)
and a 3-D frame (20 stories x 5 x 5 bays, 1,920 elements), after one static step: DrawModel (labels
on and off), drawDeformedShape (own figure, showFig=False: a grey and a moved line per element)
and the bending-moment diagram drawBMD, each side by side with
  - the floor: a script that makes the same figure and the same artists with the same matplotlib
    calls, from data queried before the clock starts;
  - the peer package opsvis drawing the same view (plot_model; plot_defo with straight lines;
    section_force_diagram_2d("M") and, in 3-D, section_force_diagram_3d("Mz"), where drawBMD draws
    the chords only, so that ratio is information only), when it is installed (`make bench`
    installs it; it is never a dependency of the module).
Each view is timed from the call to the end of fig.canvas.draw(), best of 3, every figure closed
between runs. Prints seconds, artist counts and the ratios module/floor and module/opsvis.

The element-response map DrawCurvatures runs on a force-based 2-D frame (10 stories x 24 bays, 490
elements of 5 Lobatto sections, 2,450 circles) beside a floor that makes the same lines, crosses,
circles, colour bar and text from data queried before the clock starts (no peer view); it also
prints the OpenSees queries the map makes per element, counted through a pass-through module on
OpenSeesPyPath.

    MPLBACKEND=Agg python bench/views.py [model] [deformed] [bmd] [response]    (all when none is named)
"""
import contextlib
import gc
import io
import math
import os
import sys
import time
import warnings

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import openseespy.opensees as ops  # noqa: E402

import RirevaziroVa as rv  # noqa: E402

try:
    import opsvis
except ImportError:
    opsvis = None

E, A, I, G, J = 2.0e5, 0.1, 1.0e-3, 8.0e4, 1.0e-3
STORY, BAY = 3.0, 5.0
REPEATS = 3


def analyse():
    ops.constraints("Plain")
    ops.numberer("RCM")
    ops.system("BandGeneral")
    ops.test("NormDispIncr", 1e-8, 10)
    ops.algorithm("Newton")
    ops.integrator("LoadControl", 1.0)
    ops.analysis("Static")
    assert ops.analyze(1) == 0


def frame_2d(stories=20, bays=24):
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.geomTransf("Linear", 1)
    tag = lambda floor, line: 1000 * floor + line + 1  # noqa: E731
    for f in range(stories + 1):
        for c in range(bays + 1):
            ops.node(tag(f, c), c * BAY, f * STORY)
            if f == 0:
                ops.fix(tag(f, c), 1, 1, 1)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    e = 0
    for f in range(1, stories + 1):
        for c in range(bays + 1):
            e += 1
            ops.element("elasticBeamColumn", e, tag(f - 1, c), tag(f, c), A, E, I, 1)
        for c in range(bays):
            e += 1
            ops.element("elasticBeamColumn", e, tag(f, c), tag(f, c + 1), A, E, I, 1)
            ops.eleLoad("-ele", e, "-type", "-beamUniform", -1.0)
        ops.load(tag(f, 0), 1.0 * f, 0.0, 0.0)
    analyse()
    return e


def frame_3d(stories=20, bays=5):
    ops.wipe()
    ops.model("basic", "-ndm", 3, "-ndf", 6)
    ops.geomTransf("Linear", 1, 1.0, 0.0, 0.0)  # columns, along Y
    ops.geomTransf("Linear", 2, 0.0, 1.0, 0.0)  # beams
    tag = lambda f, i, k: 10000 * f + 100 * i + k + 1  # noqa: E731
    n = bays + 1
    for f in range(stories + 1):
        for i in range(n):
            for k in range(n):
                ops.node(tag(f, i, k), i * BAY, f * STORY, k * BAY)
                if f == 0:
                    ops.fix(tag(f, i, k), 1, 1, 1, 1, 1, 1)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    e = 0
    for f in range(1, stories + 1):
        for i in range(n):
            for k in range(n):
                e += 1
                ops.element("elasticBeamColumn", e, tag(f - 1, i, k), tag(f, i, k), A, E, G, J, I, I, 1)
        for i in range(n):
            for k in range(n):
                for di, dk in ((1, 0), (0, 1)):
                    if i + di < n and k + dk < n:
                        e += 1
                        ops.element("elasticBeamColumn", e, tag(f, i, k), tag(f, i + di, k + dk), A, E, G, J, I, I, 2)
                        ops.eleLoad("-ele", e, "-type", "-beamUniform", -1.0, 0.0)
        ops.load(tag(f, 0, 0), 1.0 * f, 0.0, 0.0, 0.0, 0.0, 0.0)
    analyse()
    return e


def artists(fig):
    axes = fig.axes
    return (sum(len(a.lines) for a in axes), sum(len(a.texts) for a in axes) + len(fig.texts),
            sum(len(a.patches) + len(a.collections) for a in axes))


def timed(draw):
    """Seconds from draw() -> figure to the end of its canvas.draw(), and its artist counts."""
    plt.close("all")
    gc.collect()
    t0 = time.perf_counter()
    fig = draw()
    fig.canvas.draw()
    seconds = time.perf_counter() - t0
    counts = artists(fig)
    plt.close("all")
    return seconds, counts


def best_of(contenders):
    """Best of REPEATS runs of each contender, the contenders taking turns in every round so that
    a change in the machine's load reaches them all alike."""
    best = {name: (float("inf"), None) for name in contenders}
    for _ in range(REPEATS):
        for name, draw in contenders.items():
            seconds, counts = timed(draw)
            best[name] = (min(best[name][0], seconds), counts)
    return best


# ---- the three contenders ---------------------------------------------------------------------


def module_model(labels):
    return lambda: rv.DrawModel(showFig=False, AnnotateSwitch="All" if labels else False)[0]


def floor_model(three_d, labels=False):
    """The figure and artists DrawModel makes (no node marks, no mode shape; with labels, every
    element's tag after its line, then every node's tag), from data queried now, before the clock
    starts."""
    tags = ops.getNodeTags()
    coords = {t: ops.nodeCoord(t) for t in tags}
    if three_d:  # Y vertical: plotted as (z, x, y)
        coords = {t: [c[2], c[0], c[1]] for t, c in coords.items()}
    elements = ops.getEleTags()
    segments = [(coords[i], coords[j]) for i, j in (ops.eleNodes(e) for e in elements)]
    element_tags = [(e, [0.5 * (a + b) for a, b in zip(cI, cJ)]) for e, (cI, cJ) in zip(elements, segments)]
    if not labels:
        element_tags = [None] * len(segments)
    node_tags = [(t, coords[t]) for t in tags] if labels else []

    def label(ax, tag, at, colour):
        if three_d:
            ax.text(*at, tag, c=colour, verticalalignment="bottom", size=4)
        else:
            ax.annotate(tag, at, c=colour, verticalalignment="bottom", size=4)

    def draw():
        fig = plt.figure("Floor", figsize=(5, 4), dpi=200, facecolor="whitesmoke")
        if three_d:
            ax = fig.add_subplot(1, 1, 1, projection="3d", facecolor="whitesmoke")
            for (cI, cJ), element in zip(segments, element_tags):
                ax.plot([cI[0], cJ[0]], [cI[1], cJ[1]], [cI[2], cJ[2]], "k", linewidth=1.0, linestyle="solid")
                if element:
                    label(ax, *element, "b")
            for node in node_tags:
                label(ax, *node, "r")
            rv.set_aspect_equal_3d(ax)
        else:
            ax = fig.add_subplot(1, 1, 1)
            for (cI, cJ), element in zip(segments, element_tags):
                ax.plot([cI[0], cJ[0]], [cI[1], cJ[1]], "k", linewidth=1.0, marker="o", markersize=2, linestyle="solid")
                if element:
                    label(ax, *element, "b")
            for node in node_tags:
                label(ax, *node, "r")
            ax.set_aspect("equal", adjustable="box")
        ax.set_title("Model", fontsize=4)
        ax.set_xlabel("Z" if three_d else "X", fontsize=6)
        ax.set_ylabel("X" if three_d else "Y", fontsize=6)
        ax.tick_params("x", labelsize=4)
        ax.tick_params("y", labelsize=4)
        if three_d:
            ax.set_zlabel("Y", fontsize=6)
            ax.tick_params("z", labelsize=4)
        for side in ("right", "top", "left", "bottom"):
            ax.spines[side].set_visible(False)
        if three_d:
            ax.view_init(30, 30)
        return fig

    return draw


def opsvis_model(labels):
    def draw():
        with contextlib.redirect_stdout(io.StringIO()):
            opsvis.plot_model(node_labels=int(labels), element_labels=int(labels), local_axes=False,
                              node_supports=False, gauss_points=False)
        return plt.gcf()

    return draw


AMP = 20  # the deformed shape's displacement scale


def module_deformed():
    def draw():
        rv.drawDeformedShape(AMP, showFig=False)
        return plt.gcf()

    return draw


def floor_deformed(three_d):
    """The figure and artists drawDeformedShape makes, from data queried now."""
    tags = ops.getNodeTags()
    coords = {t: ops.nodeCoord(t) for t in tags}
    moved = {t: [c + AMP * d for c, d in zip(coords[t], ops.nodeDisp(t))] for t in tags}
    if three_d:  # Y vertical: plotted as (z, x, y)
        coords = {t: [c[2], c[0], c[1]] for t, c in coords.items()}
        moved = {t: [c[2], c[0], c[1]] for t, c in moved.items()}
    ends = [ops.eleNodes(e) for e in ops.getEleTags()]
    grey = [(coords[i], coords[j]) for i, j in ends]
    blue = [(moved[i], moved[j]) for i, j in ends]

    def draw():
        if three_d:
            fig = plt.figure("Floor", figsize=(5, 4), dpi=200, facecolor="whitesmoke")
            ax = fig.add_subplot(1, 1, 1, projection="3d", facecolor="whitesmoke")
        else:
            fig = plt.figure("Floor", figsize=(5, 4), dpi=200, facecolor="w", edgecolor="k")
            ax = fig.add_subplot(1, 1, 1)
        for colour, width, segments in (("dimgrey", 0.5, grey), ("blue", 1, blue)):
            for k, (cI, cJ) in enumerate(segments):
                kw = {"label": ""} if colour == "blue" and k == 0 else {}
                ax.plot(*([cI[d], cJ[d]] for d in range(3 if three_d else 2)), colour, linewidth=width, **kw)
        if three_d:
            rv.set_aspect_equal_3d(ax)
        else:
            ax.set_aspect("equal", adjustable="box")
        ax.set_title(f"Deformed Shape {AMP}x ", fontsize=8)
        ax.set_xlabel("Z" if three_d else "X", fontsize=6)
        ax.set_ylabel("X" if three_d else "Y", fontsize=6)
        ax.tick_params("x", labelsize=4)
        ax.tick_params("y", labelsize=4)
        if three_d:
            ax.set_zlabel("Y", fontsize=6)
            ax.tick_params("z", labelsize=4)
        for side in ("right", "top", "left", "bottom"):
            ax.spines[side].set_visible(False)
        if three_d:
            ax.view_init(30, 30)
        return fig

    return draw


def opsvis_deformed():
    def draw():
        with contextlib.redirect_stdout(io.StringIO()):
            # Straight lines between the moved nodes, no supports: the same drawing as ours.
            opsvis.plot_defo(sfac=AMP, interpFlag=0, node_supports=False)
        return plt.gcf()

    return draw


def table(rows):
    """Prints the contenders' best times; the first row also gets its ratios to the floor (second
    row) and to opsvis (third, when there)."""
    best = best_of(rows)
    (mod, floor, *peer) = best.values()
    for k, (label, (seconds, counts)) in enumerate(best.items()):
        ratios = ""
        if k == 0:
            ratios = f"  {mod[0] / floor[0]:7.2f}  " + (f"{mod[0] / peer[0][0]:8.2f}" if peer else "       -")
        print(f"  {label:<30}{seconds:8.3f}  {'/'.join(map(str, counts)):>20}{ratios}")


def run(name, build, three_d):
    n = build()
    print(f"\n{name}: {len(ops.getNodeTags())} nodes, {n} elements")
    print(f"  {'view':<30}{'seconds':>8}  {'lines/texts/patches':>20}  {'/floor':>7}  {'/opsvis':>8}")
    for labels in (True, False):
        tag = "labels on" if labels else "labels off"
        contenders = {f"DrawModel ({tag})": module_model(labels), "floor": floor_model(three_d, labels)}
        if opsvis:
            contenders[f"opsvis plot_model ({tag})"] = opsvis_model(labels)
        table(contenders)
    if not opsvis:
        print("  opsvis not installed")


def run_deformed(name, build, three_d):
    n = build()
    print(f"\n{name}: {len(ops.getNodeTags())} nodes, {n} elements")
    print(f"  {'view':<30}{'seconds':>8}  {'lines/texts/patches':>20}  {'/floor':>7}  {'/opsvis':>8}")
    contenders = {f"drawDeformedShape ({AMP}x)": module_deformed(), "floor": floor_deformed(three_d)}
    if opsvis:
        contenders[f"opsvis plot_defo ({AMP}x)"] = opsvis_deformed()
    table(contenders)
    if not opsvis:
        print("  opsvis not installed")


# ---- the bending-moment diagram ------------------------------------------------------------------


def beam_loads(three_d):
    """An ElementDataArray that gives every beam of the frame its uniform load (the elements whose
    ends are level), so that the 2-D beams take the 14-point outline."""
    loads = {}
    for e in ops.getEleTags():
        i, j = ops.eleNodes(e)
        if ops.nodeCoord(i)[1] == ops.nodeCoord(j)[1]:  # Y is vertical in both frames
            loads[e] = {"DistributedGravityLoad": 1.0}
    return loads


def module_bmd(loads):
    def draw():
        with contextlib.redirect_stdout(io.StringIO()):
            return rv.drawBMD(ElementDataArray=loads)

    return draw


def floor_bmd(three_d, loads):
    """The figure and artists drawBMD makes, from data queried now, before the clock starts: per
    element the grey chord and, in 2-D, the hatched fill and the black outline of its diagram
    (11-point parabola under a load), then the extremes text."""
    import numpy as np

    coords = {t: ops.nodeCoord(t) for t in ops.getNodeTags()}
    if three_d:  # Y vertical: drawn in the plane of (z, x)
        coords = {t: [c[2], c[0]] for t, c in coords.items()}
    elements = []
    for e in ops.getEleTags():
        i, j = ops.eleNodes(e)
        f = ops.eleResponse(e, "localForce")
        elements.append((e, coords[i], coords[j], f if len(f) == 6 else None, loads.get(e, {}).get("DistributedGravityLoad")))
    alphas = np.linspace(0, 1, 11)

    def draw():
        fig = plt.figure("Floor", figsize=(5, 4), dpi=200, facecolor="w", edgecolor="k")
        ax = fig.add_subplot(1, 1, 1)
        ax.set_title("Bending-Moment  ", fontsize=8)
        ax.tick_params("x", labelsize=4)
        ax.tick_params("y", labelsize=4)
        values = []
        for e, (xI, yI), (xJ, yJ), f, w in elements:
            ax.plot([xI, xJ], [yI, yJ], "gray", linewidth=1, zorder=1)
            if f is None:
                continue
            mI, mJ = round(f[2], 3), round(f[5], 3)
            values += [mI, mJ]
            beam = yI == yJ and xI != xJ
            ends = (xI, yI + mI, xJ, yJ - mJ) if beam else (xI - mI, yI, xJ + mJ, yJ)
            if w is None:
                xs, ys = [xI, ends[0], ends[2], xJ, xI], [yI, ends[1], ends[3], yJ, yI]
            else:
                L = ((xJ - xI) ** 2 + (yJ - yI) ** 2) ** 0.5
                xs = np.concatenate([[xI], ends[0] + alphas * (ends[2] - ends[0]), [xJ, xI]])
                ys = np.concatenate([[yI], ends[1] + alphas * (ends[3] - ends[1]) + w / 2 * (alphas * L - L / 2) ** 2 - w * L**2 / 8, [yJ, yI]])
            ax.fill(xs, ys, "b" if beam else "r", hatch="||" if beam else "--", label=e, zorder=2, alpha=0.5)
            ax.plot(xs, ys, "k", linewidth=0.2, label=e, zorder=3)
        if values:
            ax.text(0.1, -0.1, f"endMin: {min(values)},endMax: {max(values)}", fontsize=4, verticalalignment="top",
                    horizontalalignment="left", c="navy", zorder=3)
        ax.axis("equal")
        return fig

    return draw


def opsvis_bmd(three_d, sfac):
    def draw():
        with contextlib.redirect_stdout(io.StringIO()):
            if three_d:
                opsvis.section_force_diagram_3d("Mz", sfac)
            else:
                opsvis.section_force_diagram_2d("M", sfac)
        return plt.gcf()

    return draw


def run_bmd(name, build, three_d):
    n = build()
    loads = beam_loads(three_d)
    print(f"\n{name}: {len(ops.getNodeTags())} nodes, {n} elements, {len(loads)} loaded beams")
    print(f"  {'view':<30}{'seconds':>8}  {'lines/texts/patches':>20}  {'/floor':>7}  {'/opsvis':>8}")
    contenders = {"drawBMD": module_bmd(loads), "floor": floor_bmd(three_d, loads)}
    if opsvis:
        contenders["opsvis section_force_diagram"] = opsvis_bmd(three_d, 0.01)
    best = best_of(contenders)
    (mod, floor, *peer) = best.values()
    for k, (label, (seconds, counts)) in enumerate(best.items()):
        ratios = ""
        if k == 0:
            ratios = f"  {mod[0] / floor[0]:7.2f}  " + (f"{mod[0] / peer[0][0]:8.2f}" if peer else "       -")
        print(f"  {label:<30}{seconds:8.3f}  {'/'.join(map(str, counts)):>20}{ratios}")
    if three_d:
        print("  (3-D: drawBMD draws the chords only, opsvis the diagrams in 3-D: the ratio to opsvis is information only)")
    if not opsvis:
        print("  opsvis not installed")


# ---- the element-response map ------------------------------------------------------------------


def frame_2d_force(stories=10, bays=24, points=5):
    """The 2-D frame with forceBeamColumn members of an Elastic section, Lobatto integration."""
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.geomTransf("Linear", 1)
    ops.section("Elastic", 1, E, A, I)
    ops.beamIntegration("Lobatto", 1, 1, points)
    tag = lambda floor, line: 1000 * floor + line + 1  # noqa: E731
    for f in range(stories + 1):
        for c in range(bays + 1):
            ops.node(tag(f, c), c * BAY, f * STORY)
            if f == 0:
                ops.fix(tag(f, c), 1, 1, 1)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    e = 0
    for f in range(1, stories + 1):
        for c in range(bays + 1):
            e += 1
            ops.element("forceBeamColumn", e, tag(f - 1, c), tag(f, c), 1, 1)
        for c in range(bays):
            e += 1
            ops.element("forceBeamColumn", e, tag(f, c), tag(f, c + 1), 1, 1)
            ops.eleLoad("-ele", e, "-type", "-beamUniform", -1.0)
        ops.load(tag(f, 0), 1.0 * f, 0.0, 0.0)
    analyse()
    return e


COUNTING_OPENSEES = """
import openseespy.opensees as _ops

CALLS = {}


def __getattr__(name):
    command = getattr(_ops, name)

    def counted(*args):
        CALLS[name] = CALLS.get(name, 0) + 1
        return command(*args)

    return counted
"""


def queries_per_element():
    """The OpenSees queries of one DrawCurvatures call, by command, per element."""
    import importlib
    import tempfile

    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "opensees.py"), "w") as out:
            out.write(COUNTING_OPENSEES)
        sys.modules.pop("opensees", None)
        try:
            rv.DrawCurvatures(showFig=False, OpenSeesPyPath=folder)
            calls = importlib.import_module("opensees").CALLS
        finally:
            sys.modules.pop("opensees", None)
            while folder in sys.path:
                sys.path.remove(folder)
    plt.close("all")
    n = len(ops.getEleTags())
    return sum(calls.values()) / n, {k: round(v / n, 2) for k, v in sorted(calls.items())}


def floor_response():
    """The figure and artists DrawCurvatures makes, from data queried and placed now."""
    elements, values = [], []
    for e in ops.getEleTags():
        i, j = ops.eleNodes(e)
        (xI, yI), (xJ, yJ) = ops.nodeCoord(i), ops.nodeCoord(j)
        dI, dJ = ops.nodeDisp(i), ops.nodeDisp(j)
        L = math.hypot(xJ - xI, yJ - yI)
        XId, YId, XJd, YJd = xI + dI[0], yI + dI[1], xJ + dJ[0], yJ + dJ[1]
        ex, ey = (XJd - XId) / L, (YJd - YId) / L
        secs = []
        for n in range(1, len(ops.eleResponse(e, "sectionTags")) + 1):
            loc = ops.sectionLocation(e, n)
            value = abs(ops.eleResponse(e, "section", n, "deformation")[1])
            values.append(value)
            secs.append((loc, value, (loc / L < 0.1) - (loc / L > 0.9)))
        elements.append(((xI, xJ), (yI, yJ), (XId, XJd), (YId, YJd), ex, ey, secs))
    largest = max(values)
    scale = 10 / largest
    lines, marks = [], []
    for xs, ys, xds, yds, ex, ey, secs in elements:
        lines.append((xs, ys, xds, yds))
        for loc, value, side in secs:
            amped = value * scale
            c = loc + side * amped
            marks.append((xds[0] + loc * ex, yds[0] + loc * ey, xds[0] + c * ex, yds[0] + c * ey, value, amped))
    text = "MaxAbs: " + str(rv.round_to_N(max(m[4] for m in marks), 4))

    def draw():
        fig = plt.figure("Floor", figsize=(5, 4), dpi=200, facecolor="w", edgecolor="k")
        ax = fig.add_subplot(1, 1, 1)
        for xs, ys, xds, yds in lines:
            ax.plot(xs, ys, "grey", linewidth=0.5, zorder=1)
            ax.plot(xds, yds, "blue", linewidth=1, zorder=2)
        ax.plot([m[0] for m in marks], [m[1] for m in marks], "kx", markersize=0.75)
        jet = matplotlib.cm.jet
        for _, _, x, y, value, amped in marks:
            ax.add_artist(plt.Circle((x, y), amped, color=jet(value / largest), fill=True, linewidth=0.5, zorder=7))
        src = ax.scatter([m[2] for m in marks], [m[3] for m in marks], s=0, c=[m[4] for m in marks], cmap="jet",
                         facecolors="none", vmin=0, vmax=largest)
        bar = plt.colorbar(src, ax=ax, aspect=50, orientation="horizontal")
        bar.set_label("Element Curvature Mz", fontsize=6)
        bar.ax.tick_params(labelsize=4)
        ax.text(0.1, -0.1, text, fontsize=4, verticalalignment="top", horizontalalignment="left", c="navy", zorder=3)
        ax.axis("equal")
        ax.axis("off")
        ax.set_title("", fontsize=8)
        for side in ("right", "top", "left", "bottom"):
            ax.spines[side].set_visible(False)
        return fig

    return draw


def run_response():
    n = frame_2d_force()
    sections = len(ops.eleResponse(1, "sectionTags"))
    print(f"\nElement-response map, 2-D force-based frame: {n} elements x {sections} sections")
    with warnings.catch_warnings():
        # The colour bar's invisible source passes both c and facecolors (both contenders).
        warnings.simplefilter("ignore", UserWarning)
        per_element, by_command = queries_per_element()
        print(f"  OpenSees queries per element: {per_element:.2f}  {by_command}")
        best = best_of({"DrawCurvatures": lambda: (rv.DrawCurvatures(showFig=False), plt.gcf())[1],
                        "floor": floor_response()})
    (mod, floor) = best.values()
    print(f"  {'view':<30}{'seconds':>8}  {'lines/texts/patches':>20}  {'/floor':>7}")
    for k, (label, (seconds, counts)) in enumerate(best.items()):
        ratio = f"  {mod[0] / floor[0]:7.2f}" if k == 0 else ""
        print(f"  {label:<30}{seconds:8.3f}  {'/'.join(map(str, counts)):>20}{ratio}")


def main():
    parts = set(sys.argv[1:]) or {"model", "deformed", "bmd", "response"}
    if "model" in parts:
        run("2-D frame, 20 stories x 24 bays", frame_2d, False)
        run("3-D frame, 20 stories x 5 x 5 bays", frame_3d, True)
    if "deformed" in parts:
        run_deformed("drawDeformedShape, 2-D frame, 20 stories x 24 bays", frame_2d, False)
        run_deformed("drawDeformedShape, 3-D frame, 20 stories x 5 x 5 bays", frame_3d, True)
    if "bmd" in parts:
        run_bmd("drawBMD, 2-D frame, 20 stories x 24 bays", frame_2d, False)
        run_bmd("drawBMD, 3-D frame, 20 stories x 5 x 5 bays", frame_3d, True)
    if "response" in parts:
        run_response()
    ops.wipe()

if __name__ == "__main__":
    sys.exit(main())
