"""View speed: the model view (labels on and off), the deformed shape, the bending-moment,
axial-force and shear-force diagrams and the curvature map, on 2-D frames of 1,000 and 10,000
elements.

How it times (bench/harness.py): CPU time of each contender's build, of build + gc.collect(), of
build + canvas.draw() + gc.collect() and of build + savefig to a PNG buffer + gc.collect(), every
build with the collector paused alike (the collection it leaves is charged to it by the collect
that follows); contenders interleaved round by round, one warm-up round not counted,
BENCH_SAMPLES rounds (7 unless set); the table gives median seconds and the median [min max] of
the per-round ratios module / contender. Before timing, the module's figure is checked artist for
artist against both same-artist baselines' (all open together, so pyplot names them apart: names
aside). Then the targets against the shared-clip baseline, the objects one build leaves for the
collector, and the peak resident size of a child process that builds and renders one, for the
module and the two same-artist baselines.

Contenders, in this order:
  1. the module's function;
  2. the same-artist baseline with a shared clip box: the Python reference of the view
     (tests/reference_views.py) with the SharedClipMaker of tests/artist_makers.py: the very same
     artists, made by their constructors as a fast script makes them (each style resolved once,
     keywords given to the constructors, one clip box per axes as the module shares it), the
     limits updated once; it queries OpenSees during the build, as the module does;
  3. the same-artist baseline with a clip box per artist: the same reference with the
     ConstructorMaker, each artist with its own clip box, as set_clip_path makes it;
  4. the batched baseline: the same picture with one LineCollection / PolyCollection (circles: one
     EllipseCollection, end marks: one Line2D) per group of like artists and the texts by their
     constructors: the limit of what matplotlib can do, NOT the same artists;
  5. the peer package opsvis, where it has a peer view and is installed (`make bench` installs it;
     it is never a dependency of the module): plot_model, plot_defo (straight lines),
     section_force_diagram_2d("M" / "N", at 1,000 elements only: it takes minutes a build at
     10,000; none for the shear diagram): a different drawing with different artists, so its ratio
     is information only.
Contenders 4 and 5 are left out with BENCH_PEERS=0.

Targets, medians of module / shared-clip baseline: build <= 0.95 and build + render + collect <=
1.00 for every view, but the model view with labels build <= 1.00 (its text layout and
rendering, about 90 % of both, is the same work).

Frames: S stories x B bays of elastic beam-columns (force-based with 3 Lobatto sections for the
curvature map), every beam under a uniform load, a lateral load at every floor, one static
step. 40 x 12 gives 1,000 elements, 80 x 62 gives 10,000.

    MPLBACKEND=Agg .venv/bin/python bench/views.py [model] [deformed] [bmd] [afd] [sfd] [curvatures]
    (all when none is named; BENCH_SIZES=1000 runs one size)
"""

import contextlib
import io
import math
import os
import pathlib
import sys
import warnings

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "bench"), str(ROOT / "tests")]

import matplotlib  # noqa: E402

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import openseespy.opensees as ops  # noqa: E402
from matplotlib.cm import ScalarMappable  # noqa: E402
from matplotlib.collections import EllipseCollection, LineCollection, PolyCollection  # noqa: E402
from matplotlib.colors import Normalize  # noqa: E402
from matplotlib.lines import Line2D  # noqa: E402

import harness  # noqa: E402
import reference_views as ref  # noqa: E402
import RirevaziroVa as rv  # noqa: E402
from artist_makers import ConstructorMaker, SharedClipMaker  # noqa: E402
from artist_signature import assert_same_drawing  # noqa: E402

try:
    import opsvis
except ImportError:
    opsvis = None

# Both the module's colour-bar source and the reference's pass c and facecolors.
warnings.filterwarnings("ignore", "You passed both c and facecolor")

E, A, I = 2.0e5, 0.1, 1.0e-3
STORY, BAY, W = 3.0, 5.0, 1.0
SIZES = {1000: (40, 12), 10000: (80, 62)}  # elements: (stories, bays)
AMP = 20  # the deformed shape's displacement scale
# opsvis's section-force diagrams take about 20 s a build at 1,000 elements (ten times that at
# 10,000), so they run at the small size only.
OPSVIS_DIAGRAMS_UP_TO = 1000


# ---- the frames -------------------------------------------------------------------------------


def frame(stories, bays, force_based=False):
    """Builds the frame and runs one static step; returns the frame tool's records of it (for the
    axial-force diagram) and the beams' uniform loads (for the bending-moment diagram)."""
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.geomTransf("Linear", 1)
    if force_based:
        ops.section("Elastic", 1, E, A, I)
        ops.beamIntegration("Lobatto", 1, 1, 3)
    nodes, elements, loads = {}, {}, {}

    def node(floor, line):
        return 1000 * floor + line + 1

    for f in range(stories + 1):
        for c in range(bays + 1):
            ops.node(node(f, c), c * BAY, f * STORY)
            nodes[node(f, c)] = {"Xcoord": c * BAY, "Ycoord": f * STORY}
            if f == 0:
                ops.fix(node(f, c), 1, 1, 1)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)

    def element(tag, i, j, kind):
        if force_based:
            ops.element("forceBeamColumn", tag, i, j, 1, 1)
        else:
            ops.element("elasticBeamColumn", tag, i, j, A, E, I, 1)
        elements[tag] = {"NodeI": i, "NodeJ": j, "StructuralElement": kind}

    tag = 0
    for f in range(1, stories + 1):
        for c in range(bays + 1):
            tag += 1
            element(tag, node(f - 1, c), node(f, c), "Column")
        for c in range(bays):
            tag += 1
            element(tag, node(f, c), node(f, c + 1), "Beam")
            ops.eleLoad("-ele", tag, "-type", "-beamUniform", -W)
            loads[tag] = {"DistributedGravityLoad": W}
        ops.load(node(f, 0), 1.0 * f, 0.0, 0.0)
    ops.constraints("Plain")
    ops.numberer("RCM")
    ops.system("BandGeneral")
    ops.test("NormDispIncr", 1e-8, 10)
    ops.algorithm("Newton")
    ops.integrator("LoadControl", 1.0)
    ops.analysis("Static")
    assert ops.analyze(1) == 0
    return {"NodeDataArray": nodes, "ElementDataArray": elements}, loads


# ---- contenders -------------------------------------------------------------------------------


def quiet(draw):
    """draw() with its printed lines dropped (drawBMD prints its ampFactor, opsvis its notes)."""

    def build():
        with contextlib.redirect_stdout(io.StringIO()):
            return draw()

    return build


def current(draw):
    """draw(), then the figure it drew (the current one)."""

    def build():
        draw()
        return plt.gcf()

    return build


def opsvis_figure(draw):
    return quiet(current(draw))


def same_drawing(module, *baselines):
    """The check before timing: the module's figure and each baseline's hold the same artists."""

    def check(figures):
        made = figures[module]
        for baseline in baselines:
            expected = figures[baseline]
            expected.set_label(made.get_label())
            assert_same_drawing(made, expected)
        print(f"  checked: {module} and the same-artist baselines make the same artists")

    return check


def two_node_segments(coords):
    return [(coords[i], coords[j]) for i, j in (ops.eleNodes(e) for e in ops.getEleTags())]


def finish_plain(ax, title, title_size):
    """The titles, ticks, equal scales and bare frame of the model and deformed views, in 2-D."""
    ax.set_aspect("equal", adjustable="box")
    ax.set_title(title, fontsize=title_size)
    ax.set_xlabel("X", fontsize=6)
    ax.set_ylabel("Y", fontsize=6)
    ax.tick_params("x", labelsize=4)
    ax.tick_params("y", labelsize=4)
    rv.removePlotBorder(ax)


def batched_model(labels):
    def build():
        tags = ops.getNodeTags()
        coords = {t: ops.nodeCoord(t) for t in tags}
        segments = two_node_segments(coords)
        fig = plt.figure(ref.figure_name("Model"), figsize=(5, 4), dpi=200, facecolor="whitesmoke")
        ax = fig.add_subplot(1, 1, 1)
        ax.add_collection(LineCollection(segments, colors="k", linewidths=1.0))
        ends = np.asarray(segments, dtype=float).reshape(-1, 2)
        ax.add_line(
            Line2D(ends[:, 0], ends[:, 1], color="k", linestyle="None", marker="o", markersize=2)
        )
        if labels:
            m = ConstructorMaker(ax)
            for tag, (cI, cJ) in zip(ops.getEleTags(), segments):
                m.annotate(
                    tag,
                    [0.5 * (cI[0] + cJ[0]), 0.5 * (cI[1] + cJ[1])],
                    c="b",
                    verticalalignment="bottom",
                    size=4,
                )
            for tag in tags:
                m.annotate(tag, coords[tag], c="r", verticalalignment="bottom", size=4)
        ax.autoscale_view()
        finish_plain(ax, "Model", 4)
        return fig

    return build


def batched_deformed():
    def build():
        tags = ops.getNodeTags()
        coords = {t: ops.nodeCoord(t) for t in tags}
        moved = {t: [c + AMP * d for c, d in zip(coords[t], ops.nodeDisp(t))] for t in tags}
        fig = plt.figure(
            ref.figure_name("DeformedShape"), figsize=(5, 4), dpi=200, facecolor="w", edgecolor="k"
        )
        ax = fig.add_subplot(1, 1, 1)
        ax.add_collection(
            LineCollection(two_node_segments(coords), colors="dimgrey", linewidths=0.5)
        )
        ax.add_collection(LineCollection(two_node_segments(moved), colors="blue", linewidths=1))
        ax.autoscale_view()
        finish_plain(ax, f"Deformed Shape {AMP}x ", 8)
        return fig

    return build


def batched_diagram(prefix, title, outline, fills):
    """One chord collection, one fill collection per style and one outline collection;
    outline(tag, eleType, forces) gives (beam, xs, ys, value at I, value entered for J) or None."""

    def build():
        fig = plt.figure(
            ref.figure_name(prefix), figsize=(5, 4), dpi=200, facecolor="w", edgecolor="k"
        )
        ax = fig.add_subplot(1, 1, 1)
        ax.set_title(title + " ", fontsize=8)
        ax.tick_params("x", labelsize=4)
        ax.tick_params("y", labelsize=4)
        chords, polygons, values = [], {True: [], False: []}, []
        for tag in ops.getEleTags():
            drawn = outline(tag, ops.eleType(tag), ops.eleResponse(tag, "localForce"), chords)
            if drawn:
                beam, xs, ys, vI, vJ = drawn
                polygons[beam].append(np.column_stack([xs, ys]))
                values += [vI, vJ]
        ax.add_collection(LineCollection(chords, colors="gray", linewidths=1, zorder=1))
        for beam, (colour, hatch) in fills.items():
            ax.add_collection(
                PolyCollection(polygons[beam], facecolors=colour, hatch=hatch, alpha=0.5, zorder=2)
            )
        ax.add_collection(
            LineCollection(polygons[True] + polygons[False], colors="k", linewidths=0.2, zorder=3)
        )
        ax.text(
            0.1,
            -0.1,
            f"endMin: {rv.round_to_N(min(values), 4)},endMax: {rv.round_to_N(max(values), 4)}",
            fontsize=4,
            verticalalignment="top",
            horizontalalignment="left",
            c="navy",
            zorder=3,
        )
        ax.autoscale_view()
        ax.axis("equal")
        return fig

    return build


def batched_bmd(loads):
    coords = {}
    alphas = np.linspace(0, 1, 11)

    def outline(tag, eleType, forces, chords):
        if not coords:
            coords.update({t: ops.nodeCoord(t) for t in ops.getNodeTags()})
        i, j = ops.eleNodes(tag)
        (XI, YI), (XJ, YJ) = coords[i], coords[j]
        chords.append(((XI, YI), (XJ, YJ)))
        if len(forces) != 6 or eleType in ref.ZERO_LENGTH:
            return None
        beam = XI != XJ and YI == YJ
        vI, vJ = round(forces[2], 3), round(forces[5], 3)
        ends = (XI, YI + vI, XJ, YJ - vJ) if beam else (XI - vI, YI, XJ + vJ, YJ)
        if tag in loads:
            w, L = loads[tag]["DistributedGravityLoad"], math.hypot(XJ - XI, YJ - YI)
            xs = np.concatenate([[XI], ends[0] + alphas * (ends[2] - ends[0]), [XJ, XI]])
            ys = np.concatenate(
                [
                    [YI],
                    ends[1]
                    + alphas * (ends[3] - ends[1])
                    + w / 2 * (alphas * L - L / 2) ** 2
                    - w * L**2 / 8,
                    [YJ, YI],
                ]
            )
        else:
            xs, ys = [XI, ends[0], ends[2], XJ, XI], [YI, ends[1], ends[3], YJ, YI]
        return beam, xs, ys, vI, vJ if eleType == "ElasticBeam2d" else -vJ

    def build():
        coords.clear()
        return batched_diagram(
            "Bending-Moment_", "Bending-Moment ", outline, {True: ("b", "||"), False: ("r", "--")}
        )()

    return build


def batched_end_forces(records, items, prefix, title, fills):
    """The axial-force (items 0, 3) or shear-force (items 1, 4) diagram, batched."""

    def outline(tag, eleType, forces, chords):
        record = records["ElementDataArray"][tag]
        nI, nJ = (
            records["NodeDataArray"][record["NodeI"]],
            records["NodeDataArray"][record["NodeJ"]],
        )
        XI, YI, XJ, YJ = nI["Xcoord"], nI["Ycoord"], nJ["Xcoord"], nJ["Ycoord"]
        chords.append(((XI, YI), (XJ, YJ)))
        if len(forces) != 6 or eleType in ref.ZERO_LENGTH:
            return None
        beam = record["StructuralElement"] == "Beam"
        vI, vJ = forces[items[0]], forces[items[1]]
        ends = (XI, YI + vI, XJ, YJ - vJ) if beam else (XI - vI, YI, XJ + vJ, YJ)
        return beam, [XI, ends[0], ends[2], XJ, XI], [YI, ends[1], ends[3], YJ, YI], vI, -vJ

    return batched_diagram(
        prefix, title, outline, {True: (fills[0], "||"), False: (fills[1], "--")}
    )


def batched_response():
    """Curvatures about z at every section: two line collections, one line of crosses, one
    collection of circles in data units, a colour bar of the same scale, the largest value."""

    def build():
        tags = ops.getNodeTags()
        coords = {t: ops.nodeCoord(t) for t in tags}
        moved = {t: [c + d for c, d in zip(coords[t], ops.nodeDisp(t))] for t in tags}
        fig = plt.figure(
            ref.figure_name("Curvature_"), figsize=(5, 4), dpi=200, facecolor="w", edgecolor="k"
        )
        ax = fig.add_subplot(1, 1, 1)
        grey, blue, places = [], [], []
        for tag in ops.getEleTags():
            i, j = ops.eleNodes(tag)
            grey.append((coords[i], coords[j]))
            (xI, yI), (xJ, yJ) = moved[i], moved[j]
            L = math.dist(coords[i], coords[j])
            ex, ey = (xJ - xI) / L, (yJ - yI) / L
            for n in range(1, len(ops.eleResponse(tag, "sectionTags")) + 1):
                loc = ops.sectionLocation(tag, n)
                value = abs(ops.eleResponse(tag, "section", n, "deformation")[1])
                places.append((xI, yI, ex, ey, loc, (loc / L < 0.1) - (loc / L > 0.9), value))
            blue.append(((xI, yI), (xJ, yJ)))
        ax.add_collection(LineCollection(grey, colors="grey", linewidths=0.5, zorder=1))
        ax.add_collection(LineCollection(blue, colors="blue", linewidths=1, zorder=2))
        p = np.array(places)
        values = p[:, 6]
        largest = values.max()
        radius = values * (10 / largest)
        along = p[:, 4] + p[:, 5] * radius
        ax.add_line(
            Line2D(
                p[:, 0] + p[:, 4] * p[:, 2],
                p[:, 1] + p[:, 4] * p[:, 3],
                color="k",
                linestyle="None",
                marker="x",
                markersize=0.75,
            )
        )
        colours = plt.cm.jet(values / largest)
        ax.add_collection(
            EllipseCollection(
                2 * radius,
                2 * radius,
                0,
                units="xy",
                offsets=np.column_stack([p[:, 0] + along * p[:, 2], p[:, 1] + along * p[:, 3]]),
                offset_transform=ax.transData,
                facecolors=colours,
                edgecolors=colours,
                linewidths=0.5,
                zorder=7,
            )
        )
        bar = plt.colorbar(
            ScalarMappable(Normalize(0, largest), "jet"), ax=ax, aspect=50, orientation="horizontal"
        )
        bar.set_label("Element Curvature Mz", fontsize=6)
        bar.ax.tick_params(labelsize=4)
        ax.text(
            0.1,
            -0.1,
            f"MaxAbs: {rv.round_to_N(largest, 4)}",
            fontsize=4,
            verticalalignment="top",
            horizontalalignment="left",
            c="navy",
            zorder=3,
        )
        ax.autoscale_view()
        ax.axis("equal")
        ax.axis("off")
        ax.set_title("", fontsize=8)
        return fig

    return build


# ---- the views ----------------------------------------------------------------------------------


SHARED = "same-artist baseline, shared clip box"
PER_ARTIST = "same-artist baseline, clip box per artist"
# The targets of the module against the shared-clip baseline (medians of module / baseline): the
# model view with labels spends about 90 % of both in the same text layout and rendering.
TARGETS = {"build": 0.95, "build + render + collect": 1.00}
LABELLED_MODEL_TARGETS = {"build": 1.00, "build + render + collect": 1.00}


def views(which, size, records, loads):
    """(title, contenders, targets) of each view asked for: the module, the two same-artist
    baselines, then the peers (information only)."""
    out = []
    peers = harness.PEERS

    def add(title, module, reference, batched=None, peer=None, targets=TARGETS):
        """`reference(maker)` builds the view's reference drawing through that maker."""
        contenders = {
            module[0]: module[1],
            SHARED: lambda: reference(SharedClipMaker),
            PER_ARTIST: lambda: reference(ConstructorMaker),
        }
        if peers and batched:
            contenders["batched baseline (not the same artists)"] = batched
        if peers and opsvis and peer:
            contenders[peer[0]] = opsvis_figure(peer[1])
        out.append((title, contenders, targets))

    if "model" in which:
        for labels in (True, False):
            switch = "All" if labels else False
            module = f"DrawModel (labels {'on' if labels else 'off'})"
            add(
                module,
                (module, lambda s=switch: rv.DrawModel(showFig=False, AnnotateSwitch=s)[0]),
                lambda maker, s=switch: ref.DrawModel(maker, showFig=False, AnnotateSwitch=s)[0],
                batched_model(labels),
                (
                    "opsvis plot_model (other artists)",
                    lambda n=int(labels): opsvis.plot_model(
                        node_labels=n,
                        element_labels=n,
                        local_axes=False,
                        node_supports=False,
                        gauss_points=False,
                    ),
                ),
                LABELLED_MODEL_TARGETS if labels else TARGETS,
            )
    if "deformed" in which:
        add(
            "drawDeformedShape",
            (
                f"drawDeformedShape ({AMP}x)",
                current(lambda: rv.drawDeformedShape(AMP, showFig=False)),
            ),
            lambda maker: current(lambda: ref.drawDeformedShape(maker, AMP, showFig=False))(),
            batched_deformed(),
            (
                "opsvis plot_defo (other artists)",
                lambda: opsvis.plot_defo(sfac=AMP, interpFlag=0, node_supports=False),
            ),
        )
    small = size <= OPSVIS_DIAGRAMS_UP_TO
    if "bmd" in which:
        add(
            "drawBMD",
            ("drawBMD (beam loads)", quiet(lambda: rv.drawBMD(ElementDataArray=loads))),
            lambda maker: quiet(lambda: ref.drawBMD(maker, ElementDataArray=loads))(),
            batched_bmd(loads),
            (
                "opsvis section_force_diagram_2d M (other)",
                lambda: opsvis.section_force_diagram_2d("M", 0.01),
            )
            if small
            else None,
        )
    if "afd" in which:
        add(
            "drawAFD",
            ("drawAFD (frame records)", current(lambda: rv.drawAFD(showFig=False, **records))),
            lambda maker: current(lambda: ref.drawAFD(maker, showFig=False, **records))(),
            batched_end_forces(records, (0, 3), "Axial-Force_", "Axial-Force ", ("c", "yellow")),
            (
                "opsvis section_force_diagram_2d N (other)",
                lambda: opsvis.section_force_diagram_2d("N", 0.01),
            )
            if small
            else None,
        )
    if "sfd" in which:
        add(
            "drawSFD",
            ("drawSFD (frame records)", current(lambda: rv.drawSFD(showFig=False, **records))),
            lambda maker: current(lambda: ref.drawSFD(maker, showFig=False, **records))(),
            batched_end_forces(records, (1, 4), "Shear-Force_", "Shear-Force ", ("g", "m")),
        )
    if "curvatures" in which:
        add(
            "DrawCurvatures",
            ("DrawCurvatures", current(lambda: rv.DrawCurvatures(showFig=False))),
            lambda maker: current(lambda: ref.DrawCurvatures(maker, showFig=False))(),
            batched_response(),
        )
    return out


def run(title, contenders, targets, view, size):
    module = next(iter(contenders))
    ratios = harness.compare(title, contenders, check=same_drawing(module, SHARED, PER_ARTIST))
    if ratios:
        harness.targets(ratios, SHARED, targets)
    harness.print_costs(
        contenders, [module, SHARED, PER_ARTIST], title, [view], {"BENCH_SIZES": str(size)}
    )


ORDER = ("model", "deformed", "bmd", "afd", "sfd", "curvatures")


def main():
    which = [v for v in ORDER if v in (set(sys.argv[1:]) or set(ORDER))]
    sizes = [int(s) for s in os.environ.get("BENCH_SIZES", "1000,10000").split(",")]
    print(
        "opsvis:",
        "installed (its views draw other artists: information only)" if opsvis else "not installed",
    )
    for size in sizes:
        stories, bays = SIZES[size]
        plain = [v for v in which if v != "curvatures"]
        if plain:
            records, loads = frame(stories, bays)
            shape = (
                f"2-D frame, {stories} stories x {bays} bays, {len(ops.getEleTags()):,} elements"
            )
            for key in plain:
                for view, contenders, targets in views({key}, size, records, loads):
                    run(f"{view}: {shape}", contenders, targets, key, size)
            if (
                harness.PEERS
                and opsvis
                and size > OPSVIS_DIAGRAMS_UP_TO
                and {"bmd", "afd"} & set(which)
            ):
                print(
                    "  (opsvis's section-force diagrams run up "
                    f"to {OPSVIS_DIAGRAMS_UP_TO:,} elements only: minutes a build)"
                )
        if "curvatures" in which:
            frame(stories, bays, force_based=True)
            shape = (
                f"2-D force-based frame, {stories} "
                f"x {bays}, {len(ops.getEleTags()):,} elements x 3 sections"
            )
            for view, contenders, targets in views({"curvatures"}, size, None, None):
                run(f"{view}: {shape}", contenders, targets, "curvatures", size)
            print("  (no peer view in opsvis)")
    ops.wipe()


if __name__ == "__main__":
    sys.exit(main())
