"""getAllNodeDisp and getAllElementForces on a model of 10,000 nodes and 20,000 elements, against
the baseline: a plain Python loop that makes the same OpenSees queries and keeps their answers by
tag.
For scale, also a plain Python function that builds the same end-force record.
getAllElementForces first asks every element's nodes, to refuse a model whose element lost a node
(OpenSees' force queries end the process there), which the plain loop does not: its second baseline
makes the same check.
Target: within 1.1x of the baseline; getAllElementForces within 1.1x of the baseline with the check.

Run: python bench/queries.py
"""

import time

import openseespy.opensees as ops

import RirevaziroVa as rv

SIDE = 100  # nodes per grid line: SIDE**2 nodes


def build_model():
    """A 2-D grid of SIDE x SIDE nodes: horizontal and vertical elastic beams plus diagonals up to
    20,000 elements, analysed under one nodal load so the answers are not all zero."""
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    for i in range(SIDE):
        for j in range(SIDE):
            ops.node(i * SIDE + j + 1, float(j), float(i))
    for j in range(SIDE):
        ops.fix(j + 1, 1, 1, 1)
    ops.geomTransf("Linear", 1)
    tag = 0

    def beam(a, b):
        nonlocal tag
        tag += 1
        ops.element("elasticBeamColumn", tag, a, b, 10.0, 29000.0, 500.0, 1)

    for i in range(SIDE):
        for j in range(SIDE - 1):
            beam(i * SIDE + j + 1, i * SIDE + j + 2)
    for i in range(SIDE - 1):
        for j in range(SIDE):
            beam(i * SIDE + j + 1, (i + 1) * SIDE + j + 1)
    for j in range(20000 - tag):
        beam(j + 1, SIDE + j + 2)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(SIDE * SIDE, 1.0, 0.0, 0.0)
    ops.constraints("Plain")
    ops.numberer("RCM")
    ops.system("UmfPack")
    ops.test("NormDispIncr", 1e-8, 10)
    ops.algorithm("Linear")
    ops.integrator("LoadControl", 1.0)
    ops.analysis("Static")
    assert ops.analyze(1) == 0
    assert (len(ops.getNodeTags()), len(ops.getEleTags())) == (SIDE * SIDE, 20000)


def baseline_disp():
    out = {}
    for tag in ops.getNodeTags():
        out[tag] = ops.nodeDisp(tag)
    return out


def baseline_forces():
    out = {}
    for tag in ops.getEleTags():
        out[tag] = ops.eleResponse(tag, "localForce")
    return out


def baseline_forces_checked():
    nodes = set(ops.getNodeTags())
    tags = ops.getEleTags()
    for tag in tags:
        if not nodes.issuperset(ops.eleNodes(tag)):
            raise ValueError(tag)
    out = {}
    for tag in tags:
        out[tag] = ops.eleResponse(tag, "localForce")
    return out


def python_forces():
    out = {}
    for tag in ops.getEleTags():
        entry = out[tag] = {"P": {}, "Vy": {}, "Mz": {}}
        f = ops.eleResponse(tag, "localForce")
        n = len(f)
        if n <= 3:
            continue
        d = n // 2
        entry["P"] = {"NodeI": f[0], "NodeJ": f[d]}
        entry["Vy"] = {"NodeI": f[1], "NodeJ": f[1 + d]}
        if n == 6:
            entry["Mz"] = {"NodeI": f[2], "NodeJ": f[5]}
    return out


def best_of(calls, repeat=30):
    """Best time in ms of each call, interleaved, as a user meets it: the collector on (timeit would
    turn it off) and the result dropped only after the clock stops."""
    best = {name: float("inf") for name in calls}
    for _ in range(repeat):
        for name, call in calls.items():
            start = time.perf_counter()
            result = call()
            best[name] = min(best[name], time.perf_counter() - start)
            del result
    return {name: t * 1e3 for name, t in best.items()}


def main():
    build_model()
    assert rv.getAllNodeDisp() == baseline_disp()
    assert rv.getAllElementForces() == python_forces()
    d = best_of({"ours": rv.getAllNodeDisp, "baseline": baseline_disp})
    f = best_of(
        {
            "ours": rv.getAllElementForces,
            "baseline": baseline_forces,
            "checked": baseline_forces_checked,
            "python": python_forces,
        }
    )
    rows = [
        ("getAllNodeDisp", d["ours"], d["baseline"], None),
        ("getAllElementForces", f["ours"], f["baseline"], f["python"]),
        ("  against the check", f["ours"], f["checked"], None),
    ]
    print(f"{'function':22s} {'ours ms':>9s} {'baseline ms':>11s} {'ratio':>6s} {'python ms':>10s}")
    for name, ours, baseline, python in rows:
        extra = f"{python:10.2f}" if python is not None else ""
        print(f"{name:22s} {ours:9.2f} {baseline:11.2f} {ours / baseline:6.2f} {extra}")
    ops.wipe()


if __name__ == "__main__":
    main()
