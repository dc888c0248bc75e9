"""Drawing board speed: DrawThis("All", ...) on braced frames of 500 and 2,000 elements (every beam
loaded, moment releases, a brace per story, nodal forces and a moment), against its baselines.

How it times (bench/harness.py): CPU time, every build with the collector paused alike (the
collection it leaves is charged to it by the gc.collect() that follows); the contenders take turns
within each round (A B C A B C ...); one warm-up round is not counted; SAMPLES rounds
(BENCH_SAMPLES, default 7); each row gives the median, the minimum and the maximum of the
per-round ratios module / contender, for the build alone, the build + gc.collect(), the build +
rendering all nine figures (canvas.draw()) + gc.collect(), and the build + saving all nine as PNG
into a buffer (savefig) + gc.collect(). Every contender builds the whole board: the nine figures
of "All".

Contenders:
  module                rv.DrawThis("All", ModelData, {}, results)
  same-artist baseline, shared clip box
                        tests/reference_board.py's draw_this through SharedClipMaker: the very same
                        artists (checked figure by figure with assert_same_drawing before timing),
                        made by their constructors as a fast script makes them (one clip box per
                        axes, as the module shares it), the limits once per axes
  same-artist baseline, clip box per artist
                        the same through ConstructorMaker, each artist with its own clip box, as
                        set_clip_path makes it
  batched baseline      the same walk through bench/batching_maker.py: one collection per group of
                        like artists. The limit, NOT the same artists (checked by the axes limits
                        only); left out with BENCH_PEERS=0.
No peer package draws this board, so there is no opsvis column.

Then the objects each build leaves for the collector, the peak resident size of a child process
that builds and renders one board, and, as a separate figure, the seconds SavePlotFigures takes to
write the module's nine views.

    MPLBACKEND=Agg .venv/bin/python bench/draw_board.py [500] [2000]    (both when none is named)
"""

import contextlib
import io
import os
import random
import sys
import tempfile
import time
import warnings

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "tests")]

import RirevaziroVa as rv  # noqa: E402
from artist_makers import ConstructorMaker, SharedClipMaker  # noqa: E402
from artist_signature import assert_same_drawing  # noqa: E402
from batching_maker import BatchMaker  # noqa: E402
from harness import PEERS, compare, print_costs  # noqa: E402
from reference_board import VIEWS, draw_this  # noqa: E402

warnings.filterwarnings("ignore", message="The pixel maker")

# elements: (stories, bays); a story holds 2 x bays + 2 members
SIZES = {500: (25, 9), 2000: (50, 19)}
SHARED = "same-artist baseline, shared clip box"
PER_ARTIST = "same-artist baseline, clip box per artist"
FIG_KEYS = [view[3] for view in VIEWS]


def frame(stories, bays):
    md = {
        "StoryHeights": [144.0] * stories,
        "BayWidths": [288.0] * bays,
        "SectionLibrary": {
            "C": {"A": 30.0, "E": 29000.0, "Iz": 2000.0},
            "B": {"A": 20.0, "E": 29000.0, "Iz": 3000.0},
            "D": {"A": 8.0, "E": 29000.0, "Iz": 50.0},
        },
        "ColumnSectionStoryArray": {s: ["C"] * (bays + 1) for s in range(1, stories + 1)},
        "BeamSectionFloorArray": {f: ["B"] * bays for f in range(1, stories + 1)},
        "BeamMomentRelease": {f: ["NodeIJ"] + [0] * (bays - 1) for f in range(1, stories + 1)},
        "RightUpDiagonalSectionStoryArray": {
            s: ["D"] + [0] * (bays - 1) for s in range(1, stories + 1)
        },
        "DistributedGravityLoad": {f: [0.1] * bays for f in range(1, stories + 1)},
        "NodalLoad": {(f, 0, "FX"): 2.0 * f for f in range(1, stories + 1)},
    }
    md["NodalLoad"][(stories, bays, "MZ")] = 100.0
    rv.buildModelData(md)
    with contextlib.redirect_stdout(io.StringIO()):
        results = rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md)
    return md, results


class Board:
    """The nine figures of one board, rendered together when the harness draws "its figure"."""

    def __init__(self, drawing):
        self.figures = {key: drawing[key] for key in FIG_KEYS}
        self.canvas = self

    def draw(self):
        for fig in self.figures.values():
            fig.canvas.draw()

    def savefig(self, fname, **kwargs):
        for fig in self.figures.values():
            fig.savefig(fname, **kwargs)


def contenders(md, results):
    def module():
        # it prints and displays the deformation scale
        with contextlib.redirect_stdout(io.StringIO()):
            return Board(rv.DrawThis("All", md, {}, results))

    def same_artist_baseline(maker):
        return lambda: Board(draw_this(maker, "All", md, {}, results))

    def batched_baseline():
        return Board(draw_this(BatchMaker, "All", md, {}, results))

    builds = {
        "module DrawThis('All')": module,
        SHARED: same_artist_baseline(SharedClipMaker),
        PER_ARTIST: same_artist_baseline(ConstructorMaker),
    }
    if PEERS:
        builds["batched baseline (collections; other artists)"] = batched_baseline
    return builds


def check(boards):
    """The baselines' nine figures hold the module's artists; the batched one's axes its limits."""
    module, shared, per_artist, *batched = boards.values()
    for key in FIG_KEYS:
        for baseline in (shared, per_artist):
            assert_same_drawing(module.figures[key], baseline.figures[key])
        for other in batched:
            a, b = module.figures[key].axes[0], other.figures[key].axes[0]
            assert np.allclose(a.dataLim.get_points(), b.dataLim.get_points()), (
                f"{key}: the batched baseline covers other limits"
            )
    print(
        "  checked: the same-artist baselines make the module's artists in all nine figures"
        + ("; the batched baseline its limits" if batched else "")
    )


def run(elements):
    stories, bays = SIZES[elements]
    md, results = frame(stories, bays)
    assert len(md["ElementDataArray"]) == elements
    builds = contenders(md, results)
    names = list(builds)
    draw = random.randint
    # the figures of every board named alike, so the check compares them whole
    random.randint = lambda a, b: 7
    try:
        title = (
            f"DrawThis('All'): {stories} stories x {bays} "
            f"bays, {elements} elements, {len(md['NodeDataArray'])} nodes"
        )
        compare(title, builds, check=check)
        print_costs(builds, names[:3], title, [str(elements)])
        board = builds[names[0]]()
    finally:
        random.randint = draw
    counts = {key: len(fig.axes[0].get_children()) for key, fig in board.figures.items()}
    print("  artists per view (module): " + ", ".join(f"{k[3:]} {n:,}" for k, n in counts.items()))
    with tempfile.TemporaryDirectory() as tmp:
        cwd = os.getcwd()
        os.chdir(tmp)
        try:
            t0 = time.process_time()
            rv.SavePlotFigures(board.figures)
            print(f"  SavePlotFigures, the nine PNG files: {time.process_time() - t0:.2f} s CPU")
        finally:
            os.chdir(cwd)
    plt.close("all")


if __name__ == "__main__":
    for arg in sys.argv[1:] or [str(n) for n in SIZES]:
        run(int(arg))
