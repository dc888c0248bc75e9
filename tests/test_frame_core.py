"""Frame analysis tool, core: the frame description and its builder, the static elastic analysis
on the real OpenSees, result extraction from a live frame, output switches and table displays."""
import copy
import subprocess
import sys

import numpy as np
import pytest

# ---------------------------------------------------------------------------------------------
# Frames


def two_by_two(**extra):
    """Two stories (12, 10), two bays (20, 25), every column and floor beam present."""
    md = {
        "StoryHeights": [12, 10],
        "BayWidths": [20, 25],
        "ColumnSectionStoryArray": {1: ["C", "C", "C"], 2: ["C", "C", "C"]},
        "BeamSectionFloorArray": {1: ["B", "B"], 2: ["B", "B"]},
        "SectionLibrary": {
            "C": {"A": 20.0, "E": 29000.0, "Iz": 800.0},
            "B": {"A": 15.0, "E": 29000.0, "Iz": 1200.0},
            "D": {"A": 5.0, "E": 29000.0, "Iz": 10.0},
        },
    }
    md.update(extra)
    return md


E, A, I = 1000.0, 10.0, 20.0


def cantilever(H=10.0, P=2.0, loads=None, fixity=None):
    md = {
        "StoryHeights": [H],
        "BayWidths": [],
        "ColumnSectionStoryArray": {1: ["S"]},
        "NodalLoad": loads if loads is not None else {(1, 0, "FX"): P},
        "SectionLibrary": {"S": {"A": A, "E": E, "Iz": I}},
    }
    if fixity is not None:
        md["NodeFixity"] = fixity
    return md


def floor_beam(L=8.0, w=1.5, release=None, fixity=None):
    """One beam on floor 0, both ends fixed by the base defaults."""
    md = {
        "StoryHeights": [10.0],
        "BayWidths": [L],
        "BeamSectionFloorArray": {0: ["S"]},
        "DistributedGravityLoad": {0: [w]},
        "SectionLibrary": {"S": {"A": A, "E": E, "Iz": I}},
    }
    if release is not None:
        md["BeamMomentRelease"] = {0: [release]}
    if fixity is not None:
        md["NodeFixity"] = fixity
    return md


@pytest.fixture
def analyse(rv, capsys):
    """Builds and analyses a description; returns the record and the printed lines."""

    def run(md):
        rv.buildModelData(md)
        capsys.readouterr()
        rec = rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md)
        return rec, capsys.readouterr().out

    return run


# ---------------------------------------------------------------------------------------------
# buildModelData


def test_grid_counts_coordinates_and_key_order(rv):
    md = two_by_two(Dim=3)
    assert rv.buildModelData(md) is md
    assert list(md)[-15:] == [
        "NStory", "NFloor", "NBay", "NColumnLine", "XcoordList", "Xmax", "YcoordList", "Ymax",
        "DistributedGravityLoad_Max", "NodalLoad_Max", "NodalMoment_Max",
        "NodeDataArray", "NodeTagArray", "ElementDataArray", "EleTagArray",
    ]
    assert (md["Dim"], md["NStory"], md["NFloor"], md["NBay"], md["NColumnLine"]) == ("2D", 2, 3, 2, 3)
    assert md["XcoordList"] == [0.0, 20.0, 45.0] and type(md["XcoordList"][0]) is float
    assert (md["Xmax"], md["YcoordList"], md["Ymax"]) == (45.0, [0.0, 12.0, 22.0], 22.0)
    assert list(md["NodeTagArray"].values()) == [0, 1, 2, 100, 101, 102, 200, 201, 202]
    assert md["NodeTagArray"][(2, 1)] == 201
    assert list(md["NodeDataArray"]) == [0, 1, 2, 100, 101, 102, 200, 201, 202]
    assert md["NodeDataArray"][101] == {
        "NodeTag": 101, "Xcoord": 20.0, "Ycoord": 12.0, "NodeType": "Beam-Column Intersection",
        "Floor": 1, "ColumnLine": 1,
    }
    assert md["NodeDataArray"][2]["NodeFixity"] == {"dX": 1, "dY": 1, "rZ": 1}
    # Maxima with nothing to measure are the integer 0.
    for key in ("DistributedGravityLoad_Max", "NodalLoad_Max", "NodalMoment_Max"):
        assert md[key] == 0 and type(md[key]) is int
    assert "Dim" not in rv.buildModelData(two_by_two())


def test_element_records_tags_and_order(rv):
    md = two_by_two(
        BeamMomentRelease={1: [0, "NodeI"]},
        RightUpDiagonalSectionStoryArray={1: ["D", 0]},
        RightDownDiagonalSectionStoryArray={2: [0, "D"]},
    )
    rv.buildModelData(md)
    els = md["ElementDataArray"]
    assert list(els) == [10100, 10101, 10102, 10200, 10201, 10202, 20101, 20102, 20201, 20202, 30101, 40202]
    assert els[10201] == {
        "ElementTag": 10201, "StructuralElement": "Column", "Story": 2, "ColumnLine": 1,
        "Floor": -999, "Bay": -999, "NodeI": 101, "NodeJ": 201, "SectionLabel": "C",
    }
    assert list(els[20101].items()) == [
        ("ElementTag", 20101), ("StructuralElement", "Beam"), ("Floor", 1), ("Bay", 1), ("Story", -999),
        ("ColumnLine", -999), ("NodeI", 100), ("NodeJ", 101), ("SectionLabel", "B"), ("BeamMomentRelease", 0),
    ]
    assert els[20102]["BeamMomentRelease"] == "NodeI" and "BeamMomentRelease" not in els[20201]
    assert list(els[30101].items()) == [
        ("ElementTag", 30101), ("StructuralElement", "RightUpDiagonal"), ("Floor", 1), ("Bay", 1), ("Story", -999),
        ("ColumnLine", -999), ("NodeI", 0), ("NodeJ", 101), ("SectionLabel", "D"),
    ]
    assert (els[40202]["StructuralElement"], els[40202]["Floor"], els[40202]["NodeI"], els[40202]["NodeJ"]) == (
        "RightDownDiagonal", 2, 201, 102)
    assert list(md["EleTagArray"].items())[6:] == [
        (("Beam", 1, 1), 20101), (("Beam", 1, 2), 20102), (("Beam", 2, 1), 20201), (("Beam", 2, 2), 20202),
        (("RightUpDiagonal", 1, 1), 30101), (("RightDownDiagonal", 2, 2), 40202),
    ]


def test_fixities_and_nodal_loads(rv):
    md = two_by_two(
        NodeFixity={(0, 1, "rZ"): 0, (2, 0, "dX,dY"): 1, (2, 2, "dX, dY"): 1},
        NodalLoad={(1, 0, "FX"): 10.0, (1, 0, "FX,FY"): 5.0, (2, 2, "MZ"): -30.0, (2, 1, "Mz"): 2.0},
    )
    rv.buildModelData(md)
    nodes = md["NodeDataArray"]
    assert nodes[1]["NodeFixity"] == {"dX": 1, "dY": 1, "rZ": 0}
    assert nodes[200]["NodeFixity"] == {"dX": 1, "dY": 1}
    assert nodes[202]["NodeFixity"] == {"dX": 1, " dY": 1}  # stored as split, blank and all
    assert nodes[100]["NodalLoad"] == {"FX": 15.0, "FY": 5.0}
    assert list(nodes[202])[-2:] == ["NodeFixity", "NodalLoad"] and nodes[202]["NodalLoad"] == {"MZ": -30.0}
    assert (md["NodalLoad_Max"], md["NodalMoment_Max"]) == (10.0, 30.0)


def test_distributed_loads_and_warnings(rv, capsys):
    md = two_by_two(DistributedGravityLoad={1: [2.0, 0], 3: [1.0, -4.5], 2: [0, 0]})
    rv.buildModelData(md)
    assert capsys.readouterr().out == (
        "You have defined a distributed gravity load on Floor=3 Bay=1 of 1.0, where there is no beam!\n"
        "You have defined a distributed gravity load on Floor=3 Bay=2 of -4.5, where there is no beam!\n"
    )
    els = md["ElementDataArray"]
    assert (els[20101]["DistributedGravityLoad"], els[20102]["DistributedGravityLoad"]) == (2.0, 0)
    assert list(els[20201])[-1] == "DistributedGravityLoad"
    assert md["DistributedGravityLoad_Max"] == 4.5
    # A floor key far off the grid is a missing beam, not another member's tag (-99 -> 10101).
    md = two_by_two(DistributedGravityLoad={-99: [3.0, 0]})
    rv.buildModelData(md)
    assert capsys.readouterr().out == (
        "You have defined a distributed gravity load on Floor=-99 Bay=1 of 3.0, where there is no beam!\n")
    assert all("DistributedGravityLoad" not in e for e in md["ElementDataArray"].values())


def test_pruning_empty_frame_and_rebuild(rv):
    md = two_by_two(ColumnSectionStoryArray={1: [0, "C", "C"], 2: [0.0, "C", False]}, BeamSectionFloorArray={2: [0, "B"]},
                    NodeFixity={(1, 0, "dX"): 1})
    rv.buildModelData(md)
    assert list(md["NodeDataArray"]) == [1, 2, 101, 102, 201, 202]
    assert len(md["NodeTagArray"]) == 9
    derived = copy.deepcopy({k: md[k] for k in ("NodeDataArray", "ElementDataArray", "EleTagArray", "NodeTagArray")})
    rv.buildModelData(md)
    assert {k: md[k] for k in derived} == derived

    empty = {"StoryHeights": [3.0], "BayWidths": [4.0], "NodalLoad": {(1, 1, "FY"): 7.0}}
    rv.buildModelData(empty)
    assert empty["NodeDataArray"] == {} and empty["ElementDataArray"] == {} and len(empty["NodeTagArray"]) == 4
    assert empty["NodalLoad_Max"] == 7.0


@pytest.mark.parametrize("stories, bays, message", [
    (100, 1, "(got 100 stories)"),
    (1, 100, "(got 100 bays)"),
    (120, 101, "(got 120 stories and 101 bays)"),
])
def test_size_limit_leaves_description_unchanged(rv, stories, bays, message):
    md = {"Dim": "3D", "StoryHeights": [1.0] * stories, "BayWidths": [1.0] * bays}
    before = copy.deepcopy(md)
    with pytest.raises(ValueError, match=r"at most 99 stories and 99 bays " + message.replace("(", r"\(").replace(")", r"\)")):
        rv.buildModelData(md)
    assert md == before


def test_largest_frame_within_limit(rv):
    md = {"StoryHeights": [1.0] * 99, "BayWidths": [1.0] * 99, "ColumnSectionStoryArray": {s: ["C"] * 100 for s in range(1, 100)},
          "BeamSectionFloorArray": {f: ["B"] * 99 for f in range(1, 100)}}
    rv.buildModelData(md)
    assert len(md["ElementDataArray"]) == 99 * 100 + 99 * 99 and len(md["NodeDataArray"]) == 100 * 100
    assert md["ElementDataArray"][19999]["NodeJ"] == 9999


@pytest.mark.parametrize("table, key", [
    ("NodeFixity", (0, 3, "dX")),
    ("NodeFixity", (-1, 0, "dX")),
    ("NodalLoad", (3, 0, "FX")),
    ("NodalLoad", (1, 100, "FX")),  # 100 x 1 + 100 is the tag of node (2, 0)
    ("NodalLoad", (0.5, 50, "FX")),
])
def test_out_of_grid_keys(rv, table, key):
    md = two_by_two(**{table: {key: 1.0}})
    with pytest.raises(KeyError) as err:
        rv.buildModelData(md)
    assert err.value.args == (key,)


@pytest.mark.parametrize("change, error", [
    (lambda md: md.pop("StoryHeights"), KeyError),
    (lambda md: md.update(BayWidths=5), TypeError),
    (lambda md: md["ColumnSectionStoryArray"].update({1: ["C", "C"]}), IndexError),
    (lambda md: md.update(BeamMomentRelease={1: []}), IndexError),
    (lambda md: md.update(DistributedGravityLoad={1: [1.0]}), IndexError),
    (lambda md: md.update(NodalLoad={(1, 1, 7): 1.0}), AttributeError),
    (lambda md: md.update(NodeFixity={(1, 1): 1}), IndexError),
])
def test_bad_descriptions_raise(rv, change, error):
    md = two_by_two()
    change(md)
    with pytest.raises(error):
        rv.buildModelData(md)


# ---------------------------------------------------------------------------------------------
# RunStaticElasticFrameAnalysisInOpenSeesPy against closed forms


def forces(rec, tag):
    return rec["AnalysisOutput"]["ElementForces"][tag]


def test_cantilever_column(analyse):
    H, P = 10.0, 2.0
    rec, out = analyse(cantilever(H, P))
    assert out == "ANALYSIS COMPLETE!!\n" and rec["ok"] == 0
    assert rec["AnalysisOutput"]["NodalDisplacements"][100][0] == pytest.approx(P * H**3 / (3 * E * I), rel=1e-9)
    assert abs(forces(rec, 10100)[2]) == pytest.approx(P * H, rel=1e-9)
    assert abs(forces(rec, 10100)[5]) == pytest.approx(0.0, abs=1e-9)


L, W = 8.0, 1.5


@pytest.mark.parametrize("release, expected", [
    (0, (W * L**2 / 12, W * L**2 / 12, W * L / 2, W * L / 2)),
    ("None", (W * L**2 / 12, W * L**2 / 12, W * L / 2, W * L / 2)),
    ("NodeI", (0.0, W * L**2 / 8, 3 * W * L / 8, 5 * W * L / 8)),
    ("NodeJ", (W * L**2 / 8, 0.0, 5 * W * L / 8, 3 * W * L / 8)),
    ("NodeIJ", (0.0, 0.0, W * L / 2, W * L / 2)),
])
def test_floor_beam_end_forces(analyse, release, expected):
    rec, _ = analyse(floor_beam(L, W, release))
    f = forces(rec, 20001)
    got = (abs(f[2]), abs(f[5]), abs(f[1]), abs(f[4]))
    assert got == pytest.approx(expected, rel=1e-9, abs=1e-9)


def test_freed_beam_tip_deflects_down(analyse):
    rec, _ = analyse(floor_beam(L, W, fixity={(0, 1, "dX,dY,rZ"): 0}))
    assert rec["AnalysisOutput"]["NodalDisplacements"][1][1] == pytest.approx(-W * L**4 / (8 * E * I), rel=1e-9)


def test_case_differing_labels_combine(analyse):
    H = 10.0
    summed, _ = analyse(cantilever(H, loads={(1, 0, "FX"): 10.0, (1, 0, "Fx"): 5.0}))
    single, _ = analyse(cantilever(H, loads={(1, 0, "FX"): 15.0}))
    assert summed["AnalysisOutput"] == single["AnalysisOutput"]
    assert summed["AnalysisOutput"]["NodalDisplacements"][100][0] == pytest.approx(15.0 * H**3 / (3 * E * I), rel=1e-9)
    # 'dx' fixed then 'dX' free: either fixed means fixed.
    held, _ = analyse(cantilever(H, loads={(1, 0, "FX"): 10.0}, fixity={(1, 0, "dx"): 1, (1, 0, "dX"): 0}))
    assert held["AnalysisOutput"]["NodalDisplacements"][100][0] == 0.0


def direct_stiffness(md):
    """Independent linear 2-D frame solution: nodal displacements and local end forces by tag."""
    nodes = list(md["NodeDataArray"])
    index = {tag: i for i, tag in enumerate(nodes)}
    n = 3 * len(nodes)
    K, F = np.zeros((n, n)), np.zeros(n)
    members = []
    for tag, el in md["ElementDataArray"].items():
        ni, nj = md["NodeDataArray"][el["NodeI"]], md["NodeDataArray"][el["NodeJ"]]
        s = md["SectionLibrary"][el["SectionLabel"]]
        dx, dy = nj["Xcoord"] - ni["Xcoord"], nj["Ycoord"] - ni["Ycoord"]
        Le = np.hypot(dx, dy)
        c, sn = dx / Le, dy / Le
        EA, EI = s["E"] * s["A"] / Le, s["E"] * s["Iz"]
        k = np.array([
            [EA, 0, 0, -EA, 0, 0],
            [0, 12 * EI / Le**3, 6 * EI / Le**2, 0, -12 * EI / Le**3, 6 * EI / Le**2],
            [0, 6 * EI / Le**2, 4 * EI / Le, 0, -6 * EI / Le**2, 2 * EI / Le],
            [-EA, 0, 0, EA, 0, 0],
            [0, -12 * EI / Le**3, -6 * EI / Le**2, 0, 12 * EI / Le**3, -6 * EI / Le**2],
            [0, 6 * EI / Le**2, 2 * EI / Le, 0, -6 * EI / Le**2, 4 * EI / Le],
        ])
        R = np.array([[c, sn, 0], [-sn, c, 0], [0, 0, 1]])
        T = np.kron(np.eye(2), R)
        w = el.get("DistributedGravityLoad", 0.0)
        fixed_end = np.array([0, w * Le / 2, w * Le**2 / 12, 0, w * Le / 2, -w * Le**2 / 12])
        dofs = [3 * index[el["NodeI"]] + d for d in range(3)] + [3 * index[el["NodeJ"]] + d for d in range(3)]
        K[np.ix_(dofs, dofs)] += T.T @ k @ T
        F[dofs] -= T.T @ fixed_end
        members.append((tag, dofs, k, T, fixed_end))
    for tag, node in md["NodeDataArray"].items():
        for label, value in node.get("NodalLoad", {}).items():
            F[3 * index[tag] + ("FX", "FY", "MZ").index(label.upper())] += value
    fixed = [3 * index[tag] + d for tag, node in md["NodeDataArray"].items()
             for d, label in enumerate(("dX", "dY", "rZ")) if node.get("NodeFixity", {}).get(label, 0)]
    free = [i for i in range(n) if i not in fixed]
    u = np.zeros(n)
    u[free] = np.linalg.solve(K[np.ix_(free, free)], F[free])
    disp = {tag: u[3 * index[tag]:3 * index[tag] + 3] for tag in nodes}
    end = {tag: k @ T @ u[dofs] + fixed_end for tag, dofs, k, T, fixed_end in members}
    return disp, end


@pytest.mark.parametrize("md", [
    two_by_two(StoryHeights=[12.0], ColumnSectionStoryArray={1: ["C", 0, "C"]}, BeamSectionFloorArray={1: ["B", "B"]},
               DistributedGravityLoad={1: [0.5, 0.25]}, NodalLoad={(1, 0, "FX"): 3.0}, BayWidths=[20.0, 25.0]),
    two_by_two(RightUpDiagonalSectionStoryArray={1: ["D", 0]}, RightDownDiagonalSectionStoryArray={2: [0, "D"]},
               DistributedGravityLoad={2: [0.4, 0.4]}, NodalLoad={(2, 0, "FX"): 4.0, (1, 2, "Mz"): -20.0},
               NodeFixity={(0, 1, "rZ"): 0}),
], ids=["portal", "braced"])
def test_frames_match_direct_stiffness(analyse, md):
    rec, _ = analyse(md)
    disp, end = direct_stiffness(md)
    for tag, d in disp.items():
        assert rec["AnalysisOutput"]["NodalDisplacements"][tag] == pytest.approx(d, rel=1e-7, abs=1e-12)
    for tag, f in end.items():
        assert forces(rec, tag) == pytest.approx(f, rel=1e-7, abs=1e-8)
