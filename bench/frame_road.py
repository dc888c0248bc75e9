"""Frame road timing, run by hand: RunStaticElasticFrameAnalysisInOpenSeesPy on regular frames of
110, 630 and 19,701 elements (10 x 5, 30 x 10 and 99 x 99 stories x bays, every beam loaded, a
lateral force per floor), side by side with a plain Python script that issues the same OpenSees
commands, reads the same results and builds the same result and record tables (the baseline).

How it times (bench/harness.py): CPU time of each contender's run, and of the run + gc.collect();
every run with the collector paused alike; contenders interleaved round by round, one warm-up round
not counted, BENCH_SAMPLES rounds (7 unless set); the table gives median seconds and the median
[min] of the per-round ratios module / contender. Before timing, the module's record and tables are
checked equal to the baseline's: the raw output, and every table by DataFrame.equals.

Contenders:
  module        rv.RunStaticElasticFrameAnalysisInOpenSeesPy(ModelData), its printed line dropped
  plain script  the same commands and reads; the result, limit and record tables made with
                DataFrame.from_dict(...).transpose(), as the tool's tables are described
  plain script, record tables row by row (information, left out with BENCH_PEERS=0): the same, with
                the three record tables built from one list per record (DataFrame(rows,
                dtype=object)), the quicker way to the same tables in Python
buildModelData, which completes the description first, is timed once on its own (best of the
rounds), for information.

    MPLBACKEND=Agg .venv/bin/python bench/frame_road.py [110] [630] [19701]

(all three when none is named) on the module that `make build` installed into .venv; `make bench`
runs it with the other benchmarks.
"""

import contextlib
import io
import math
import os
import sys
import time

import openseespy.opensees as ops
import pandas as pd

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import RirevaziroVa as rv  # noqa: E402

FORCE_COLUMNS = ["Px_NodeI", "Vy_NodeI", "Mz_NodeI", "Px_NodeJ", "Vy_NodeJ", "Mz_NodeJ"]
DISP_COLUMNS = ["dispX", "dispY", "rotZ"]
SIZES = {110: (10, 5), 630: (30, 10), 19701: (99, 99)}  # elements: (stories, bays)
RECORD_TABLES = {
    "NodeDataTable": "NodeDataArray",
    "SectionDataTable": "SectionLibrary",
    "ElementDataTable": "ElementDataArray",
}


def frame(stories, bays):
    return {
        "StoryHeights": [12.0] * stories,
        "BayWidths": [24.0] * bays,
        "ColumnSectionStoryArray": {s: ["C"] * (bays + 1) for s in range(1, stories + 1)},
        "BeamSectionFloorArray": {f: ["B"] * bays for f in range(1, stories + 1)},
        "DistributedGravityLoad": {f: [0.1] * bays for f in range(1, stories + 1)},
        "NodalLoad": {(f, 0, "FX"): 1.0 for f in range(1, stories + 1)},
        "SectionLibrary": {
            "C": {"A": 50.0, "E": 29000.0, "Iz": 2000.0},
            "B": {"A": 30.0, "E": 29000.0, "Iz": 3000.0},
        },
    }


def limits(table, holder):
    a = table.abs()
    return {
        "Maximum_Value": table.max(),
        "Maximum_" + holder: table.idxmax(),
        "Minimum_Value": table.min(),
        "Minimum_" + holder: table.idxmin(),
        "MaximumAbsolute_Value": a.max(),
        "MaximumAbsolute_" + holder: a.idxmax(),
    }


def transposed(records):
    return pd.DataFrame.from_dict(records).transpose()


def row_by_row(records):
    """The same table as transposed(records) for the frame tool's records, one list per record."""
    columns = list(dict.fromkeys(key for record in records.values() for key in record))
    rows = [[record.get(key, math.nan) for key in columns] for record in records.values()]
    return pd.DataFrame(rows, index=list(records), columns=columns, dtype=object)


def baseline_script(md, record_table=transposed):
    """The same commands, results and tables, written plainly in Python."""
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    nodes, elements, sections = md["NodeDataArray"], md["ElementDataArray"], md["SectionLibrary"]
    for label, section in sections.items():
        section["SectionLabel"] = label
    for tag, n in nodes.items():
        ops.node(tag, n["Xcoord"], n["Ycoord"])
    pos = {"dx": 0, "dy": 1, "rz": 2}
    for tag, n in nodes.items():
        if "NodeFixity" in n:
            fix = [0, 0, 0]
            for label, value in n["NodeFixity"].items():
                fix[pos[label.lower()]] = value
            ops.fix(tag, *fix)
    for tag, e in elements.items():
        ops.geomTransf("Linear", tag)
        s = sections[e["SectionLabel"]]
        ni, nj = nodes[e["NodeI"]], nodes[e["NodeJ"]]
        e["ElementLength"] = (
            (ni["Xcoord"] - nj["Xcoord"]) ** 2 + (ni["Ycoord"] - nj["Ycoord"]) ** 2
        ) ** 0.5
        ops.element("elasticBeamColumn", tag, e["NodeI"], e["NodeJ"], s["A"], s["E"], s["Iz"], tag)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    for tag, e in elements.items():
        if "DistributedGravityLoad" in e:
            ops.eleLoad("-ele", tag, "-type", "-beamUniform", -1.0 * e["DistributedGravityLoad"])
    ops.timeSeries("Linear", 2)
    ops.pattern("Plain", 2, 2)
    lpos = {"FX": 0, "Fx": 0, "FY": 1, "Fy": 1, "MZ": 2, "Mz": 2}
    for tag, n in nodes.items():
        if "NodalLoad" in n:
            load = [0, 0, 0]
            for label, value in n["NodalLoad"].items():
                load[lpos[label]] += value
            ops.load(tag, *load)
    ops.wipeAnalysis()
    ops.constraints("Plain")
    ops.numberer("RCM")
    ops.system("UmfPack")
    ops.test("NormUnbalance", 1e-08, 6)
    ops.algorithm("Newton")
    ops.integrator("LoadControl", 0.1)
    ops.analysis("Static")
    ok = ops.analyze(10)
    print("ANALYSIS COMPLETE!!" if ok == 0 else "PROBLEM!!!! ANALYSIS DID NOT CONVERGE!")
    out = {"ElementForces": {}, "NodalDisplacements": {}}
    for tag in nodes:
        out["NodalDisplacements"][tag] = ops.nodeDisp(tag)
    for tag in elements:
        out["ElementForces"][tag] = ops.eleResponse(tag, "localForce")
    ft = transposed(out["ElementForces"])
    dt = transposed(out["NodalDisplacements"])
    ft.columns, dt.columns = FORCE_COLUMNS, DISP_COLUMNS
    fl, dl = limits(ft, "Element"), limits(dt, "Node")
    tables = {
        "ElementForcesTable": ft,
        "NodalDisplacementTable": dt,
        "ElementForceLimitsTable": transposed(fl),
        "NodalDisplacementLimitsTable": transposed(dl),
    }
    tables.update({name: record_table(md[key]) for name, key in RECORD_TABLES.items()})
    ops.wipe()
    return {"ok": ok, "AnalysisOutput": out, "tables": tables}


def quiet(run):
    def build():
        with contextlib.redirect_stdout(io.StringIO()):
            return run()

    return build


def check(md):
    def same(results):
        module, baseline, *others = results.values()
        assert (
            module["ok"] == baseline["ok"] == 0
            and module["AnalysisOutput"] == baseline["AnalysisOutput"]
        )
        made = {
            name: module[name]
            for name in (
                "ElementForcesTable",
                "NodalDisplacementTable",
                "ElementForceLimitsTable",
                "NodalDisplacementLimitsTable",
            )
        }
        made.update({name: getattr(rv, name) for name in RECORD_TABLES})
        for other in [baseline, *others]:
            for name, table in other["tables"].items():
                assert made[name].equals(table), name
        print("  checked: the module's output and its seven tables equal the plain script's")

    return same


def run(elements):
    stories, bays = SIZES[elements]
    md = frame(stories, bays)
    builds = []
    for _ in range(3):
        t = time.process_time()
        rv.buildModelData(md)
        builds.append(time.process_time() - t)
    assert len(md["ElementDataArray"]) == elements
    contenders = {
        "RunStaticElasticFrameAnalysisInOpenSeesPy": quiet(
            lambda: rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md)
        ),
        "plain script": quiet(lambda: baseline_script(md)),
    }
    if harness.PEERS:
        contenders["plain script, record tables row by row"] = quiet(
            lambda: baseline_script(md, row_by_row)
        )
    nodes = len(md["NodeDataArray"])
    harness.compare(
        f"Frame road: {stories} stories x {bays} bays, {nodes:,} nodes, {elements:,} elements",
        contenders,
        check=check(md),
        render=False,
    )
    print(f"  buildModelData alone: {min(builds) * 1e3:.1f} ms CPU (best of {len(builds)})")


if __name__ == "__main__":
    for arg in sys.argv[1:] or [str(n) for n in SIZES]:
        run(int(arg))
