"""Frame analysis tool, core: the frame description and its builder, the static elastic analysis
on the real OpenSees, result extraction from a live frame, output switches and table displays."""

import copy
import sys
import warnings

import numpy as np
import pandas as pd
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


def column_description(H=10.0, P=2.0, loads=None, fixity=None):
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
        "NStory",
        "NFloor",
        "NBay",
        "NColumnLine",
        "XcoordList",
        "Xmax",
        "YcoordList",
        "Ymax",
        "DistributedGravityLoad_Max",
        "NodalLoad_Max",
        "NodalMoment_Max",
        "NodeDataArray",
        "NodeTagArray",
        "ElementDataArray",
        "EleTagArray",
    ]
    assert (md["Dim"], md["NStory"], md["NFloor"], md["NBay"], md["NColumnLine"]) == (
        "2D",
        2,
        3,
        2,
        3,
    )
    assert md["XcoordList"] == [0.0, 20.0, 45.0] and type(md["XcoordList"][0]) is float
    assert (md["Xmax"], md["YcoordList"], md["Ymax"]) == (45.0, [0.0, 12.0, 22.0], 22.0)
    assert list(md["NodeTagArray"].values()) == [0, 1, 2, 100, 101, 102, 200, 201, 202]
    assert md["NodeTagArray"][(2, 1)] == 201
    assert list(md["NodeDataArray"]) == [0, 1, 2, 100, 101, 102, 200, 201, 202]
    assert md["NodeDataArray"][101] == {
        "NodeTag": 101,
        "Xcoord": 20.0,
        "Ycoord": 12.0,
        "NodeType": "Beam-Column Intersection",
        "Floor": 1,
        "ColumnLine": 1,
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
    assert list(els) == [
        10100,
        10101,
        10102,
        10200,
        10201,
        10202,
        20101,
        20102,
        20201,
        20202,
        30101,
        40202,
    ]
    assert els[10201] == {
        "ElementTag": 10201,
        "StructuralElement": "Column",
        "Story": 2,
        "ColumnLine": 1,
        "Floor": -999,
        "Bay": -999,
        "NodeI": 101,
        "NodeJ": 201,
        "SectionLabel": "C",
    }
    assert list(els[20101].items()) == [
        ("ElementTag", 20101),
        ("StructuralElement", "Beam"),
        ("Floor", 1),
        ("Bay", 1),
        ("Story", -999),
        ("ColumnLine", -999),
        ("NodeI", 100),
        ("NodeJ", 101),
        ("SectionLabel", "B"),
        ("BeamMomentRelease", 0),
    ]
    assert els[20102]["BeamMomentRelease"] == "NodeI" and "BeamMomentRelease" not in els[20201]
    assert list(els[30101].items()) == [
        ("ElementTag", 30101),
        ("StructuralElement", "RightUpDiagonal"),
        ("Floor", 1),
        ("Bay", 1),
        ("Story", -999),
        ("ColumnLine", -999),
        ("NodeI", 0),
        ("NodeJ", 101),
        ("SectionLabel", "D"),
    ]
    assert (
        els[40202]["StructuralElement"],
        els[40202]["Floor"],
        els[40202]["NodeI"],
        els[40202]["NodeJ"],
    ) == ("RightDownDiagonal", 2, 201, 102)
    assert list(md["EleTagArray"].items())[6:] == [
        (("Beam", 1, 1), 20101),
        (("Beam", 1, 2), 20102),
        (("Beam", 2, 1), 20201),
        (("Beam", 2, 2), 20202),
        (("RightUpDiagonal", 1, 1), 30101),
        (("RightDownDiagonal", 2, 2), 40202),
    ]


def test_fixities_and_nodal_loads(rv):
    md = two_by_two(
        NodeFixity={(0, 1, "rZ"): 0, (2, 0, "dX,dY"): 1, (2, 2, "dX, dY"): 1},
        NodalLoad={
            (1, 0, "FX"): 10.0,
            (1, 0, "FX,FY"): 5.0,
            (2, 2, "MZ"): -30.0,
            (2, 1, "Mz"): 2.0,
        },
    )
    rv.buildModelData(md)
    nodes = md["NodeDataArray"]
    assert nodes[1]["NodeFixity"] == {"dX": 1, "dY": 1, "rZ": 0}
    assert nodes[200]["NodeFixity"] == {"dX": 1, "dY": 1}
    assert nodes[202]["NodeFixity"] == {"dX": 1, " dY": 1}  # stored as split, blank and all
    assert nodes[100]["NodalLoad"] == {"FX": 15.0, "FY": 5.0}
    assert list(nodes[202])[-2:] == ["NodeFixity", "NodalLoad"] and nodes[202]["NodalLoad"] == {
        "MZ": -30.0
    }
    assert (md["NodalLoad_Max"], md["NodalMoment_Max"]) == (10.0, 30.0)


def test_distributed_loads_and_warnings(rv, capsys):
    md = two_by_two(DistributedGravityLoad={1: [2.0, 0], 3: [1.0, -4.5], 2: [0, 0]})
    rv.buildModelData(md)
    assert capsys.readouterr().out == (
        "You have defined a distributed gravity load on Floor=3 Bay=1 of 1.0, where there is no "
        "beam!\n"
        "You have defined a distributed gravity load on Floor=3 Bay=2 of -4.5, where there is no "
        "beam!\n"
    )
    els = md["ElementDataArray"]
    assert (els[20101]["DistributedGravityLoad"], els[20102]["DistributedGravityLoad"]) == (2.0, 0)
    assert list(els[20201])[-1] == "DistributedGravityLoad"
    assert md["DistributedGravityLoad_Max"] == 4.5
    # A floor key far off the grid is a missing beam, not another member's tag (-99 -> 10101).
    md = two_by_two(DistributedGravityLoad={-99: [3.0, 0]})
    rv.buildModelData(md)
    assert capsys.readouterr().out == (
        "You have defined a distributed gravity load on Floor=-99 Bay=1 of 3.0, where there is "
        "no beam!\n"
    )
    assert all("DistributedGravityLoad" not in e for e in md["ElementDataArray"].values())
    # No beams at all: the non-zero entry warns, the maximum still counts it.
    md = two_by_two(DistributedGravityLoad={1: [0, -6.0]})
    md.pop("BeamSectionFloorArray")
    rv.buildModelData(md)
    assert capsys.readouterr().out.splitlines() == [
        "You have defined a distributed gravity load on "
        "Floor=1 Bay=2 of -6.0, where there is no beam!"
    ]
    assert md["DistributedGravityLoad_Max"] == 6.0


def test_pruning_empty_frame_and_rebuild(rv):
    md = two_by_two(
        ColumnSectionStoryArray={1: [0, "C", "C"], 2: [0.0, "C", False]},
        BeamSectionFloorArray={2: [0, "B"]},
        NodeFixity={(1, 0, "dX"): 1},
    )
    rv.buildModelData(md)
    assert list(md["NodeDataArray"]) == [1, 2, 101, 102, 201, 202]
    assert len(md["NodeTagArray"]) == 9
    derived = copy.deepcopy(
        {k: md[k] for k in ("NodeDataArray", "ElementDataArray", "EleTagArray", "NodeTagArray")}
    )
    rv.buildModelData(md)
    assert {k: md[k] for k in derived} == derived

    empty = {"StoryHeights": [3.0], "BayWidths": [4.0], "NodalLoad": {(1, 1, "FY"): 7.0}}
    rv.buildModelData(empty)
    assert (
        empty["NodeDataArray"] == {}
        and empty["ElementDataArray"] == {}
        and len(empty["NodeTagArray"]) == 4
    )
    assert empty["NodalLoad_Max"] == 7.0


@pytest.mark.parametrize(
    "table, tag",
    [
        ("BeamSectionFloorArray", 20102),
        ("RightUpDiagonalSectionStoryArray", 30102),
        ("RightDownDiagonalSectionStoryArray", 40102),
    ],
)
def test_bay_rows_are_indexed_as_given(rv, table, tag):
    # A row is read entry by entry, so any sequence or mapping by bay index serves.
    md = rv.buildModelData(
        {"StoryHeights": [3.0], "BayWidths": [4.0, 5.0], table: {1: {0: 0, 1: "S"}}}
    )
    assert (
        list(md["ElementDataArray"]) == [tag] and md["ElementDataArray"][tag]["SectionLabel"] == "S"
    )


@pytest.mark.parametrize(
    "stories, bays, message",
    [
        (100, 1, "(got 100 stories)"),
        (1, 100, "(got 100 bays)"),
        (120, 101, "(got 120 stories and 101 bays)"),
    ],
)
def test_size_limit_leaves_description_unchanged(rv, stories, bays, message):
    md = {"Dim": "3D", "StoryHeights": [1.0] * stories, "BayWidths": [1.0] * bays}
    before = copy.deepcopy(md)
    with pytest.raises(
        ValueError,
        match=r"at most 99 stories and 99 bays " + message.replace("(", r"\(").replace(")", r"\)"),
    ):
        rv.buildModelData(md)
    assert md == before


def test_largest_frame_within_limit(rv):
    md = {
        "StoryHeights": [1.0] * 99,
        "BayWidths": [1.0] * 99,
        "ColumnSectionStoryArray": {s: ["C"] * 100 for s in range(1, 100)},
        "BeamSectionFloorArray": {f: ["B"] * 99 for f in range(1, 100)},
    }
    rv.buildModelData(md)
    assert (
        len(md["ElementDataArray"]) == 99 * 100 + 99 * 99 and len(md["NodeDataArray"]) == 100 * 100
    )
    assert md["ElementDataArray"][19999]["NodeJ"] == 9999


@pytest.mark.parametrize(
    "table, key",
    [
        ("NodeFixity", (0, 3, "dX")),
        ("NodeFixity", (-1, 0, "dX")),
        ("NodalLoad", (3, 0, "FX")),
        ("NodalLoad", (1, 100, "FX")),  # 100 x 1 + 100 is the tag of node (2, 0)
        ("NodalLoad", (0.5, 50, "FX")),
    ],
)
def test_out_of_grid_keys(rv, table, key):
    md = two_by_two(**{table: {key: 1.0}})
    with pytest.raises(KeyError) as err:
        rv.buildModelData(md)
    assert repr(key) in err.value.args[
        0
    ] and "floors are 0 to 2 and its column lines 0 to 2" in str(err.value)


@pytest.mark.parametrize(
    "change, error",
    [
        (lambda md: md.pop("StoryHeights"), KeyError),
        (lambda md: md.update(BayWidths=5), TypeError),
        (lambda md: md["ColumnSectionStoryArray"].update({1: ["C", "C"]}), IndexError),
        (lambda md: md.update(BeamMomentRelease={1: []}), IndexError),
        (lambda md: md.update(DistributedGravityLoad={1: [1.0]}), IndexError),
        (lambda md: md.update(NodalLoad={(1, 1, 7): 1.0}), AttributeError),
        (lambda md: md.update(NodeFixity={(1, 1): 1}), IndexError),
    ],
    ids=[
        "no heights",
        "unsized widths",
        "short column row",
        "short releases",
        "short loads",
        "label not text",
        "short key",
    ],
)
def test_bad_descriptions_raise(rv, change, error):
    md = two_by_two()
    change(md)
    with pytest.raises(error):
        rv.buildModelData(md)


# A one-story, one-bay frame as a new user writes it: every misspelt key or wrong entry below was
# met in ordinary work.
PORTAL = {
    "StoryHeights": [4.0],
    "BayWidths": [6.0],
    "SectionLibrary": {"S": {"A": 0.0149, "E": 2.1e8, "Iz": 2.517e-4}},
    "ColumnSectionStoryArray": {1: ["S", "S"]},
    "BeamSectionFloorArray": {1: ["S"]},
    "NodalLoad": {(1, 0, "FX"): 15.0},
}


def portal(*drop, **changes):
    md = copy.deepcopy(PORTAL)
    for key in drop:
        md.pop(key)
    md.update(changes)
    return md


@pytest.mark.parametrize(
    "md, meant",
    [
        # ok 0 and every displacement 0.0: an unloaded frame
        (
            portal("NodalLoad", NodalLoads={(1, 0, "FX"): 15.0}),
            "'NodalLoads' (did you mean 'NodalLoad'?)",
        ),
        (
            portal(DistributedGravityLoads={1: [10.0]}),
            "'DistributedGravityLoads' (did you mean 'DistributedGravityLoad'?)",
        ),
        # ok -3: a mechanism without its columns
        (
            portal("ColumnSectionStoryArray", ColumnSectionStoryArrays={1: ["S", "S"]}),
            "'ColumnSectionStoryArrays' (did you mean 'ColumnSectionStoryArray'?)",
        ),
        (
            portal(nodalload={}, sectionlibary={}),
            "'nodalload' (did you mean 'NodalLoad'?); "
            "'sectionlibary' (did you mean 'SectionLibrary'?)",
        ),
    ],
)
def test_a_key_close_to_one_the_frame_tool_reads_is_named(rv, md, meant):
    with pytest.warns(UserWarning) as said:
        rv.buildModelData(md)
    assert [str(w.message) for w in said] == [
        "buildModelData: the frame description holds keys that the frame tool does not read, "
        f"close to keys it reads: {meant}; they are ignored"
    ]
    assert said[0].filename == __file__


def test_the_callers_own_keys_and_a_completed_description_stay_silent(rv, analyse):
    md = portal(Title="Portal A", Units="kN, m", Notes=["checked"], Revision=3)
    md[7] = "seven"
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        rv.buildModelData(md)
        rv.buildModelData(md)  # every key it wrote is one the frame tool reads
        rec, _ = analyse(md)
    assert rec["ok"] == 0 and md["Title"] == "Portal A"


@pytest.mark.parametrize(
    "md, error, words",
    [
        (
            portal(BeamSectionFloorArray={1: ["s"]}),
            KeyError,
            "the beam of floor 1, bay 1 (element 20101) names section 's', which SectionLibrary "
            "lacks; it holds 'S'",
        ),
        (
            portal(ColumnSectionStoryArray={1: ["S", "C"]}),
            KeyError,
            "the column of story 1, column line 1 (element 10101) names section 'C'",
        ),
        (
            portal(NodalLoad={(1, 0, "FZ"): 15.0}),
            KeyError,
            "node 100 has the NodalLoad label 'FZ', none of 'FX', 'FY', 'MZ', 'Fx', 'Fy', 'Mz'",
        ),
        (
            portal(NodalLoad={(3, 0, "FX"): 15.0}),
            KeyError,
            "NodalLoad key (3, 0, 'FX') names floor 3, column line 0, which the frame does not "
            "have: its floors are 0 to 1 and its column lines 0 to 1",
        ),
        (
            portal(ColumnSectionStoryArray={1: ["S"]}),
            IndexError,
            "ColumnSectionStoryArray[1] holds 1 entry, and the frame has 2 column lines: give one "
            "entry per column line, left to right (a section label, or 0 for no column)",
        ),
        (
            portal(BeamSectionFloorArray={1: []}),
            IndexError,
            "BeamSectionFloorArray[1] holds 0 entries, and the frame has 1 bay: give one entry "
            "per bay, left to right (a section label, or 0 for no beam)",
        ),
        (
            portal(BeamMomentRelease={1: ()}),
            IndexError,
            "BeamMomentRelease[1] holds 0 entries, and the frame has 1 bay",
        ),
        (
            portal(RightUpDiagonalSectionStoryArray={1: []}),
            IndexError,
            "RightUpDiagonalSectionStoryArray[1] holds 0 entries, and the frame has 1 bay: give "
            "one entry per bay, left to right (a section label, or 0 for no diagonal)",
        ),
        (
            portal(DistributedGravityLoad={1: []}),
            IndexError,
            "DistributedGravityLoad[1] holds 0 entries, and the frame has 1 bay: give one entry "
            "per bay, left to right (a load per unit length, or 0)",
        ),
        (
            portal("StoryHeights"),
            KeyError,
            "buildModelData: the frame description has no 'StoryHeights': give the story heights, "
            "bottom story first",
        ),
    ],
    ids=[
        "beam section",
        "column section",
        "load label",
        "load off the frame",
        "short column row",
        "short beam row",
        "short releases",
        "short diagonals",
        "short loads",
        "no heights",
    ],
)
def test_a_wrong_description_says_where_and_what_is_valid(rv, ops, md, error, words):
    with pytest.raises(error) as err:
        rv.RunStaticElasticFrameAnalysisInOpenSeesPy(rv.buildModelData(md))
    assert words in str(err.value)
    if error is KeyError:  # its one argument the message, which holds the missing key's repr
        (message,) = err.value.args
        assert words in message


def test_the_analysis_before_build_model_data_says_to_call_it_first(rv, ops):
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.node(5, 0.0, 0.0)
    with pytest.raises(KeyError) as err:
        rv.RunStaticElasticFrameAnalysisInOpenSeesPy(portal())
    assert err.value.args == (
        "RunStaticElasticFrameAnalysisInOpenSeesPy: the frame description has no "
        "'ElementDataArray': call buildModelData(ModelData) first, which completes the "
        "description with its node and element records",
    )
    assert ops.getNodeTags() == [5]  # refused before the wipe


# ---------------------------------------------------------------------------------------------
# RunStaticElasticFrameAnalysisInOpenSeesPy against closed forms


def forces(rec, tag):
    return rec["AnalysisOutput"]["ElementForces"][tag]


def test_cantilever_column(analyse):
    H, P = 10.0, 2.0
    rec, out = analyse(column_description(H, P))
    assert out == "ANALYSIS COMPLETE!!\n" and rec["ok"] == 0
    assert rec["AnalysisOutput"]["NodalDisplacements"][100][0] == pytest.approx(
        P * H**3 / (3 * E * I), rel=1e-9
    )
    assert abs(forces(rec, 10100)[2]) == pytest.approx(P * H, rel=1e-9)
    assert abs(forces(rec, 10100)[5]) == pytest.approx(0.0, abs=1e-9)
    for key in ("Maximum_Element", "Minimum_Element", "MaximumAbsolute_Element"):
        assert rec["ElementForceLimits"][key].tolist() == [10100] * 6


L, W = 8.0, 1.5


@pytest.mark.parametrize(
    "release, expected",
    [
        (0, (W * L**2 / 12, W * L**2 / 12, W * L / 2, W * L / 2)),
        ("None", (W * L**2 / 12, W * L**2 / 12, W * L / 2, W * L / 2)),
        ("NodeI", (0.0, W * L**2 / 8, 3 * W * L / 8, 5 * W * L / 8)),
        ("NodeJ", (W * L**2 / 8, 0.0, 5 * W * L / 8, 3 * W * L / 8)),
        ("NodeIJ", (0.0, 0.0, W * L / 2, W * L / 2)),
    ],
)
def test_floor_beam_end_forces(analyse, release, expected):
    rec, _ = analyse(floor_beam(L, W, release))
    f = forces(rec, 20001)
    got = (abs(f[2]), abs(f[5]), abs(f[1]), abs(f[4]))
    assert got == pytest.approx(expected, rel=1e-9, abs=1e-9)


def test_freed_beam_tip_deflects_down(analyse):
    rec, _ = analyse(floor_beam(L, W, fixity={(0, 1, "dX,dY,rZ"): 0}))
    assert rec["AnalysisOutput"]["NodalDisplacements"][1][1] == pytest.approx(
        -W * L**4 / (8 * E * I), rel=1e-9
    )


def test_case_differing_labels_combine(analyse):
    H = 10.0
    summed, _ = analyse(column_description(H, loads={(1, 0, "FX"): 10.0, (1, 0, "Fx"): 5.0}))
    single, _ = analyse(column_description(H, loads={(1, 0, "FX"): 15.0}))
    assert summed["AnalysisOutput"] == single["AnalysisOutput"]
    assert summed["AnalysisOutput"]["NodalDisplacements"][100][0] == pytest.approx(
        15.0 * H**3 / (3 * E * I), rel=1e-9
    )
    # Fixity labels of one position: the later one wins, whatever the case.
    freed, _ = analyse(
        column_description(H, loads={(1, 0, "FX"): 10.0}, fixity={(1, 0, "dx"): 1, (1, 0, "dX"): 0})
    )
    assert freed["AnalysisOutput"]["NodalDisplacements"][100][0] == pytest.approx(
        10.0 * H**3 / (3 * E * I), rel=1e-9
    )
    held, _ = analyse(
        column_description(H, loads={(1, 0, "FX"): 10.0}, fixity={(1, 0, "dX"): 0, (1, 0, "dx"): 1})
    )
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
        k = np.array(
            [
                [EA, 0, 0, -EA, 0, 0],
                [0, 12 * EI / Le**3, 6 * EI / Le**2, 0, -12 * EI / Le**3, 6 * EI / Le**2],
                [0, 6 * EI / Le**2, 4 * EI / Le, 0, -6 * EI / Le**2, 2 * EI / Le],
                [-EA, 0, 0, EA, 0, 0],
                [0, -12 * EI / Le**3, -6 * EI / Le**2, 0, 12 * EI / Le**3, -6 * EI / Le**2],
                [0, 6 * EI / Le**2, 2 * EI / Le, 0, -6 * EI / Le**2, 4 * EI / Le],
            ]
        )
        R = np.array([[c, sn, 0], [-sn, c, 0], [0, 0, 1]])
        T = np.kron(np.eye(2), R)
        w = el.get("DistributedGravityLoad", 0.0)
        fixed_end = np.array([0, w * Le / 2, w * Le**2 / 12, 0, w * Le / 2, -w * Le**2 / 12])
        dofs = [3 * index[el["NodeI"]] + d for d in range(3)] + [
            3 * index[el["NodeJ"]] + d for d in range(3)
        ]
        K[np.ix_(dofs, dofs)] += T.T @ k @ T
        F[dofs] -= T.T @ fixed_end
        members.append((tag, dofs, k, T, fixed_end))
    for tag, node in md["NodeDataArray"].items():
        for label, value in node.get("NodalLoad", {}).items():
            F[3 * index[tag] + ("FX", "FY", "MZ").index(label.upper())] += value
    fixed = [
        3 * index[tag] + d
        for tag, node in md["NodeDataArray"].items()
        for d, label in enumerate(("dX", "dY", "rZ"))
        if node.get("NodeFixity", {}).get(label, 0)
    ]
    free = [i for i in range(n) if i not in fixed]
    u = np.zeros(n)
    u[free] = np.linalg.solve(K[np.ix_(free, free)], F[free])
    disp = {tag: u[3 * index[tag] : 3 * index[tag] + 3] for tag in nodes}
    end = {tag: k @ T @ u[dofs] + fixed_end for tag, dofs, k, T, fixed_end in members}
    return disp, end


@pytest.mark.parametrize(
    "md",
    [
        two_by_two(
            StoryHeights=[12.0],
            ColumnSectionStoryArray={1: ["C", 0, "C"]},
            BeamSectionFloorArray={1: ["B", "B"]},
            DistributedGravityLoad={1: [0.5, 0.25]},
            NodalLoad={(1, 0, "FX"): 3.0},
            BayWidths=[20.0, 25.0],
        ),
        two_by_two(
            RightUpDiagonalSectionStoryArray={1: ["D", 0]},
            RightDownDiagonalSectionStoryArray={2: [0, "D"]},
            DistributedGravityLoad={2: [0.4, 0.4]},
            NodalLoad={(2, 0, "FX"): 4.0, (1, 2, "Mz"): -20.0},
            NodeFixity={(0, 1, "rZ"): 0},
        ),
    ],
    ids=["portal", "braced"],
)
def test_frames_match_direct_stiffness(analyse, md):
    rec, _ = analyse(md)
    disp, end = direct_stiffness(md)
    for tag, d in disp.items():
        assert rec["AnalysisOutput"]["NodalDisplacements"][tag] == pytest.approx(
            d, rel=1e-7, abs=1e-12
        )
    for tag, f in end.items():
        assert forces(rec, tag) == pytest.approx(f, rel=1e-7, abs=1e-8)


# ---------------------------------------------------------------------------------------------
# The result record, the globals and the commands


LIMIT_ROWS = [
    "Maximum_Value",
    "Maximum_{0}",
    "Minimum_Value",
    "Minimum_{0}",
    "MaximumAbsolute_Value",
    "MaximumAbsolute_{0}",
]
FORCE_COLUMNS = ["Px_NodeI", "Vy_NodeI", "Mz_NodeI", "Px_NodeJ", "Vy_NodeJ", "Mz_NodeJ"]
DISP_COLUMNS = ["dispX", "dispY", "rotZ"]
LIMIT_GLOBALS = [
    "ElementForceLimits",
    "ElementForceLimitsTable",
    "NodalDisplacementLimits",
    "NodalDisplacementLimitsTable",
]
TABLE_GLOBALS = ["NodeDataTable", "SectionDataTable", "ElementDataTable"]


@pytest.fixture
def sentinels(rv, monkeypatch):
    """Every frame-tool global set to a marker object, restored afterwards."""
    marks = {}
    for name in (
        LIMIT_GLOBALS
        + TABLE_GLOBALS
        + ["AnalysisOutput", "ElementForcesTable", "NodalDisplacementTable"]
    ):
        marks[name] = object()
        monkeypatch.setattr(rv, name, marks[name], raising=False)
    return marks


def test_record_tables_and_globals(rv, analyse, ops, sentinels):
    md = two_by_two(DistributedGravityLoad={1: [1.0, 1.0], 2: [0.5, 0.5]})
    rec, _ = analyse(md)
    assert (
        list(rec)
        == ["ok", "AnalysisOutput", "ElementForcesTable", "NodalDisplacementTable"] + LIMIT_GLOBALS
    )
    assert list(rec["AnalysisOutput"]) == ["ElementForces", "NodalDisplacements"]
    forces_t, disp_t = rec["ElementForcesTable"], rec["NodalDisplacementTable"]
    assert list(forces_t.columns) == FORCE_COLUMNS and list(forces_t.index) == list(
        md["ElementDataArray"]
    )
    assert list(disp_t.columns) == DISP_COLUMNS and list(disp_t.index) == list(md["NodeDataArray"])
    assert forces_t.loc[20102].tolist() == rec["AnalysisOutput"]["ElementForces"][20102]
    for name in LIMIT_GLOBALS:
        assert getattr(rv, name) is rec[name]
    for name in ("AnalysisOutput", "ElementForcesTable", "NodalDisplacementTable"):
        assert getattr(rv, name) is sentinels[name]
    assert list(rec["ElementForceLimits"]) == [r.format("Element") for r in LIMIT_ROWS]
    assert list(rec["NodalDisplacementLimitsTable"].index) == [r.format("Node") for r in LIMIT_ROWS]
    assert list(rec["ElementForceLimitsTable"].columns) == FORCE_COLUMNS
    # Gravity only: every base node ties at dispY 0.0 and the first of them wins.
    lim = rec["NodalDisplacementLimits"]
    assert (lim["Maximum_Value"]["dispY"], lim["Maximum_Node"]["dispY"]) == (0.0, 0)
    assert lim["MaximumAbsolute_Value"]["dispY"] == -lim["Minimum_Value"]["dispY"] > 0
    assert (
        lim["MaximumAbsolute_Node"]["dispY"]
        == lim["Minimum_Node"]["dispY"]
        == disp_t["dispY"].idxmin()
    )
    assert rv.ElementDataTable["ElementLength"].loc[[10201, 20101, 20202]].tolist() == [
        10.0,
        20.0,
        25.0,
    ]
    assert (
        list(rv.SectionDataTable["SectionLabel"])
        == list(rv.SectionDataTable.index)
        == ["C", "B", "D"]
    )
    assert list(rv.NodeDataTable.index) == list(md["NodeDataArray"])
    assert ops.getNodeTags() == [] and ops.getEleTags() == []


RECORD_EDITS = {  # how the caller's records differ from what buildModelData made
    "as built": lambda md: None,
    "an int beside floats, keys some records lack, nested and numpy values": lambda md: (
        md["NodeDataArray"][0].update(Xcoord=0, Note=["a", 1]),
        md["NodeDataArray"][100].update(Weight=np.float32(2.5)),
        md["SectionLibrary"]["C"].update(A=20),
        md["ElementDataArray"][10101].update(Extra={"k": (1, 2)}),
    ),
    "a record of numbers only among the others": lambda md: md["NodeDataArray"].update(
        {101: {"Xcoord": 20, "Ycoord": 12.0}}
    ),
    "a None in a record": lambda md: md["NodeDataArray"][101].update(Note=None),
}


@pytest.mark.parametrize("edit", list(RECORD_EDITS))
def test_record_tables_hold_the_callers_cells(rv, capsys, edit):
    md = two_by_two(DistributedGravityLoad={1: [1.0, 0]}, NodalLoad={(2, 0, "FX"): 3.0})
    rv.buildModelData(md)
    RECORD_EDITS[edit](md)
    rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md)
    for name, records in [
        ("NodeDataTable", md["NodeDataArray"]),
        ("SectionDataTable", md["SectionLibrary"]),
        ("ElementDataTable", md["ElementDataArray"]),
    ]:
        table, expected = getattr(rv, name), pd.DataFrame.from_dict(records).transpose()
        assert table.equals(expected), name
        pd.testing.assert_frame_equal(table, expected, check_exact=True)
        assert all(
            table.at[tag, key] is value
            for tag, record in records.items()
            for key, value in record.items()
        ), name


class RecordingOps:
    """Stands in for openseespy.opensees to record the command order."""

    answers = {"analyze": 0, "nodeDisp": [0.0, 0.0, 0.0], "eleResponse": [0.0] * 6}

    def __init__(self):
        self.calls = []

    def __getattr__(self, name):
        if name.startswith("__"):
            raise AttributeError(name)

        def command(*args):
            self.calls.append((name, args))
            return self.answers.get(name)

        return command


def record_commands(rv, monkeypatch, md):
    fake = RecordingOps()
    with monkeypatch.context() as m:
        m.setitem(sys.modules, "openseespy.opensees", fake)
        rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md)
    return fake.calls


def steps_as_one(calls):
    """The log with consecutive analyze calls (a run taken in chunks, so Ctrl-C is heard) as the one
    call of all their steps."""
    out = []
    for name, args in calls:
        if name == "analyze" and out and out[-1][0] == "analyze":
            out[-1] = ("analyze", (out[-1][1][0] + args[0],))
        else:
            out.append((name, args))
    return out


def test_command_order(rv, monkeypatch, capsys):
    md = {
        "StoryHeights": [3.0],
        "BayWidths": [4.0],
        "ColumnSectionStoryArray": {1: ["S", "S"]},
        "BeamSectionFloorArray": {1: ["S"]},
        "BeamMomentRelease": {1: ["None"]},
        "DistributedGravityLoad": {1: [2]},
        "NodeFixity": {(1, 0, "DX,Dy,RZ"): 1, (1, 1, "dY"): 1},
        "NodalLoad": {(1, 0, "Fy"): -10},
        "SectionLibrary": {"S": {"A": 1.0, "E": 2.0, "Iz": 3}},
    }
    rv.buildModelData(md)
    calls = record_commands(rv, monkeypatch, md)
    assert capsys.readouterr().out == "ANALYSIS COMPLETE!!\n"
    expected = [
        ("wipe", ()),
        ("model", ("basic", "-ndm", 2, "-ndf", 3)),
        ("node", (0, 0.0, 0.0)),
        ("node", (1, 4.0, 0.0)),
        ("node", (100, 0.0, 3.0)),
        ("node", (101, 4.0, 3.0)),
        ("fix", (0, 1, 1, 1)),
        ("fix", (1, 1, 1, 1)),
        ("fix", (100, 1, 1, 1)),
        ("fix", (101, 0, 1, 0)),
        ("geomTransf", ("Linear", 10100)),
        ("element", ("elasticBeamColumn", 10100, 0, 100, 1.0, 2.0, 3, 10100)),
        ("geomTransf", ("Linear", 10101)),
        ("element", ("elasticBeamColumn", 10101, 1, 101, 1.0, 2.0, 3, 10101)),
        ("geomTransf", ("Linear", 20101)),
        ("element", ("elasticBeamColumn", 20101, 100, 101, 1.0, 2.0, 3, 20101, "-release", 0)),
        ("timeSeries", ("Linear", 1)),
        ("pattern", ("Plain", 1, 1)),
        ("eleLoad", ("-ele", 20101, "-type", "-beamUniform", -2.0)),
        ("timeSeries", ("Linear", 2)),
        ("pattern", ("Plain", 2, 2)),
        ("load", (100, 0, -10, 0)),
        ("wipeAnalysis", ()),
        ("constraints", ("Plain",)),
        ("numberer", ("RCM",)),
        ("system", ("UmfPack",)),
        ("test", ("NormUnbalance", 1e-08, 6)),
        ("algorithm", ("Newton",)),
        ("integrator", ("LoadControl", 0.1)),
        ("analysis", ("Static",)),
        ("analyze", (10,)),
        ("nodeDisp", (0,)),
        ("nodeDisp", (1,)),
        ("nodeDisp", (100,)),
        ("nodeDisp", (101,)),
        ("eleResponse", (10100, "localForce")),
        ("eleResponse", (10101, "localForce")),
        ("eleResponse", (20101, "localForce")),
        ("wipe", ()),
    ]
    assert repr(steps_as_one(calls)) == repr(expected)  # repr tells 1 from 1.0
    assert (
        md["ElementDataArray"][20101]["ElementLength"] == 4.0
        and md["ElementDataArray"][10100]["ElementLength"] == 3.0
    )


@pytest.mark.parametrize(
    "release, tail", [(0, ()), ("None", ("-release", 0)), ("NodeIJ", ("-release", 3))]
)
def test_release_arguments(rv, monkeypatch, release, tail):
    md = rv.buildModelData(floor_beam(release=release))
    calls = record_commands(rv, monkeypatch, md)
    assert [args for name, args in calls if name == "element"] == [
        ("elasticBeamColumn", 20001, 0, 1, A, E, I, 20001) + tail
    ]
    assert record_commands(rv, monkeypatch, md) == calls  # a second call issues the same commands


def test_element_without_section_is_still_visited(rv, monkeypatch):
    md = rv.buildModelData(floor_beam())
    md["ElementDataArray"][20001]["SectionLabel"] = 0
    calls = record_commands(rv, monkeypatch, md)
    assert [
        (n, a) for n, a in calls if n in ("geomTransf", "element", "eleLoad", "eleResponse")
    ] == [
        ("geomTransf", ("Linear", 20001)),
        ("eleLoad", ("-ele", 20001, "-type", "-beamUniform", -1.5)),
        ("eleResponse", (20001, "localForce")),
    ]
    assert "ElementLength" not in md["ElementDataArray"][20001]


def test_non_convergence_returns_full_record(rv, analyse, run_python):
    script = (
        "import RirevaziroVa as rv\n"
        "md = {'StoryHeights': [10.0], 'BayWidths': [], 'ColumnSectionStoryArray': {1: ['S']},\n"
        "      'NodeFixity': {(0, 0, 'dX,dY,rZ'): 0}, 'NodalLoad': {(1, 0, 'FX'): 1.0},\n"
        "      'SectionLibrary': {'S': {'A': 1.0, 'E': 1.0, 'Iz': 1.0}}}\n"
        "rec = rv.RunStaticElasticFrameAnalysisInOpenSeesPy(rv.buildModelData(md))\n"
        "print('RECORD', len(rec), rec['ok'] != 0)\n"
    )
    # First where a crash could not take the test run with it.
    done = run_python(script)
    assert done.returncode == 0, done.stderr
    assert (
        "PROBLEM!!!! ANALYSIS DID NOT CONVERGE!\n" in done.stdout and "RECORD 8 True" in done.stdout
    )
    rec, out = analyse(column_description(fixity={(0, 0, "dX,dY,rZ"): 0}))
    assert "PROBLEM!!!! ANALYSIS DID NOT CONVERGE!" in out and "ANALYSIS COMPLETE!!" not in out
    assert len(rec) == 8 and rec["ok"] != 0 and rv.ElementForceLimits is rec["ElementForceLimits"]


def _set(path, value):
    def change(md):
        *inner, last = path
        target = md
        for key in inner:
            target = target[key]
        target[last] = value

    return change


@pytest.mark.parametrize(
    "change, missing",
    [
        (lambda md: md.pop("ElementDataArray"), "ElementDataArray"),
        (_set(["ElementDataArray", 20101, "SectionLabel"], "X"), "X"),
        (_set(["SectionLibrary", "B"], {"A": 1.0, "E": 1.0}), "Iz"),
        (_set(["NodeDataArray", 100, "NodeFixity"], {" dY": 1}), " dy"),
        (_set(["NodeDataArray", 100, "NodalLoad"], {"fy": 1.0}), "fy"),
        (_set(["ElementDataArray", 20101, "BeamMomentRelease"], "Both"), "Both"),
    ],
    ids=["no elements", "section", "Iz", "fixity label", "load label", "release"],
)
def test_bad_records_raise_key_error(rv, ops, sentinels, change, missing):
    md = rv.buildModelData(two_by_two())
    change(md)
    with pytest.raises(KeyError) as err:
        rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md)
    assert repr(missing) in err.value.args[0]
    for name, mark in sentinels.items():
        assert getattr(rv, name) is mark
    # Labels are written before the first node; a missing ElementDataArray stops the call sooner.
    assert ("SectionLabel" in md["SectionLibrary"]["C"]) == (missing != "ElementDataArray")


def test_zero_length_member_is_refused(run_python):
    # OpenSees ends the process on such an element, so the check runs where that cannot end the test
    # run.
    script = (
        "import RirevaziroVa as rv\nS = {'S': {'A': 1.0, 'E': 1.0, 'Iz': 1.0}}\n"
        "for heights, widths in (([3.0], [2.0, 0]), ([0], [2.0]), ([1e-300], [2.0]), ([3.0], "
        "[5e-324])):\n"
        "    md = {'StoryHeights': heights, 'BayWidths': widths, 'ColumnSectionStoryArray': {1: "
        "['S'] * (len(widths) + 1)},\n"
        "          'BeamSectionFloorArray': {1: ['S'] * len(widths)}, 'SectionLibrary': S}\n"
        "    try:\n        rv.RunStaticElasticFrameAnalysisInOpenSeesPy(rv.buildModelData(md))\n"
        "    except ValueError as e:\n        print(e)\n"
    )
    done = run_python(script)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == [
        "element 20102 has zero length: its nodes 101 and 102 are at the same point",
        "element 10100 has zero length: its nodes 0 and 100 are at the same point",
        # Apart, but OpenSees squares the difference to 0 and would end the process just the same.
        "element 10100 is too short for OpenSees: its "
        "nodes 0 and 100 are closer than it can measure",
        "element 20101 is too short for OpenSees: its "
        "nodes 100 and 101 are closer than it can measure",
    ]


# ---------------------------------------------------------------------------------------------
# getAnalysisResults


def test_live_frame_results(rv, analyse, ops, monkeypatch, sentinels):
    md = two_by_two(
        RightUpDiagonalSectionStoryArray={1: ["D", 0]},
        DistributedGravityLoad={2: [0.4, 0.4]},
        NodalLoad={(2, 0, "FX"): 4.0},
    )
    rec, _ = analyse(md)
    # The same commands on the real OpenSees, up to the analysis, and the domain kept.
    for name, args in record_commands(rv, monkeypatch, md)[:-1]:
        if name not in ("nodeDisp", "eleResponse"):
            getattr(ops, name)(*args)
    tags, disp = ops.getNodeTags(), ops.nodeDisp(201)
    live = rv.getAnalysisResults()
    assert (
        list(live)
        == ["AnalysisOutput", "ElementForcesTable", "NodalDisplacementTable"] + LIMIT_GLOBALS
    )
    for name in live:
        assert getattr(rv, name) is live[name]
    assert live["AnalysisOutput"] == rec["AnalysisOutput"]
    assert list(live["ElementForcesTable"].index) == ops.getEleTags()
    assert live["ElementForcesTable"].equals(rec["ElementForcesTable"])
    assert live["NodalDisplacementLimitsTable"].equals(rec["NodalDisplacementLimitsTable"])
    for name in TABLE_GLOBALS:
        assert getattr(rv, name) is not sentinels[name]  # those of the analysis, untouched here
    assert (ops.getNodeTags(), ops.nodeDisp(201)) == (tags, disp)

    ops.wipe()
    before = rv.AnalysisOutput
    with pytest.raises(RuntimeError, match="the OpenSees domain has no nodes"):
        rv.getAnalysisResults()
    assert rv.AnalysisOutput is not before and rv.AnalysisOutput == {
        "ElementForces": {},
        "NodalDisplacements": {},
    }
    # The two tables became globals before their labels were refused; the limits stay.
    for name in ("ElementForcesTable", "NodalDisplacementTable"):
        assert getattr(rv, name) is not live[name] and getattr(rv, name).empty
    assert rv.ElementForceLimits is live["ElementForceLimits"]


# ---------------------------------------------------------------------------------------------
# Output switches and table displays

SWITCHES = [
    "Model",
    "NodeTags",
    "ElementTags",
    "Loads",
    "DeformedShape",
    "BendingMomentdiagram",
    "ShearForceDiagram",
    "AxialForceDiagram",
    "NodalDisplacementMaxTable",
    "NodalDisplacementsTable",
    "ElementForceMaxTable",
    "ElementForcesTable",
    "NodeMetadataTable",
    "SectionMetadataTable",
    "ElementMetadataTable",
    "OpenSeesInputCommandsPy",
    "OpenSeesInputCommandsTcl",
]


def test_output_switches(rv, monkeypatch):
    first, second = rv.initializeOutputSwitches(), rv.initializeOutputSwitches()
    assert first is not second and first == second == dict.fromkeys(SWITCHES, True)
    assert list(second) == SWITCHES and rv.OutputSwitch is second
    assert (
        rv.InitializeAll() is None and rv.OutputSwitch is not second and rv.OutputSwitch == second
    )
    seen = []
    monkeypatch.setattr(rv, "initializeOutputSwitches", lambda: seen.append(1) or "ignored")
    assert rv.InitializeAll() is None and seen == [1]


@pytest.fixture
def shown(monkeypatch):
    import IPython.display

    calls = []
    monkeypatch.setattr(IPython.display, "display", lambda *a, **k: calls.append((a, k)))
    return calls


def test_display_output_tables(rv, analyse, shown):
    rec, _ = analyse(column_description())
    assert rv.DisplayOutputTables(AnalysisResultsData=rec) is None
    assert [a for a, _ in shown] == [
        (" --  Nodal Displacement/Rotation Min/Max --",),
        (rec["NodalDisplacementLimitsTable"],),
        (" --  Element Force Min/Max --",),
        (rec["ElementForceLimitsTable"],),
        (" --  Nodal Displacement/Rotation Values --",),
        (rec["NodalDisplacementTable"],),
        (" --  Element Force Values --",),
        (rec["ElementForcesTable"],),
    ]
    assert all(
        a[0] is b
        for (a, _), b in zip(
            shown[1::2],
            [
                rec[k]
                for k in (
                    "NodalDisplacementLimitsTable",
                    "ElementForceLimitsTable",
                    "NodalDisplacementTable",
                    "ElementForcesTable",
                )
            ],
        )
    )
    shown.clear()
    rec.pop("ElementForcesTable")
    with pytest.raises(KeyError):
        rv.DisplayOutputTables(rec)
    with pytest.raises(TypeError):
        rv.DisplayOutputTables([1])
    assert shown == []


def test_display_model_data_tables(rv, analyse, shown):
    analyse(column_description())
    rec, _ = analyse(two_by_two())
    assert rv.DisplayModelDataTables() is None
    assert [a[0] for a, _ in shown][::2] == [
        "-- Node Data --",
        "-- Section Data --",
        "-- Element Data --",
    ]
    assert [a[0] is getattr(rv, n) for (a, _), n in zip(shown[1::2], TABLE_GLOBALS)] == [True] * 3
    assert len(rv.ElementDataTable) == 10  # the second frame's


def test_display_model_data_tables_before_any_analysis(run_python):
    script = (
        "import IPython.display\n"
        "IPython.display.display = lambda x: print('SHOWN', x)\n"
        "import RirevaziroVa as rv\n"
        "try:\n"
        "    rv.DisplayModelDataTables()\n"
        "except NameError as e:\n"
        "    print('NameError', e)\n"
    )
    done = run_python(script)
    assert (
        done.stdout == "SHOWN -- Node Data --\nNameError name 'NodeDataTable' is not defined\n"
    ), done.stderr
