"""Frame road timing, run by hand: buildModelData and RunStaticElasticFrameAnalysisInOpenSeesPy on a
30-story 10-bay frame and a 99 x 99 frame, side by side with a plain Python script that issues the same
OpenSees commands, reads the same results and builds the same tables (the floor).

    .venv/bin/python bench/frame_road.py [repeats]    (best of `repeats` runs, 3 unless given)

on the module that `make build` installed into .venv; `make bench` runs it with the other benchmarks.
"""
import contextlib
import io
import sys
import time

import openseespy.opensees as ops
import pandas as pd

import RirevaziroVa as rv

FORCE_COLUMNS = ["Px_NodeI", "Vy_NodeI", "Mz_NodeI", "Px_NodeJ", "Vy_NodeJ", "Mz_NodeJ"]
DISP_COLUMNS = ["dispX", "dispY", "rotZ"]


def frame(stories, bays):
    return {
        "StoryHeights": [12.0] * stories,
        "BayWidths": [24.0] * bays,
        "ColumnSectionStoryArray": {s: ["C"] * (bays + 1) for s in range(1, stories + 1)},
        "BeamSectionFloorArray": {f: ["B"] * bays for f in range(1, stories + 1)},
        "DistributedGravityLoad": {f: [0.1] * bays for f in range(1, stories + 1)},
        "NodalLoad": {(f, 0, "FX"): 1.0 for f in range(1, stories + 1)},
        "SectionLibrary": {"C": {"A": 50.0, "E": 29000.0, "Iz": 2000.0}, "B": {"A": 30.0, "E": 29000.0, "Iz": 3000.0}},
    }


def limits(table, holder):
    a = table.abs()
    return {"Maximum_Value": table.max(), "Maximum_" + holder: table.idxmax(), "Minimum_Value": table.min(),
            "Minimum_" + holder: table.idxmin(), "MaximumAbsolute_Value": a.max(), "MaximumAbsolute_" + holder: a.idxmax()}


def floor_script(md):
    """The same commands, results and tables, written plainly in Python."""
    timing = {}
    t0 = time.perf_counter()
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
        e["ElementLength"] = ((ni["Xcoord"] - nj["Xcoord"]) ** 2 + (ni["Ycoord"] - nj["Ycoord"]) ** 2) ** 0.5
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
    t1 = time.perf_counter()
    ok = ops.analyze(10)
    t2 = time.perf_counter()
    print("ANALYSIS COMPLETE!!" if ok == 0 else "PROBLEM!!!! ANALYSIS DID NOT CONVERGE!")
    out = {"ElementForces": {}, "NodalDisplacements": {}}
    for tag in nodes:
        out["NodalDisplacements"][tag] = ops.nodeDisp(tag)
    for tag in elements:
        out["ElementForces"][tag] = ops.eleResponse(tag, "localForce")
    t3 = time.perf_counter()
    ft = pd.DataFrame.from_dict(out["ElementForces"]).transpose()
    dt = pd.DataFrame.from_dict(out["NodalDisplacements"]).transpose()
    ft.columns, dt.columns = FORCE_COLUMNS, DISP_COLUMNS
    fl, dl = limits(ft, "Element"), limits(dt, "Node")
    tables = [pd.DataFrame.from_dict(x).transpose() for x in (fl, dl, nodes, sections, elements)]
    ops.wipe()
    t4 = time.perf_counter()
    timing.update(build=t1 - t0, analyze=t2 - t1, read=t3 - t2, tables=t4 - t3)
    return {"ok": ok, "AnalysisOutput": out, "tables": tables}, timing


def best(fn, repeats):
    times = []
    for _ in range(repeats):
        with contextlib.redirect_stdout(io.StringIO()):
            t = time.perf_counter()
            result = fn()
            times.append(time.perf_counter() - t)
    return min(times), result


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    for stories, bays in ((30, 10), (99, 99)):
        md = frame(stories, bays)
        t_build, _ = best(lambda: rv.buildModelData(md), repeats)
        t_module, rec = best(lambda: rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md), repeats)
        t_floor, (floor_rec, _) = best(lambda: floor_script(md), repeats)
        with contextlib.redirect_stdout(io.StringIO()):
            _, parts = floor_script(md)
        assert rec["AnalysisOutput"] == floor_rec["AnalysisOutput"]
        n_nodes, n_eles = len(md["NodeDataArray"]), len(md["ElementDataArray"])
        print(f"{stories} stories x {bays} bays: {n_nodes} nodes, {n_eles} elements (best of {repeats})")
        print(f"  buildModelData                              {t_build * 1e3:9.1f} ms")
        print(f"  RunStaticElasticFrameAnalysisInOpenSeesPy   {t_module * 1e3:9.1f} ms")
        print(f"  plain Python floor                          {t_floor * 1e3:9.1f} ms   "
              + ", ".join(f"{k} {v * 1e3:.1f}" for k, v in parts.items()))
        print(f"  ratio module / floor                        {t_module / t_floor:9.3f}")


if __name__ == "__main__":
    main()
