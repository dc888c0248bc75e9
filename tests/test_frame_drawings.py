"""Drawing board of the frame tool: DrawThis and SavePlotFigures.

Geometry is checked on hand-built records of one frame (one bay of 20, two stories of 12) so that
every expected coordinate is simple arithmetic; the end-to-end tests run the real OpenSees.
"""

import math
import os
import warnings

import matplotlib.pyplot as plt
import numpy as np
import pandas as pd
import pytest
from matplotlib.colors import to_rgba
from matplotlib.markers import MarkerStyle
from matplotlib.patches import FancyArrow, Polygon

from shared_fixtures import drawn_texts_outside

FORCE_COLUMNS = ["Px_NodeI", "Vy_NodeI", "Mz_NodeI", "Px_NodeJ", "Vy_NodeJ", "Mz_NodeJ"]
FIG_KEYS = [
    "figModel",
    "figNodeTags",
    "figElementTags",
    "figElementSections",
    "figLoads",
    "figDefo",
    "figBMD",
    "figSFD",
    "figAFD",
]
PNG_NAMES = [
    "Model.png",
    "NodeTags.png",
    "ElementTags.png",
    "ElementSections.png",
    "Loads.png",
    "DeformedShape.png",
    "BendingMomentDiagram.png",
    "ShearForceDiagram.png",
    "AxialForceDiagram.png",
]
FIXED = {"dX": 1, "dY": 1, "rZ": 1}
XMAX, YMAX = 20.0, 24.0


# scatter warns that it draws the pixel marker as a square; the marker itself is what we check.
pytestmark = pytest.mark.filterwarnings("error:The pixel maker")


@pytest.fixture(autouse=True)
def displayed(clean_drawing_env, monkeypatch):
    """What DrawThis shows through IPython's display, in order."""
    shown = []
    monkeypatch.setattr("IPython.display.display", shown.append)
    return shown


def node(tag, x, y, **extra):
    return {"NodeTag": tag, "Xcoord": x, "Ycoord": y, **extra}


def element(kind, i, j, label="S1", **extra):
    return {"StructuralElement": kind, "NodeI": i, "NodeJ": j, "SectionLabel": label, **extra}


def frame(loads=True, **elements):
    """The one-bay, two-story frame; keyword arguments add or replace element records."""
    nodes = {
        0: node(0, 0.0, 0.0, NodeFixity=dict(FIXED)),
        1: node(1, 20.0, 0.0, NodeFixity=dict(FIXED)),
        100: node(100, 0.0, 12.0),
        101: node(101, 20.0, 12.0),
        200: node(200, 0.0, 24.0),
        201: node(201, 20.0, 24.0),
    }
    els = {
        10100: element("Column", 0, 100),
        10101: element("Column", 1, 101),
        10200: element("Column", 100, 200),
        10201: element("Column", 101, 201),
        20101: element("Beam", 100, 101, "B1"),
        20201: element("Beam", 200, 201, "B1"),
    }
    els.update({int(k[1:]): v for k, v in elements.items()})
    md = {
        "Xmax": XMAX,
        "Ymax": YMAX,
        "NodeDataArray": nodes,
        "ElementDataArray": els,
        "DistributedGravityLoad_Max": 0,
        "NodalLoad_Max": 0,
        "NodalMoment_Max": 0,
    }
    if loads:
        els[20101]["DistributedGravityLoad"] = 2.0
        nodes[200]["NodalLoad"] = {"FX": -10.0, "FY": 0}
        nodes[201]["NodalLoad"] = {"MZ": 30.0}
        md.update(DistributedGravityLoad_Max=2.0, NodalLoad_Max=10.0, NodalMoment_Max=30.0)
    return md


def results(md, forces=None, disp=None):
    """A result record of the analysis's layout; every element gets `forces`, every node `disp`."""
    forces = {t: list(forces or [1.0, 2.0, 3.0, -1.0, -2.0, -3.0]) for t in md["ElementDataArray"]}
    disp = {t: list(disp or [0.5, 0.25, 0.0]) for t in md["NodeDataArray"]}
    ft = pd.DataFrame.from_dict(forces).transpose()
    ft.columns = FORCE_COLUMNS
    dt = pd.DataFrame.from_dict(disp).transpose()
    dt.columns = ["dispX", "dispY", "rotZ"]
    return {
        "AnalysisOutput": {"ElementForces": forces, "NodalDisplacements": disp},
        "ElementForceLimits": {"MaximumAbsolute_Value": ft.abs().max()},
        "NodalDisplacementLimits": {"MaximumAbsolute_Value": dt.abs().max()},
    }


def lines(ax, label, color=None):
    return [
        ln
        for ln in ax.get_lines()
        if ln.get_label() == str(label) and (color is None or same_colour(ln.get_color(), color))
    ]


def same_colour(a, b):
    return to_rgba(a) == to_rgba(b)


def outline(ax, tag):
    (ln,) = lines(ax, tag, "k")
    return np.column_stack([ln.get_xdata(), ln.get_ydata()]).astype(float)


def arrows(ax):
    return [p for p in ax.patches if isinstance(p, FancyArrow)]


def render(dd):
    for key in FIG_KEYS:
        if key in dd:
            dd[key].canvas.draw()


# ---- the board record and the request list -------------------------------------------------------


def test_model_view_fills_the_callers_board(rv, randint_is):
    randint_is(7)
    earlier = plt.figure("unrelated")
    factors = {"BMD": 2}
    board = {"UserDisplayScaleFactor": factors, "mine": "kept"}
    out = rv.DrawThis("Model", frame(), board)
    assert out is board and board["UserDisplayScaleFactor"] is factors
    assert list(factors.items()) == [
        ("BMD", 2),
        ("Loads", 1.0),
        ("DeformedShape", 1.0),
        ("SFD", 1.0),
        ("AFD", 1.0),
        ("DistributedLoad", 1.0),
        ("NodalForce", 1.0),
        ("NodalMoment", 1.0),
    ]
    assert list(board) == ["UserDisplayScaleFactor", "mine", "figModel", "axModel"]
    fig, ax = board["figModel"], board["axModel"]
    assert (
        fig.get_label() == "Model7"
        and fig.get_size_inches() == pytest.approx((4.5, 5.4))
        and fig.dpi == 200
    )
    assert fig.get_facecolor() == to_rgba("w") and fig.get_edgecolor() == to_rgba("k")
    assert ax.get_title() == "Model" and ax.title.get_fontsize() == 12
    assert plt.fignum_exists(earlier.number)
    members = lines(ax, 20201)
    assert (
        len(members) == 1
        and same_colour(members[0].get_color(), "k")
        and members[0].get_zorder() == 1
    )
    assert list(members[0].get_xydata().ravel()) == [0.0, 24.0, 20.0, 24.0]
    render(board)


def test_new_scale_factor_dict_is_stored(rv):
    board = rv.DrawThis(["NodeTags"], frame(), {})
    assert list(board["UserDisplayScaleFactor"]) == [
        "Loads",
        "DeformedShape",
        "BMD",
        "SFD",
        "AFD",
        "DistributedLoad",
        "NodalForce",
        "NodalMoment",
    ]
    assert set(board["UserDisplayScaleFactor"].values()) == {1.0}


@pytest.mark.parametrize(
    "request_, made",
    [
        (
            "All",
            [
                "Model",
                "NodeTags",
                "ElementTags",
                "ElementSections",
                "Loads",
                "Deformed Shape",
                "Bending-Moment_",
                "Shear-Force_",
                "Axial-Force_",
            ],
        ),
        (["Loads", "Model"], ["Model", "Loads"]),
        ("Model", ["Model"]),
        ([], []),
    ],
)
def test_request_list(rv, request_, made):
    plt.figure("before")
    board = rv.DrawThis(request_, frame(), {}, results(frame()))
    labels = [plt.figure(n).get_label() for n in plt.get_fignums()]
    assert [label.rstrip("0123456789") for label in labels if label != "before"] == made
    assert ("before" in plt.get_figlabels()) == (request_ != "All")
    if request_ == "All":
        assert len(board) == 19 and "axAFD" in board
    if not made:
        assert list(board) == ["UserDisplayScaleFactor"]
    render(board)


@pytest.mark.parametrize(
    "request_, name, hint",
    [
        ("Modle", "'Modle'", " (did you mean 'Model'?)"),
        ("bmd", "'bmd'", " (did you mean 'BMD'?)"),
        (["model", "deformedshape"], "'model'", " (did you mean 'Model'?)"),
        (["Loads", "Model", "junk"], "'junk'", ""),
        (("Model", "Loads"), "('Model', 'Loads')", ""),
        (["All"], "'All'", ""),
        ([5], "5", ""),
    ],
)
def test_an_unknown_view_name_is_refused_before_anything_is_drawn(rv, request_, name, hint):
    plt.figure("before")
    board = {}
    with pytest.raises(ValueError) as raised:
        rv.DrawThis(request_, frame(), board, results(frame()))
    assert str(raised.value) == (
        f"DrawThis: no view is named {name}{hint}: give the text 'All' for all nine, or "
        "a view name or a list of view names of 'Model', 'NodeTags', 'ElementTags', "
        "'ElementSections', 'Loads', 'DeformedShape', 'BMD', 'SFD', 'AFD'"
    )
    assert plt.get_figlabels() == ["before"] and board == {}


def test_result_views_need_results(rv):
    with pytest.raises(KeyError, match="ElementForceLimits"):
        rv.DrawThis("BMD", frame(), {})
    with pytest.raises(KeyError, match="AnalysisOutput"):
        rv.DrawThis("DeformedShape", frame(), {})


def test_later_calls_replace_only_the_views_they_make(rv):
    board = rv.DrawThis(["Model", "Loads"], frame(), {})
    model, loads = board["figModel"], board["figLoads"]
    rv.DrawThis("Model", frame(), board)
    assert board["figModel"] is not model and board["axModel"] is board["figModel"].axes[0]
    assert board["figLoads"] is loads and plt.fignum_exists(model.number)
    md = frame(loads=False)
    rv.DrawThis("All", md, board, results(md))  # closes every figure; this frame makes no load view
    assert board["figLoads"] is loads and all(plt.figure(n) is not loads for n in plt.get_fignums())
    assert len(plt.get_fignums()) == 8 and len(board) == 19
    render(board)


@pytest.mark.parametrize(
    "request_, spoil, error",
    [
        (["NodeTags", "ElementTags"], ("fixity", "section", "maxima"), None),
        ("Model", ("fixity",), TypeError),
        ("ElementSections", ("section",), KeyError),
        ("Loads", ("maxima",), KeyError),
    ],
)
def test_records_are_read_only_for_the_views_that_need_them(rv, request_, spoil, error):
    md = frame()
    if "fixity" in spoil:
        for rec in md["NodeDataArray"].values():
            rec["NodeFixity"] = None
    if "section" in spoil:
        for rec in md["ElementDataArray"].values():
            del rec["SectionLabel"]
    if "maxima" in spoil:
        del md["DistributedGravityLoad_Max"]
    if error is None:
        render(rv.DrawThis(request_, md, {}))
    else:
        with pytest.raises(error):
            rv.DrawThis(request_, md, {})
    assert rv.DrawThis.__defaults__[0] == {}  # the shared default record is only read


# ---- model and load views ------------------------------------------------------------------------


@pytest.mark.parametrize(
    "release, dots",
    [
        ("NodeIJ", [(1.0, 12.0), (19.0, 12.0)]),
        ("NodeI", [(1.0, 12.0)]),
        ("NodeJ", [(19.0, 12.0)]),
        ("None", []),
        (0, []),
    ],
)
def test_release_dots(rv, release, dots):
    md = frame()
    md["ElementDataArray"][20101]["BeamMomentRelease"] = release
    ax = rv.DrawThis("Model", md, {})["axModel"]
    found = [ln for ln in lines(ax, 20101) if ln.get_marker() == "o"]
    assert [tuple(ln.get_xydata()[0]) for ln in found] == [pytest.approx(d) for d in dots]
    assert all(same_colour(ln.get_color(), "green") and ln.get_markersize() == 3 for ln in found)
    ax.figure.canvas.draw()


def test_load_view_amplitudes(rv):
    board = rv.DrawThis(["Loads"], frame(), {})
    ax = board["axLoads"]
    (patch,) = [p for p in ax.patches if type(p) is Polygon]
    dlg = YMAX / 2.0 * 0.075
    assert patch.get_xy()[:4] == pytest.approx(
        np.array([(0, 12), (0, 12 + 2.0 * dlg), (20, 12 + 2.0 * dlg), (20, 12)])
    )
    assert patch.get_xy()[1][1] == pytest.approx(13.8)
    assert (
        patch.get_hatch() == "||"
        and patch.get_alpha() == 0.5
        and patch.get_facecolor()[:3] == to_rgba("r")[:3]
    )
    nf, nm = YMAX / 10.0 * 0.075, YMAX / 30.0 * 0.075
    drawn = arrows(ax)
    got = [
        (
            a._x,
            a._y,
            a._dx,
            a._dy,
            a._head_length,
            a._head_width,
            a._width,
            a._length_includes_head,
            a.get_zorder(),
        )
        for a in drawn
    ]
    # Heads a quarter of the longest arrow of their kind (the force of 10, the far moment arrow of
    # 30), 0.6 of that wide, on shafts 0.2 of the head; each arrow ends at the node + its offset.
    force, moment = 0.25 * nf * 10.0, 0.25 * 0.75 * nm * 30 * math.sqrt(2)
    # FX of node 200 (its FY 0 draws nothing), then the two heads of node 201's moment
    assert got == [
        pytest.approx((0.0, 24.0, nf * -10.0, 0, force, 0.6 * force, 0.12 * force, True, 4)),
        pytest.approx(
            (
                20.0,
                24.0,
                -0.75 * nm * 30,
                -0.75 * nm * 30,
                moment,
                0.6 * moment,
                0.12 * moment,
                True,
                4,
            )
        ),
        pytest.approx(
            (
                20.0,
                24.0,
                -0.55 * nm * 30,
                -0.55 * nm * 30,
                moment,
                0.6 * moment,
                0.12 * moment,
                True,
                5,
            )
        ),
    ]
    assert [a.get_facecolor() for a in drawn] == [to_rgba("b"), to_rgba("c"), to_rgba("c")]
    assert (
        got[0][2] == pytest.approx(-1.8)
        and got[1][2] == pytest.approx(-1.35)
        and got[2][2] == pytest.approx(-0.99)
    )
    assert len(ax.collections) == 2  # the two base supports
    assert all(
        same_colour(ln.get_color(), "dimgrey") and ln.get_linewidth() == 1 for ln in ax.get_lines()
    )
    ax.figure.canvas.draw()


def test_nodal_forces_scaled_away_leave_no_load_view(rv):
    md = frame(loads=False)
    md["NodeDataArray"][200]["NodalLoad"] = {"FX": 5.0}
    md["NodalLoad_Max"] = 5.0
    board = rv.DrawThis(["Loads", "Model"], md, {"UserDisplayScaleFactor": {"NodalForce": 0}})
    assert "figLoads" not in board and "figModel" in board
    assert "figLoads" not in rv.DrawThis(["Loads"], frame(loads=False), {})


@pytest.mark.parametrize(
    "fixity, marker, colour",
    [
        ({"dX": 1, "dY": 1, "rZ": 1}, "s", "r"),
        ({"dX": 1, "dY": 1, "rZ": 0}, "s", "g"),
        ({"dX": 1, "dY": 0}, "<", "g"),
        ({"dY": 1, "rZ": 1}, "^", "r"),
        ({"dX": 0, "dY": 0, "rZ": 1}, "o", "r"),
        ({"dX": 0, "dY": 0}, None, None),
        ({"dx": 1, "dy": 1}, None, None),
    ],
)
def test_support_markers(rv, fixity, marker, colour):
    md = frame(loads=False)
    md["NodeDataArray"][0]["NodeFixity"] = fixity
    ax = rv.DrawThis("Model", md, {})["axModel"]
    supports = [c for c in ax.collections if c.get_label() == "0"]
    if marker is None:
        assert supports == []
    else:
        (pc,) = supports
        style = MarkerStyle(marker)
        assert np.allclose(
            pc.get_paths()[0].vertices, style.get_path().transformed(style.get_transform()).vertices
        )
        assert tuple(pc.get_facecolor()[0]) == to_rgba(colour)
        assert (
            list(pc.get_offsets()[0]) == [0.0, 0.0]
            and pc.get_sizes()[0] == 30
            and pc.get_zorder() == 2
        )
    ax.figure.canvas.draw()


def test_tags_and_texts(rv):
    md = frame(
        R30101=element("RightUpDiagonal", 0, 101, "D1"),
        R40201=element("RightDownDiagonal", 200, 101, "D2"),
    )
    board = rv.DrawThis(["ElementTags", "ElementSections", "NodeTags"], md, {})
    rise = math.degrees(math.atan(12 / 20))
    texts = {t.get_text(): t for t in board["axElementTags"].texts}
    assert {
        tag: texts[tag].get_rotation() for tag in ["10100", "20101", "30101", "40201"]
    } == pytest.approx({"10100": 90, "20101": 0, "30101": rise, "40201": 360 - rise})
    beam = texts["20201"]
    assert (
        beam.get_position() == (10.0, 24.0)
        and same_colour(beam.get_color(), "navy")
        and beam.get_fontsize() == 4
    )
    assert beam.get_bbox_patch().get_facecolor() == to_rgba("white") and beam.get_zorder() == 3
    sections = sorted(t.get_text() for t in board["axElementSections"].texts)
    assert sections == ["B1", "B1", "D1", "D2", "S1", "S1", "S1", "S1"]
    notes = {a.get_text(): a.xy for a in board["axNodeTags"].texts}
    assert notes == {
        "0": (0.0, 0.0),
        "1": (20.0, 0.0),
        "100": (0.0, 12.0),
        "101": (20.0, 12.0),
        "200": (0.0, 24.0),
        "201": (20.0, 24.0),
    }
    assert all(
        same_colour(ln.get_color(), "gray") and ln.get_linewidth() == 1
        for ln in board["axNodeTags"].get_lines()
    )
    render(board)


# ---- result views --------------------------------------------------------------------------------


def test_diagram_polygons(rv):
    md = frame()
    forces = [4.0, 5.0, 6.0, -4.0, -5.0, 7.0]
    board = rv.DrawThis(["BMD", "SFD", "AFD"], md, {}, results(md, forces))
    a_m, a_v, a_p = (YMAX / 7.0 * 0.075, YMAX / 5.0 * 0.075, YMAX / 4.0 * 0.075)
    # unloaded beam 20201 from (0, 24) to (20, 24)
    assert outline(board["axBMD"], 20201) == pytest.approx(
        np.array([(0, 24), (0, 24 + 6 * a_m), (20, 24 - 7 * a_m), (20, 24), (0, 24)])
    )
    # column 10100 from (0, 0) to (0, 12)
    assert outline(board["axBMD"], 10100) == pytest.approx(
        np.array([(0, 0), (-6 * a_m, 0), (7 * a_m, 12), (0, 12), (0, 0)])
    )
    assert outline(board["axSFD"], 10100) == pytest.approx(
        np.array([(0, 0), (5 * a_v, 0), (5 * a_v, 12), (0, 12), (0, 0)])
    )
    assert outline(board["axAFD"], 20201) == pytest.approx(
        np.array([(0, 24), (0, 24 - 4 * a_p), (20, 24 - 4 * a_p), (20, 24), (0, 24)])
    )
    # loaded beam 20101 (w 2.0): fourteen points around the parabola
    pts = outline(board["axBMD"], 20101)
    corner_i, corner_j = (0, 12 + 6 * a_m), (20, 12 - 7 * a_m)
    assert (
        len(pts) == 14 and pts[1] == pytest.approx(corner_i) and pts[11] == pytest.approx(corner_j)
    )
    assert pts[6] == pytest.approx((10, (corner_i[1] + corner_j[1]) / 2 - a_m * 2.0 * 20**2 / 8))
    fills = {p.get_label(): p for p in board["axBMD"].patches}
    assert (
        fills["20101"].get_hatch() == "||"
        and fills["20101"].get_facecolor()[:3] == to_rgba("b")[:3]
    )
    assert (
        fills["10100"].get_hatch() == "--"
        and fills["10100"].get_facecolor()[:3] == to_rgba("r")[:3]
    )
    assert {p.get_facecolor()[:3] for p in board["axAFD"].patches} == {
        to_rgba("c")[:3],
        to_rgba("yellow")[:3],
    }
    base = lines(board["axSFD"], 10100, "gray")
    assert len(base) == 1 and base[0].get_linewidth() == 1 and base[0].get_zorder() == 1
    render(board)


def test_zero_moments_make_no_moment_view(rv):
    md = frame()
    board = rv.DrawThis(["BMD", "AFD"], md, {}, results(md, [3.0, 0.0, 0.0, -3.0, 0.0, 0.0]))
    assert "figBMD" not in board and "figAFD" in board
    render(board)


@pytest.mark.parametrize(
    "usf, factor, amp",
    [
        (1, 1.0, YMAX / 0.5 * 0.075),
        (1, 50, YMAX / 0.5 * 0.075 * 50),
        (-1, 1.0, 1.0),
    ],
)
def test_deformed_shape(rv, capsys, displayed, usf, factor, amp):
    md = frame(loads=False)
    md["NodeDataArray"][101]["NodeFixity"] = {"dY": 1}  # a roller that moves sideways
    res = results(md, disp=[0.5, 0.25, 0.1])
    board = rv.DrawThis(
        "DeformedShape", md, {"UserDisplayScaleFactor": {"DeformedShape": factor}}, res, usf
    )
    printed = capsys.readouterr().out.splitlines()
    assert printed[0].startswith("NodalDisplacementLimits {'MaximumAbsolute_Value': ") and printed[
        -2:
    ] == ["0.5", "0.25"]
    assert displayed == ["Deformation Scale Factor: " + str(amp)]
    if usf == 1 and factor == 1.0:
        assert displayed == ["Deformation Scale Factor: " + str(24.0 / 0.5 * 0.075 * 1.0 * 1)]
    ax = board["axDefo"]
    (chord,) = lines(ax, 10201, "b")
    assert chord.get_xydata() == pytest.approx(
        np.array([(20 + 0.5 * amp, 12 + 0.25 * amp), (20 + 0.5 * amp, 24 + 0.25 * amp)])
    )
    (base,) = lines(ax, 10201, "gray")
    assert base.get_linewidth() == 0.2
    roller = [c for c in ax.collections if c.get_label() == "101"]
    assert len(roller) == 1 and list(roller[0].get_offsets()[0]) == [20.0, 12.0]
    render(board)


def test_still_frame_has_no_deformed_view(rv, capsys, displayed):
    md = frame(loads=False)
    board = rv.DrawThis(["DeformedShape", "Model"], md, {}, results(md, disp=[0.0, 0.0, 0.0]))
    assert capsys.readouterr().out.splitlines()[-2:] == ["0.0", "0.0"]
    assert displayed == ["Deformation Scale Factor: 0"]
    assert "figDefo" not in board and len(board["axModel"].collections) == 2
    render(board)


@pytest.mark.parametrize("dx, dy", [(0.0, 0.25), (0.1, 0.5), (0.5, 0.5)])
def test_deformation_scale_follows_the_larger_displacement(rv, displayed, dx, dy):
    md = frame(loads=False)
    rv.DrawThis("DeformedShape", md, {}, results(md, disp=[dx, dy, 0.0]))
    assert displayed == ["Deformation Scale Factor: " + str(YMAX / max(dx, dy) * 0.075 * 1.0 * 1)]


def test_missing_displacement_limits_stop_at_the_deformed_view(rv, capsys, displayed):
    md = frame()
    res = results(md)
    del res["NodalDisplacementLimits"]
    board = {}
    with pytest.raises(KeyError, match="NodalDisplacementLimits"):
        rv.DrawThis(["BMD", "DeformedShape", "Loads", "Model"], md, board, res)
    assert list(board) == ["figModel", "axModel", "figLoads", "axLoads"]
    assert capsys.readouterr().out == "" and displayed == []


def test_failure_midway_leaves_usable_figures(rv):
    md = frame()
    res = results(md)
    del res["AnalysisOutput"]["ElementForces"][20101]
    board = {}
    with pytest.raises(KeyError, match="20101"):
        rv.DrawThis(["Model", "BMD"], md, board, res)
    assert "UserDisplayScaleFactor" not in board  # a new factor dict is stored only at the end
    ax = board["axModel"]  # made before the failure, drawn up to it, still scaling to what it holds
    assert ax.get_autoscalex_on() and ax.get_autoscaley_on()
    ax.figure.canvas.draw()
    assert ax.get_ylim()[1] >= 24.0 and ax.get_xlim()[1] >= 20.0


# ---- figures never reused, degenerate frames -----------------------------------------------------


def test_open_name_is_not_reused(rv, randint_is):
    randint_is(7)
    old = plt.figure("Model7")
    old.add_subplot().plot([0, 1])
    board = rv.DrawThis("Model", frame(), {})
    assert board["figModel"] is not old and board["figModel"].get_label() != "Model7"
    assert len(old.axes) == 1 and len(old.axes[0].get_lines()) == 1
    render(board)


def column_records():
    nodes = {
        0: node(0, 0.0, 0.0, NodeFixity=dict(FIXED)),
        100: node(100, 0.0, 12.0, NodalLoad={"FX": 5.0}),
    }
    return {
        "Xmax": 0.0,
        "Ymax": 12.0,
        "NodeDataArray": nodes,
        "ElementDataArray": {10100: element("Column", 0, 100)},
        "DistributedGravityLoad_Max": 0,
        "NodalLoad_Max": 5.0,
        "NodalMoment_Max": 0,
    }


def base_beam():
    nodes = {
        0: node(0, 0.0, 0.0, NodeFixity=dict(FIXED)),
        1: node(1, 20.0, 0.0, NodeFixity={"dY": 1}),
    }
    beam = element("Beam", 0, 1, DistributedGravityLoad=2.0)
    return {
        "Xmax": 20.0,
        "Ymax": 0.0,
        "NodeDataArray": nodes,
        "ElementDataArray": {20001: beam},
        "DistributedGravityLoad_Max": 2.0,
        "NodalLoad_Max": 0,
        "NodalMoment_Max": 0,
    }


def zero_width_bay():
    md = frame()
    md["NodeDataArray"][2] = node(2, 20.0, 0.0, NodeFixity=dict(FIXED))
    md["NodeDataArray"][102] = node(102, 20.0, 12.0)
    md["ElementDataArray"].update(
        {30102: element("RightUpDiagonal", 1, 102), 40102: element("RightDownDiagonal", 101, 2)}
    )
    return md


@pytest.mark.parametrize("make", [column_records, base_beam, zero_width_bay])
def test_degenerate_frames_draw_and_save(rv, in_tmp, make):
    md = make()
    board = rv.DrawThis("All", md, {}, results(md))
    assert [k for k in FIG_KEYS if k in board] == FIG_KEYS
    for key in FIG_KEYS:
        assert (
            all(np.isfinite(board[key].get_size_inches())) and board[key].get_size_inches()[1] > 0
        )
    if make is zero_width_bay:
        angles = {t.get_text(): t.get_rotation() for t in board["axElementTags"].texts}
        assert (angles["30102"], angles["40102"]) == (90, 270)  # upright, rising and falling
    if make is base_beam:  # a frame without height still draws its loads and diagrams at their size
        (patch,) = [p for p in board["axLoads"].patches if type(p) is Polygon]
        assert patch.get_xy()[1][1] == pytest.approx(20.0 / 2.0 * 0.075 * 2.0)
    rv.SavePlotFigures(board)  # saving renders every figure
    assert sorted(os.listdir(in_tmp)) == sorted(PNG_NAMES)


def column_line_frame(stories, height, bay):
    """One bay of width `bay`, `stories` stories of `height`: columns only."""
    nodes = {
        100 * f + c: node(100 * f + c, bay * c, height * f)
        for f in range(stories + 1)
        for c in range(2)
    }
    els = {
        10000 + 100 * s + c: element("Column", 100 * (s - 1) + c, 100 * s + c)
        for s in range(1, stories + 1)
        for c in range(2)
    }
    return {"Xmax": bay, "Ymax": stories * height, "NodeDataArray": nodes, "ElementDataArray": els}


@pytest.mark.parametrize(
    "stories, height, bay, inches",
    [
        (12, 3.5, 3.0, 63.0),  # Ymax / Xmax x 4.5, as tall as that
        (
            60,
            12.0,
            6.0,
            327.0,
        ),  # 540 inches would pass Agg's 2^16 pixels at 200 dpi: just below them
    ],
    ids=["twelve stories", "sixty stories"],
)
def test_slender_frame_figure_saves(rv, tmp_path, stories, height, bay, inches):
    fig = rv.DrawThis("Model", column_line_frame(stories, height, bay), {})["figModel"]
    assert fig.get_size_inches() == pytest.approx((4.5, inches)) and fig.dpi == 200
    fig.savefig(tmp_path / "slender.png")
    assert (tmp_path / "slender.png").stat().st_size > 0


def test_a_wide_low_frame_keeps_every_text_inside_its_figures(rv, ops, capsys):
    # One 3 m story over eight 6 m bays: Ymax / Xmax x 4.5 would be a quarter of an inch.
    md = {
        "StoryHeights": [3.0],
        "BayWidths": [6.0] * 8,
        "SectionLibrary": {
            "C": {"A": 0.1, "E": 2.0e8, "Iz": 1e-3},
            "B": {"A": 0.1, "E": 2.0e8, "Iz": 2e-3},
        },
        "ColumnSectionStoryArray": {1: ["C"] * 9},
        "BeamSectionFloorArray": {1: ["B"] * 8},
        "DistributedGravityLoad": {1: [20.0] * 8},
        "NodalLoad": {(1, 0, "FX"): 50.0, (1, 8, "MZ"): 10.0},
    }
    rv.buildModelData(md)
    board = rv.DrawThis("All", md, {}, rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md))
    for key in FIG_KEYS:
        fig = board[key]
        assert fig.get_size_inches() == pytest.approx((4.5, 2.5))
        fig.canvas.draw()
        assert drawn_texts_outside(fig) == [], key


def test_the_board_draws_without_a_word_from_matplotlib(rv):
    md = frame()
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        board = rv.DrawThis(["Model", "Loads", "DeformedShape"], md, {}, results(md))
        render(board)
    # Fully fixed supports are small squares, as scatter draws its pixel marker.
    (square,) = {tuple(map(tuple, c.get_paths()[0].vertices)) for c in board["axModel"].collections}
    assert np.allclose(
        square, MarkerStyle("s").get_path().transformed(MarkerStyle("s").get_transform()).vertices
    )


# ---- saving --------------------------------------------------------------------------------------


@pytest.fixture
def in_tmp(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    return tmp_path


def test_save_order_and_options(rv, in_tmp, monkeypatch):
    md = frame()
    board = rv.DrawThis("All", md, {}, results(md))
    calls = []
    monkeypatch.setattr(plt.Figure, "savefig", lambda self, *a, **k: calls.append((self, a, k)))
    assert rv.SavePlotFigures(board) is None
    assert [(c[0], c[1], c[2]) for c in calls] == [
        (board[k], (n,), {"bbox_inches": "tight"}) for k, n in zip(FIG_KEYS, PNG_NAMES)
    ]


def test_missing_view_writes_nothing(rv, in_tmp):
    md = frame()
    board = rv.DrawThis("All", md, {}, results(md))
    del board["figAFD"]
    with pytest.raises(KeyError, match="figAFD"):
        rv.SavePlotFigures(board)
    assert os.listdir(in_tmp) == []


def test_board_filled_by_two_calls_saves(rv, in_tmp):
    md = frame()
    board = rv.DrawThis(["Model", "NodeTags", "ElementTags", "ElementSections", "Loads"], md, {})
    rv.DrawThis(["DeformedShape", "BMD", "SFD", "AFD"], md, board, results(md))
    rv.SavePlotFigures(board)  # saving renders every figure
    assert sorted(os.listdir(in_tmp)) == sorted(PNG_NAMES)
    image = plt.imread(in_tmp / "BendingMomentDiagram.png")
    assert image.min() < 0.5 < image.max()  # ink on paper


# ---- end to end with the real OpenSees -----------------------------------------------------------


def test_analysed_frame_end_to_end(rv, ops, in_tmp, capsys):
    md = {
        "StoryHeights": [144.0, 144.0],
        "BayWidths": [240.0],
        "SectionLibrary": {
            "C": {"A": 20.0, "E": 29000.0, "Iz": 800.0},
            "B": {"A": 15.0, "E": 29000.0, "Iz": 1500.0},
        },
        "ColumnSectionStoryArray": {1: ["C", "C"], 2: ["C", "C"]},
        "BeamSectionFloorArray": {1: ["B"], 2: ["B"]},
        "BeamMomentRelease": {2: ["NodeIJ"]},
        "DistributedGravityLoad": {1: [0.1], 2: [0.05]},
        "NodalLoad": {(2, 0, "FX"): 10.0, (1, 1, "MZ"): 50.0},
    }
    rv.buildModelData(md)
    res = rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md)
    board = rv.DrawThis("All", md, {}, res)
    assert len(board) == 19 and len(plt.get_fignums()) == 9
    # the drawn moment ordinate at a column foot is the analysed end moment times the amplitude
    limits = res["ElementForceLimits"]["MaximumAbsolute_Value"]
    amp = 288.0 / max(limits["Mz_NodeJ"], limits["Mz_NodeI"]) * 0.075
    m_i = res["AnalysisOutput"]["ElementForces"][10100][2]
    assert outline(board["axBMD"], 10100)[1] == pytest.approx((0.0 - m_i * amp, 0.0))
    rv.SavePlotFigures(board)  # saving renders every figure
    for name in PNG_NAMES:
        image = plt.imread(in_tmp / name)
        assert image.min() < 0.5 < image.max(), name


def test_frame_without_moments_has_no_moment_view(rv, ops, capsys):
    md = {
        "StoryHeights": [144.0],
        "BayWidths": [],
        "SectionLibrary": {"C": {"A": 20.0, "E": 29000.0, "Iz": 800.0}},
        "ColumnSectionStoryArray": {1: ["C"]},
        "NodalLoad": {(1, 0, "FY"): -10.0},
    }
    rv.buildModelData(md)
    res = rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md)
    board = rv.DrawThis("All", md, {}, res)
    assert (
        "figBMD" not in board and "figSFD" not in board and "figAFD" in board and "figDefo" in board
    )
    assert board["figAFD"].get_size_inches() == pytest.approx((4.5, 4.5))
    render(board)


# ---- hostile input -------------------------------------------------------------------------------

HOSTILE_PRELUDE = """
import math, matplotlib
matplotlib.use("Agg")
import RirevaziroVa as rv
from shared_fixtures import refusing

Bad = refusing("__eq__", hashable=True)
BadKeys = refusing("keys", base=dict, name="BadKeys")

def md(**change):
    nodes = {0: {"Xcoord": 0.0, "Ycoord": 0.0, "NodeFixity": {"dX": 1, "dY": 1, "rZ": 1}},
             100: {"Xcoord": 0.0, "Ycoord": 12.0, "NodalLoad": {"FX": 5.0}}}
    m = {"Xmax": 20.0, "Ymax": 12.0, "NodeDataArray": nodes, "DistributedGravityLoad_Max": 0,
         "NodalLoad_Max": 5.0, "NodalMoment_Max": 0,
         "ElementDataArray": {10100: {"StructuralElement": "Column", "NodeI": 0, "NodeJ": 100}}}
    for path, value in change.items():
        *inner, last = path.split("__")
        target = m
        for key in inner:
            target = target[int(key) if key.isdigit() else key]
        target[last] = value
    return m
"""

# Each hostile call and the exception type it must raise.
HOSTILE_CASES = [
    ("rv.DrawThis(Bad(), md(), {})", "RuntimeError"),
    ("rv.DrawThis([Bad()], md(), {})", "RuntimeError"),
    ('rv.DrawThis("Model", None, {})', "TypeError"),
    ('rv.DrawThis("Model", md(), None)', "AttributeError"),
    ('rv.DrawThis("Model", md(), BadKeys())', "RuntimeError"),
    ('rv.DrawThis("Model", md(), {"UserDisplayScaleFactor": []})', "TypeError"),
    (
        'rv.DrawThis("All", md(), {}, {"ElementForceLimits": None, "AnalysisOutput": None})',
        "TypeError",
    ),
    ('rv.DrawThis("Loads", md(), {}, {}, None)', "TypeError"),
    ('rv.DrawThis("Loads", md(), {}, {}, 10 ** 400)', "OverflowError"),
    ('rv.DrawThis("Model", md(Xmax=math.nan), {})', "ValueError"),
    ('rv.DrawThis("Model", md(Ymax=10 ** 400, Xmax=3), {})', "OverflowError"),
    ('rv.DrawThis("Model", md(Xmax=Bad()), {})', "RuntimeError"),
    ('rv.DrawThis("Model", md(ElementDataArray=[1, 2]), {})', "TypeError"),
    ('rv.DrawThis("Model", md(NodeDataArray__100__Xcoord=None), {})', "TypeError"),
    ('rv.DrawThis("Model", md(NodeDataArray__0__NodeFixity={"dX": Bad()}), {})', "RuntimeError"),
    ('rv.DrawThis("Loads", md(NodeDataArray__100__NodalLoad={"FX": Bad()}), {})', "RuntimeError"),
    ("rv.SavePlotFigures(None)", "TypeError"),
    (
        'rv.SavePlotFigures({k: 1 for k in ["figModel", "figNodeTags", "figElementTags", '
        '"figElementSections", "figLoads", "figDefo", "figBMD", "figSFD", "figAFD"]})',
        "AttributeError",
    ),
]


def test_hostile_input_raises_its_exception_and_never_crashes(hostile_calls):
    assert hostile_calls(HOSTILE_PRELUDE, HOSTILE_CASES) == []
