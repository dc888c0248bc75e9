"""Drawing board speed: DrawThis("All", ...) and SavePlotFigures on a 10-story, 5-bay and a
30-story, 10-bay frame, with seconds per view (drawing and saving) and the artists each view holds.

    MPLBACKEND=Agg python bench/draw_board.py
"""
import contextlib
import gc
import io
import os
import sys
import tempfile
import time
import warnings

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import RirevaziroVa as rv  # noqa: E402

warnings.filterwarnings("ignore", message="The pixel maker")

VIEWS = ["Model", "NodeTags", "ElementTags", "ElementSections", "Loads", "DeformedShape", "BMD", "SFD", "AFD"]
FIG_KEYS = ["figModel", "figNodeTags", "figElementTags", "figElementSections", "figLoads", "figDefo", "figBMD", "figSFD", "figAFD"]
FILES = ["Model.png", "NodeTags.png", "ElementTags.png", "ElementSections.png", "Loads.png", "DeformedShape.png",
         "BendingMomentDiagram.png", "ShearForceDiagram.png", "AxialForceDiagram.png"]


def frame(stories, bays):
    md = {"StoryHeights": [144.0] * stories, "BayWidths": [288.0] * bays,
          "SectionLibrary": {"C": {"A": 30.0, "E": 29000.0, "Iz": 2000.0}, "B": {"A": 20.0, "E": 29000.0, "Iz": 3000.0},
                             "D": {"A": 8.0, "E": 29000.0, "Iz": 50.0}},
          "ColumnSectionStoryArray": {s: ["C"] * (bays + 1) for s in range(1, stories + 1)},
          "BeamSectionFloorArray": {f: ["B"] * bays for f in range(1, stories + 1)},
          "BeamMomentRelease": {f: ["NodeIJ"] + [0] * (bays - 1) for f in range(1, stories + 1)},
          "RightUpDiagonalSectionStoryArray": {s: ["D"] + [0] * (bays - 1) for s in range(1, stories + 1)},
          "DistributedGravityLoad": {f: [0.1] * bays for f in range(1, stories + 1)},
          "NodalLoad": {(f, 0, "FX"): 2.0 * f for f in range(1, stories + 1)}}
    md["NodalLoad"][(stories, bays, "MZ")] = 100.0
    rv.buildModelData(md)
    with contextlib.redirect_stdout(io.StringIO()):
        results = rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md)
    return md, results


def artists(ax):
    return {"lines": len(ax.get_lines()), "patches": len(ax.patches), "collections": len(ax.collections),
            "texts": len(ax.texts)}


def run(stories, bays):
    md, results = frame(stories, bays)
    print(f"\n{stories}-story, {bays}-bay frame: {len(md['NodeDataArray'])} nodes, {len(md['ElementDataArray'])} elements")
    quiet = contextlib.redirect_stdout(io.StringIO())

    with quiet:
        t0 = time.perf_counter()
        board = rv.DrawThis("All", md, {}, results)
        t_all = time.perf_counter() - t0

    # One view per call, to split the walk time by view.
    per_view = {}
    for view in VIEWS:
        gc.collect()
        with contextlib.redirect_stdout(io.StringIO()):
            t0 = time.perf_counter()
            single = rv.DrawThis([view], md, {}, results)
            per_view[view] = time.perf_counter() - t0
        plt.close(single[FIG_KEYS[VIEWS.index(view)]])

    with tempfile.TemporaryDirectory() as tmp:
        cwd = os.getcwd()
        os.chdir(tmp)
        try:
            t0 = time.perf_counter()
            rv.SavePlotFigures(board)
            t_save = time.perf_counter() - t0
            per_save = {}
            for key, name in zip(FIG_KEYS, FILES):
                t0 = time.perf_counter()
                board[key].savefig(name, bbox_inches="tight")
                per_save[key] = time.perf_counter() - t0
        finally:
            os.chdir(cwd)

    print(f"{'view':16s} {'draw s':>8s} {'save s':>8s}  artists")
    for view, key in zip(VIEWS, FIG_KEYS):
        counts = artists(board[key].axes[0])
        print(f"{view:16s} {per_view[view]:8.3f} {per_save[key]:8.3f}  " + ", ".join(f"{n} {k}" for k, n in counts.items()))
    print(f"DrawThis('All') {t_all:.3f} s   SavePlotFigures {t_save:.3f} s")
    plt.close("all")


if __name__ == "__main__":
    sizes = [(10, 5), (30, 10)]
    if len(sys.argv) > 1:
        sizes = [tuple(int(v) for v in arg.split("x")) for arg in sys.argv[1:]]
    for stories, bays in sizes:
        run(stories, bays)
