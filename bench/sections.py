"""Fiber-section drawing: drawFiberSection on three maps of about 2,000 fibers, against the floor:
a plain matplotlib script that makes the same artists with the same calls, from coordinates
computed before the timing starts.
  (a) patches: a 44 x 44 core with its covers, 4 straight layers of 10 bars, a section record
  (b) 2,000 single fibers of non-zero area and 50 recorder fibers (one artist each)
  (c) 20 circular layers of 100 bars (two artists each)
The creation of the artists is timed; then a full collection of the cyclic garbage collector
(the module pauses the collector while it makes artists, so it leaves that work for later: the
ratio "with collection" counts it) and the render (fig.canvas.draw()) are timed apart and printed
too. Target: within 1.2x of the floor.

Run: MPLBACKEND=Agg python bench/sections.py
"""
import gc
import math
import statistics
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.patches import Circle  # noqa: E402

import RirevaziroVa as rv  # noqa: E402

RUNS = 5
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

def colour(tag):
    return COLOURS[tag]


def plan(commands):
    """What the floor draws for a map, in drawing order: ("fill", z, y, colour), ("line", z, y,
    colour, width), ("bar", z, y, r, colour), ("fiber", z, y, r, colour), ("cross", z, y)."""
    steps = []
    for rec in commands.values():
        if rec[0] == "patch":
            _, _, mat, nIJ, nJK, *c = rec
            y, z = c[0::2], c[1::2]
            steps.append(("fill", z, y, colour(mat)))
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
                steps.append(("bar", z, y, r, colour(rec[2])))
        elif rec[0] == "fiber":
            if rec[3] != 0:
                steps.append(("fiber", rec[2], rec[1], math.sqrt(rec[3] / math.pi), colour(rec[4])))
            else:
                steps.append(("cross", rec[2], rec[1]))
    return steps


def floor(steps, name):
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


# ---- timing -----------------------------------------------------------------------------------

def once(make):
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


def timed(*makers):
    """Median (make, collect, render) times of each maker over RUNS after one warm-up; the makers
    take turns in every run, so a busy machine weighs on them alike."""
    times = [[] for _ in makers]
    for run in range(RUNS + 1):
        for k, make in enumerate(makers):
            t = once(make)
            if run:
                times[k].append(t)
    return [tuple(statistics.median(t[i] for t in series) for i in range(3)) for series in times]


def drawing_benchmarks():
    for label, commands in (("draw_patches_core44", patch_map()), ("draw_fibers_2000", fiber_map()),
                            ("draw_rings_20x100", ring_map())):
        steps = plan(commands)
        (module, module_gc, module_render), (base, base_gc, base_render) = timed(
            lambda: rv.drawFiberSection(commands, "Bench", showFig=False)[0], lambda: floor(steps, "Bench"))
        print(f"{label}: module {module:.3f} s  floor {base:.3f} s  ratio {module / base:.2f}   "
              f"with collection: {module + module_gc:.3f} s / {base + base_gc:.3f} s  ratio {(module + module_gc) / (base + base_gc):.2f}   "
              f"render: module {module_render:.3f} s  floor {base_render:.3f} s")


if __name__ == "__main__":
    drawing_benchmarks()
