"""The deformed-shape view (drawDeformedShape, DrawDeformedShape), the quick frame sketches
(drawQuick3DModelFrame, drawQuick2DModelFrame, drawDeformedShape3D) and the sketches into given axes
(displayOSmodel, displayOSmodelWithHinges), on the real OpenSees models of tests/live_models.py.
Expected points are recomputed in Python from OpenSees' own answers."""

import contextlib
import gc

import matplotlib.pyplot as plt
import numpy as np
import pytest
from matplotlib.colors import same_color, to_hex
from matplotlib.text import Text
from mpl_toolkits.mplot3d import Axes3D

import live_models
from shared_fixtures import drawn_texts_outside

pytestmark = pytest.mark.usefixtures("clean_drawing_env")


def ops():
    import openseespy.opensees as o

    return o


def deformed(rv, amp=1, **kw):
    kw.setdefault("showFig", False)
    assert rv.drawDeformedShape(amp, **kw) is None
    fig = plt.gcf()
    return fig, fig.axes[0]


def data(line):
    return [
        list(d) for d in (line.get_data_3d() if hasattr(line, "get_data_3d") else line.get_data())
    ]


def left_out(view, element):
    """pytest.warns for the one element of a live model that `view` passes over, by its class."""
    return pytest.warns(UserWarning, match=f"^{view}: 1 element left out: 1 {element} ")


def moved(tag, amp, n=None):
    """The node's coordinates moved by amp times its first (ndm) displacements."""
    c, d = ops().nodeCoord(tag), ops().nodeDisp(tag)
    return [c[k] + amp * d[k] for k in range(len(c) if n is None else n)]


def chords(tags, amp=None, order=None):
    """Per element [[xI, xJ], [yI, yJ](, [zI, zJ])] of its ends, moved when amp is given, the axes
    taken in `order`."""
    out = []
    for tag in tags:
        ends = [ops().nodeCoord(n) if amp is None else moved(n, amp) for n in ops().eleNodes(tag)]
        axes = order or range(len(ends[0]))
        out.append([[ends[0][k], ends[1][k]] for k in axes])
    return out


# ---- drawDeformedShape: lines -----------------------------------------------------------------


def test_portal_with_spring(rv, portal_2d_with_spring, randint_is, shows):
    randint_is(7)
    assert rv.drawDeformedShape(10) is None
    fig = plt.gcf()
    ax = fig.axes[0]
    assert fig.get_label() == "DeformedShape7" and shows.count == 1
    assert (
        fig.get_size_inches().tolist(),
        fig.dpi,
        to_hex(fig.get_facecolor()),
        to_hex(fig.get_edgecolor()),
    ) == ([5.0, 4.0], 200, "#ffffff", "#000000")
    tags = [11, 12, 13, 20]
    grey, moving = ax.lines[:4], ax.lines[4:]
    assert [data(line) for line in grey] == chords(tags)
    assert all(
        same_color(line.get_color(), "dimgrey") and line.get_linewidth() == 0.5 for line in grey
    )
    assert [data(line) for line in moving] == chords(tags, amp=10)
    assert [to_hex(line.get_color()) for line in moving] == [to_hex("blue")] * 3 + [to_hex("green")]
    assert all(line.get_linewidth() == 1 for line in moving)
    assert not ax.texts and ax.get_legend() is None
    assert ax.get_title() == "Deformed Shape 10x " and (ax.get_xlabel(), ax.get_ylabel()) == (
        "X",
        "Y",
    )
    assert ax.get_aspect() == 1.0 and not any(s.get_visible() for s in ax.spines.values())
    fig.canvas.draw()
    # The name is taken now: the next drawing gets a figure of its own.
    fig2, _ = deformed(rv, 10)
    assert fig2 is not fig and len(ax.lines) == 8


def test_options_change_colours_widths_and_the_label(rv, portal_2d_with_quad):
    with left_out("drawDeformedShape", "FourNodeQuad"):
        fig, ax = deformed(
            rv, 2, linecolor="r", linewidth=3, undeformedLineWidth=0.2, lineLabel="L"
        )
    assert len(ax.lines) == 6  # the quad is passed over in both passes
    moving = ax.lines[3:]
    assert [line.get_label() for line in moving] == ["L", "_child4", "_child5"]
    assert [data(line) for line in moving] == chords([11, 12, 13], amp=2)
    assert all(same_color(line.get_color(), "r") and line.get_linewidth() == 3 for line in moving)
    assert all(line.get_linewidth() == 0.2 for line in ax.lines[:3]) and ax.get_legend() is None


def test_without_the_undeformed_shape(rv, portal_2d):
    fig, ax = deformed(rv, 5, drawUndeformed=False)
    assert [data(line) for line in ax.lines] == chords([11, 12, 13], amp=5)


def test_one_dimensional_model(rv, truss_1d):
    fig, ax = deformed(rv, 10, AnnotateSwitch="All")
    assert all(list(line.get_ydata()) == [0, 0] for line in ax.lines) and len(ax.lines) == 4
    assert [list(line.get_xdata()) for line in ax.lines[2:]] == [
        row[0] for row in chords([1, 2], amp=10)
    ]
    assert [(t.get_text(), tuple(t.xy), t.get_va()) for t in ax.texts] == [
        (str(n), (moved(n, 10)[0], 0), "bottom") for n in (1, 2, 3)
    ]
    # The closed form: u(x) = P x / (E A).
    f = truss_1d.facts
    assert ax.texts[2].xy[0] == pytest.approx(5.0 + 10 * f["P"] * 5.0 / (f["E"] * f["A"]))


@pytest.mark.parametrize(
    "switch, tagged",
    [
        ("All", True),
        ("all", True),
        ("Nodes", True),
        ("nodes", True),
        (True, False),
        ("Elements", False),
        (["node", 2], False),
        (False, False),
    ],
)
def test_node_tags_at_the_displaced_points(rv, portal_2d, switch, tagged):
    # True is none of the switch's forms: it labels nothing, and says so.
    said = pytest.warns(
        UserWarning, match="^drawDeformedShape: AnnotateSwitch True labels nothing: "
    )
    with said if switch is True else contextlib.nullcontext():
        fig, ax = deformed(rv, 10, AnnotateSwitch=switch, NodeTagFontSize=5)
    expected = (
        [(str(n), tuple(moved(n, 10)), "bottom", to_hex("r"), 5) for n in ops().getNodeTags()]
        if tagged
        else []
    )
    assert [
        (t.get_text(), tuple(t.xy), t.get_va(), to_hex(t.get_color()), t.get_fontsize())
        for t in ax.texts
    ] == expected


PERMUTED = {"Y": (2, 0, 1), "Z": (0, 1, 2), "X": (1, 2, 0)}


@pytest.mark.parametrize("vertical", PERMUTED)
def test_three_dimensional_frame(rv, frame_3d_with_shell, randint_is, vertical):
    randint_is(3)
    with left_out("drawDeformedShape", "ShellMITC4"):
        fig, ax = deformed(rv, 50, VerticalAxis=vertical, AnnotateSwitch="All")
    order = PERMUTED[vertical]
    assert isinstance(ax, Axes3D) and fig.get_label() == "DeformedShape3"
    assert to_hex(fig.get_facecolor()) == to_hex(ax.get_facecolor()) == to_hex("whitesmoke")
    frame = [11, 12, 13, 14, 21, 22, 23, 24]  # the shell 30 is passed over
    assert [data(line) for line in ax.lines[:8]] == chords(frame, order=order)
    assert [data(line) for line in ax.lines[8:]] == chords(frame, amp=50, order=order)
    assert [ax.get_xlabel(), ax.get_ylabel(), ax.get_zlabel()] == ["XYZ"[k] for k in order]
    assert [(t.get_text(), t.get_position_3d()) for t in ax.texts] == [
        (str(n), tuple(moved(n, 50)[k] for k in order)) for n in ops().getNodeTags()
    ]
    spans = [np.diff(lim)[0] for lim in (ax.get_xlim3d(), ax.get_ylim3d(), ax.get_zlim3d())]
    assert spans == pytest.approx([spans[0]] * 3)
    fig.canvas.draw()


@pytest.mark.parametrize(
    "angle, view",
    [(0, (0, -60)), (25, (25, -60)), ([10, 20], (10, 20)), ((5, 6), (5, 6)), (None, (30, 30))],
)
def test_view_angle(rv, frame_3d, angle, view):
    fig, ax = deformed(rv, **({} if angle is None else {"ViewAngle": angle}))
    assert (ax.elev, ax.azim) == view
    fig.canvas.draw()


def test_view_angle_is_not_used_in_2d(rv, portal_2d):
    fig, ax = deformed(rv, ViewAngle="not an angle")
    assert ax.name == "rectilinear" and len(ax.lines) == 6 and ax.get_aspect() == 1.0
    assert ax.get_title() == "Deformed Shape 1x "
    fig.canvas.draw()


@pytest.mark.parametrize(
    "amp, title, append, text",
    [
        (10, "", "", "Deformed Shape 10x "),
        (2.5, "", "", "Deformed Shape 2.5x "),
        (1.0, "", "", "Deformed Shape 1.0x "),
        (-5, "", "", "Deformed Shape -5x "),
        (0, "", "", "Deformed Shape 0x "),
        (1, "T", "A", "T A"),
    ],
)
def test_titles(rv, portal_2d, amp, title, append, text):
    fig, ax = deformed(rv, amp, Title=title, TitleAppend=append, TitleFontSize=7)
    assert ax.get_title() == text and ax.title.get_fontsize() == 7


def test_amp_factor_by_keyword_shadows_the_option(rv, portal_2d):
    assert rv.drawDeformedShape(ampFactor=3, showFig=False) is None
    ax = plt.gcf().axes[0]
    assert ax.get_title() == "Deformed Shape 3x " and [
        data(line) for line in ax.lines[3:]
    ] == chords([11, 12, 13], amp=3)


def test_draw_deformed_shape_is_the_same_drawing(rv, frame_3d, shows):
    assert rv.DrawDeformedShape(3, TitleAppend="p1", ViewAngle=0) is None
    ax = plt.gcf().axes[0]
    assert (
        ax.get_title() == "Deformed Shape 3x p1"
        and (ax.elev, ax.azim) == (0, -60)
        and shows.count == 1
    )


def test_draw_deformed_shape_looks_its_sibling_up(rv, monkeypatch):
    calls = []
    monkeypatch.setattr(rv, "drawDeformedShape", lambda *a, **k: calls.append((a, k)) or "dropped")
    assert rv.DrawDeformedShape(3, TitleAppend="p1", ViewAngle=0) is None
    assert rv.DrawDeformedShape() is None
    assert calls == [((3,), {"TitleAppend": "p1", "ViewAngle": 0}), ((1,), {})]


def test_given_axes(rv, portal_2d, shows):
    fig, (ax1, ax2) = plt.subplots(1, 2)
    before = plt.get_fignums()
    assert (
        rv.drawDeformedShape(
            4, FigAx=[fig, ax1], showFig=True, SupTitle="S", SupTitleY=0.8, showAxes=False
        )
        is None
    )
    assert plt.get_fignums() == before and shows.count == 0
    assert len(ax1.lines) == 6 and not ax2.lines and not ax1.axison and ax2.axison
    assert (
        fig._suptitle.get_text(),
        fig._suptitle.get_position()[1],
        fig._suptitle.get_fontsize(),
    ) == ("S", 0.8, 8)


def test_aspect_and_axes_options(rv, portal_2d):
    fig, ax = deformed(rv, setAspectRatio=False, showAxes=False, AxisLabelFontSize=9)
    assert ax.get_aspect() == "auto" and not ax.axison and ax.xaxis.label.get_fontsize() == 9


def test_a_model_without_elements(rv):
    o = ops()
    o.wipe()
    o.model("basic", "-ndm", 2, "-ndf", 3)
    o.node(1, 0.0, 0.0)
    fig, ax = deformed(rv, AnnotateSwitch="All")
    assert (
        not ax.lines
        and [t.get_text() for t in ax.texts] == ["1"]
        and ax.get_title() == "Deformed Shape 1x "
    )


def test_an_empty_domain_raises_before_any_figure(rv):
    ops().wipe()
    with pytest.raises(IndexError):
        rv.drawDeformedShape(showFig=False)
    assert plt.get_fignums() == []


def test_each_answer_is_asked_once(rv, fake_opensees):
    for tag, xy in {1: (0.0, 0.0), 2: (0.0, 3.0), 3: (4.0, 3.0)}.items():
        fake_opensees.node(tag, *xy, disp=[0.1 * tag, 0.0, 0.0])
    fake_opensees.element(7, "ElasticBeam2d", 1, 2)
    fake_opensees.element(8, "ElasticBeam2d", 2, 3)
    fake_opensees.element(9, "ZeroLength", 3, 3)
    rv.drawDeformedShape(2, OpenSeesPyPath=fake_opensees.path, showFig=False, AnnotateSwitch="All")
    for command, per in (
        ("nodeCoord", [1, 2, 3]),
        ("nodeDisp", [1, 2, 3]),
        ("eleNodes", [7, 8, 9]),
        ("eleType", [7, 8, 9]),
    ):
        assert sorted(c[1] for c in fake_opensees.calls(command)) == per
    assert [c[0] for c in fake_opensees.calls()][:2] == ["getNodeTags", "nodeCoord"]
    ax = plt.gcf().axes[0]
    assert list(ax.lines[-1].get_xdata()) == [4.0 + 2 * 0.3, 4.0 + 2 * 0.3] and same_color(
        ax.lines[-1].get_color(), "green"
    )


def test_draw_deformed_shape_queries_the_path_module_when_the_installed_one_is_missing(
    rv, fake_opensees, monkeypatch
):
    monkeypatch.setitem(__import__("sys").modules, "openseespy.opensees", None)
    fake_opensees.node(1, 0.0, 0.0, disp=[0.5, 0.0, 0.0])
    fake_opensees.node(2, 0.0, 3.0, disp=[1.0, 0.0, 0.0])
    fake_opensees.element(7, "ElasticBeam2d", 1, 2)
    fig, ax = deformed(rv, 2, OpenSeesPyPath=fake_opensees.path)
    assert [data(line) for line in ax.lines] == [[[0.0, 0.0], [0.0, 3.0]], [[1.0, 2.0], [0.0, 3.0]]]


def test_the_cyclic_runner_draws_through_it(rv, frame_3d, shows, capsys):
    # A negative peak factor draws the deformed shape alone, at |factor|, with elevation 0.
    rv.RunCyclicStaticAnalysis(5, 1, 1.0, [0.01, -0.01], 5, "", 0, -4, "C")
    figures = [plt.figure(n) for n in plt.get_fignums()]
    assert [fig.get_label()[:13] for fig in figures] == ["DeformedShape"] * 2 and shows.count == 2
    assert all(fig.axes[0].get_title().startswith("Deformed Shape 4x C Disp=") for fig in figures)
    assert all((fig.axes[0].elev, fig.axes[0].azim) == (0, -60) for fig in figures)
    # Drawn at the second peak: the live displacements.
    ax = figures[1].axes[0]
    assert [data(line) for line in ax.lines[8:]] == chords(
        [11, 12, 13, 14, 21, 22, 23, 24], amp=4, order=(2, 0, 1)
    )
    assert ops().nodeDisp(5)[0] == pytest.approx(-0.01)


# ---- quick sketches ---------------------------------------------------------------------------


def test_quick_2d_frame(rv, portal_2d_with_quad, randint_is, shows):
    randint_is(9)
    with left_out("drawQuick2DModelFrame", "FourNodeQuad"):
        assert rv.drawQuick2DModelFrame() is None
    fig = plt.gcf()
    ax = fig.axes[0]
    assert fig.get_label() == "Model9" and shows.count == 1 and ax.get_title() == "Model"
    assert (fig.get_size_inches().tolist(), fig.dpi) == ([4.0, 4.0], 200)
    assert to_hex(fig.get_facecolor()) == to_hex(ax.get_facecolor()) == to_hex("whitesmoke")
    assert [data(line) for line in ax.lines] == chords([11, 12, 13])  # the quad is passed over
    assert all(
        same_color(line.get_color(), "k")
        and line.get_linewidth() == plt.rcParams["lines.linewidth"]
        for line in ax.lines
    )
    assert (ax.get_xlabel(), ax.get_ylabel(), ax.get_aspect()) == ("X", "Y", "auto")


def test_quick_2d_frame_keeps_every_text_inside_its_figure(rv, shows):
    # A 5 m x 3 m portal: the "Y" label and tick labels such as "-1" and "6" stood at the figure's
    # edge.
    o = ops()
    o.wipe()
    o.model("basic", "-ndm", 2, "-ndf", 3)
    for tag, xy in {1: (0.0, 0.0), 2: (0.0, 3.0), 3: (5.0, 3.0), 4: (5.0, 0.0)}.items():
        o.node(tag, *xy)
    o.geomTransf("Linear", 1)
    for tag, ij in {11: (1, 2), 12: (2, 3), 13: (4, 3)}.items():
        o.element("elasticBeamColumn", tag, *ij, 0.01, 2.0e8, 1.0e-4, 1)
    rv.drawQuick2DModelFrame("Portal")
    fig = plt.gcf()
    assert (fig.get_size_inches().tolist(), fig.dpi, len(fig.axes)) == ([4.0, 4.0], 200, 1)
    fig.canvas.draw()
    assert drawn_texts_outside(fig) == []
    assert {"X", "Y", "Portal"} <= {t.get_text() for t in fig.findobj(Text)}


# Portals of one bay, as (x, z) points: tall, wide, and one far from the origin, whose tick labels
# run to seven characters. A 3-D model stands them in its x-z plane at y = `depth`, Z up.
SKETCH_MODELS = {
    "tall": ([(0.0, 0.0), (0.0, 100.0), (1.0, 100.0), (1.0, 0.0)], 0.0),
    "wide": ([(0.0, 0.0), (0.0, 3.0), (100.0, 3.0), (100.0, 0.0)], 0.0),
    "far": ([(-123456.7, 2e5), (-123456.7, 2e5 + 3), (-123451.7, 2e5 + 3), (-123451.7, 2e5)], -3e5),
}


def portal_through(points, depth, three_d):
    o = ops()
    o.wipe()
    o.model("basic", "-ndm", 3 if three_d else 2, "-ndf", 6 if three_d else 3)
    for tag, (x, z) in enumerate(points, 1):
        o.node(tag, *((x, depth, z) if three_d else (x, z)))
    o.geomTransf("Linear", 1, *((0.0, 1.0, 0.0) if three_d else ()))
    section = (1.0, 1.0, 1.0, 1.0, 1.0, 1.0) if three_d else (1.0, 1.0, 1.0)
    for tag in range(1, len(points)):
        o.element("elasticBeamColumn", tag, tag, tag + 1, *section, 1)


@pytest.mark.parametrize("model", SKETCH_MODELS)
@pytest.mark.parametrize(
    "sketch", ["drawQuick2DModelFrame", "drawQuick3DModelFrame", "drawDeformedShape3D"]
)
def test_quick_sketches_keep_every_text_inside_their_figure(rv, shows, sketch, model):
    # The 3-D sketches cut their "Z" label in half at the figure's right edge, on every model.
    three_d = sketch != "drawQuick2DModelFrame"
    portal_through(*SKETCH_MODELS[model], three_d)
    call = getattr(rv, sketch)
    call(1, "Sketch") if sketch == "drawDeformedShape3D" else call("Sketch")
    fig = plt.gcf()
    assert (fig.get_size_inches().tolist(), fig.dpi, len(fig.axes)) == ([4.0, 4.0], 200, 1)
    fig.canvas.draw()
    assert drawn_texts_outside(fig) == []
    titles = {"X", "Y", "Sketch"} | ({"Z"} if three_d else set())
    assert titles <= {t.get_text() for t in fig.findobj(Text) if t.get_visible()}


def test_quick_3d_frame(rv, frame_3d_with_shell, randint_is, shows):
    randint_is(4)
    with left_out("drawQuick3DModelFrame", "ShellMITC4"):  # the shell 30
        assert rv.drawQuick3DModelFrame() is None
    fig = plt.gcf()
    ax = fig.axes[0]
    assert isinstance(ax, Axes3D) and fig.get_label() == "3DModel4" and shows.count == 1
    assert [data(line) for line in ax.lines] == chords([11, 12, 13, 14, 21, 22, 23, 24])
    assert all(same_color(line.get_color(), "b") and line.get_linewidth() == 1 for line in ax.lines)
    assert (ax.get_title(), ax.title.get_fontsize()) == ("3DModel", 8)
    assert [ax.get_xlabel(), ax.get_ylabel(), ax.get_zlabel()] == ["X", "Y", "Z"]
    assert ax.xaxis.label.get_fontsize() == 6 and ax.zaxis.get_ticklabels()[0].get_fontsize() == 6
    spans = [np.diff(lim)[0] for lim in (ax.get_xlim3d(), ax.get_ylim3d(), ax.get_zlim3d())]
    assert spans == pytest.approx([spans[0]] * 3)
    fig.canvas.draw()


@pytest.mark.parametrize("amp", [5, 0, -2.5])
def test_quick_3d_deformed_shape(rv, frame_3d_with_shell, amp, shows):
    with left_out("drawDeformedShape3D", "ShellMITC4"):  # the shell 30
        assert rv.drawDeformedShape3D(amp, modelLabel="Push") is None
    fig = plt.gcf()
    ax = fig.axes[0]
    assert fig.get_label().startswith("Push") and ax.get_title() == "Push" and shows.count == 1
    frame = [11, 12, 13, 14, 21, 22, 23, 24]
    assert [data(line) for line in ax.lines[0::2]] == chords(frame)
    assert [data(line) for line in ax.lines[1::2]] == [
        [
            [
                ops().nodeCoord(i)[k] + amp * ops().nodeDisp(i)[k],
                ops().nodeCoord(j)[k] + amp * ops().nodeDisp(j)[k],
            ]
            for k in range(3)
        ]
        for i, j in (ops().eleNodes(t) for t in frame)
    ]
    assert all(same_color(line.get_color(), "dimgrey") for line in ax.lines[0::2])
    assert all(same_color(line.get_color(), "k") for line in ax.lines[1::2])
    fig.canvas.draw()


def test_quick_3d_frame_of_a_mixed_model_stops_at_its_first_2d_node(rv, frame_3d):
    # A 2-D model is refused before the figure (test_view_errors.py); one whose 2-D part comes
    # after its 3-D members is found by the walk, and the figure the call made is closed again.
    o = ops()
    o.model("basic", "-ndm", 2, "-ndf", 3)
    o.node(50, 0.0, 0.0)
    o.node(51, 1.0, 0.0)
    o.geomTransf("Linear", 9)
    o.element("elasticBeamColumn", 90, 50, 51, 1.0, 1.0, 1.0, 9)
    with pytest.raises(
        ValueError,
        match=r"^drawQuick3DModelFrame draws 3D models, and this model is 2D \(node 50 has 2 ",
    ):
        rv.drawQuick3DModelFrame("Q")
    assert plt.get_fignums() == []


@pytest.mark.parametrize(
    "sketch", ["drawQuick3DModelFrame", "drawQuick2DModelFrame", "drawDeformedShape3D"]
)
def test_a_label_that_is_not_text_fails_before_the_figure(rv, portal_2d, sketch):
    call = getattr(rv, sketch)
    with pytest.raises(TypeError):
        call(5) if sketch != "drawDeformedShape3D" else call(1, 5)
    assert plt.get_fignums() == []


def test_one_label_twice_makes_two_figures(rv, portal_2d, randint_is, shows):
    randint_is(7)
    rv.drawQuick2DModelFrame("F")
    rv.drawQuick2DModelFrame("F")
    assert len(plt.get_fignums()) == 2 and "F7" in plt.get_figlabels()
    assert all(len(plt.figure(n).axes[0].lines) == 3 for n in plt.get_fignums())


def test_quick_sketches_use_the_installed_interface(rv, portal_2d, fake_opensees, monkeypatch):
    monkeypatch.setitem(__import__("sys").modules, "openseespy.opensees", None)
    for call in (
        rv.drawQuick2DModelFrame,
        rv.drawQuick3DModelFrame,
        rv.drawDeformedShape3D,
        lambda: rv.displayOSmodel(plt.figure().add_subplot()),
    ):
        with pytest.raises(ModuleNotFoundError):
            call()
    assert fake_opensees.calls() == []


# ---- sketches into given axes -----------------------------------------------------------------


def test_display_os_model(rv, portal_2d_with_quad):
    fig, ax = plt.subplots()
    ax.set_title("mine")
    ax.set_xlabel("x mine")
    assert rv.displayOSmodel(ax) is None
    assert [data(line) for line in ax.lines] == chords([11, 12, 13])
    for line in ax.lines:
        assert (line.get_linestyle(), line.get_marker()) == ("None", "o") and same_color(
            line.get_color(), "k"
        )
    assert [(t.get_text(), tuple(t.xy), t.get_va()) for t in ax.texts] == [
        (str(n), tuple(ops().nodeCoord(n)), "top") for n in ops().getNodeTags()
    ]
    children = [a for a in ax.get_children() if a in ax.lines or a in ax.texts]
    assert children == list(ax.lines) + list(ax.texts)  # every mark before the first tag
    assert (ax.get_title(), ax.get_xlabel(), ax.get_aspect()) == ("mine", "x mine", "auto")
    assert all(s.get_visible() for s in ax.spines.values())
    fig.canvas.draw()


def test_display_os_model_with_hinges(rv, portal_2d):
    ops().node(99, 9.0, 9.0)
    ops().node(100, 10.0, 10.0)
    fig, ax = plt.subplots()
    assert rv.displayOSmodelWithHinges(axModel=ax) is None
    cycle = plt.rcParams["axes.prop_cycle"].by_key()["color"]
    assert [to_hex(line.get_color()) for line in ax.lines] == [to_hex(c) for c in cycle[:3]]
    assert all((line.get_linestyle(), line.get_marker()) == ("-", "None") for line in ax.lines)
    assert [data(line) for line in ax.lines] == chords([11, 12, 13])
    assert [(t.get_text(), t.get_va()) for t in ax.texts] == [
        ("1", "top"),
        ("2", "top"),
        ("3", "top"),
        ("4", "top"),
        ("99", "top"),
        ("100", "bottom"),
    ]


@pytest.mark.parametrize("sketch", ["displayOSmodel", "displayOSmodelWithHinges"])
def test_sketches_hold_every_tagged_node_in_view(rv, portal_2d_with_quad, sketch):
    # The quad's nodes (x 10 to 11) are reached by no line of the portal's (x 0 to 4).
    fig, ax = plt.subplots()
    getattr(rv, sketch)(ax)
    fig.canvas.draw()
    (x0, x1), (y0, y1) = ax.get_xlim(), ax.get_ylim()
    assert len(ax.texts) == 8
    assert all(x0 <= t.xy[0] <= x1 and y0 <= t.xy[1] <= y1 for t in ax.texts)


@pytest.mark.parametrize("sketch", ["displayOSmodel", "displayOSmodelWithHinges"])
def test_sketches_keep_the_limits_the_caller_fixed(rv, portal_2d_with_quad, sketch):
    # matplotlib's rule for limits set by hand: what is drawn afterwards does not move them.
    fig, ax = plt.subplots()
    ax.set_xlim(-1.0, 2.0)
    ax.set_ylim(0.5, 1.5)
    getattr(rv, sketch)(ax)
    fig.canvas.draw()
    assert (ax.get_xlim(), ax.get_ylim()) == ((-1.0, 2.0), (0.5, 1.5))
    assert len(ax.texts) == 8 and ax.lines


@pytest.mark.parametrize("sketch", ["displayOSmodel", "displayOSmodelWithHinges"])
@pytest.mark.parametrize("builder", [live_models.build_frame_3d, live_models.build_truss_1d])
def test_sketches_need_two_coordinates(rv, sketch, builder):
    builder()
    fig, ax = plt.subplots()
    ax.plot([0, 1], [0, 1])
    with pytest.raises(ValueError):
        getattr(rv, sketch)(ax)
    assert len(ax.lines) == 1 and not ax.texts


@pytest.mark.parametrize("sketch", ["displayOSmodel", "displayOSmodelWithHinges"])
def test_sketches_of_an_empty_domain(rv, sketch):
    ops().wipe()
    fig, ax = plt.subplots()
    with pytest.raises(
        IndexError,
        match=f"^{sketch}: the OpenSees domain has no nodes: build a model before drawing it$",
    ):
        getattr(rv, sketch)(ax)
    assert not ax.lines and not ax.texts


def test_sketch_into_an_object_without_plot(rv, portal_2d_with_quad):
    class OnlyAnnotate:
        def __init__(self):
            self.notes = []

        def annotate(self, *a, **k):
            self.notes.append(a)

    with pytest.raises(AttributeError, match="plot"):
        rv.displayOSmodel(OnlyAnnotate())
    # A model whose only element has four nodes never asks for plot.
    live_models.build_portal_2d_with_quad()
    ops().remove("element", 11)
    ops().remove("element", 12)
    ops().remove("element", 13)
    target = OnlyAnnotate()
    assert rv.displayOSmodel(target) is None and [a[0] for a in target.notes] == ops().getNodeTags()


# ---- never a crash, and the collector comes back ----------------------------------------------


@pytest.mark.parametrize(
    "call",
    [
        lambda rv: rv.drawDeformedShape(showFig=False, FigAx=[1]),
        lambda rv: rv.drawQuick3DModelFrame(),
        lambda rv: rv.displayOSmodel(None),
    ],
)
@pytest.mark.parametrize("enabled", [True, False])
def test_the_collector_state_comes_back(rv, portal_2d, call, enabled):
    (gc.enable if enabled else gc.disable)()
    try:
        with pytest.raises((IndexError, ValueError, AttributeError)):
            call(rv)
        assert gc.isenabled() == enabled
    finally:
        gc.enable()


HOSTILE_PRELUDE = """
    import matplotlib
    matplotlib.use("Agg")
    import RirevaziroVa as rv
    import live_models
    from shared_fixtures import BadBool, BadEq
    live_models.{builder}()

    def draw(*a, **kw):
        return rv.drawDeformedShape(*a, showFig=False, **kw)
"""


@pytest.mark.parametrize(
    "builder, cases",
    [
        (
            "build_portal_2d_with_spring",
            [
                ("draw('x')", "TypeError"),
                ("draw(None)", "TypeError"),
                ("draw(1, 2)", "TypeError"),
                ("draw(Title=None)", "TypeError"),
                ("draw(TitleAppend=5)", "TypeError"),
                ("draw(FigAx=BadEq())", "ZeroDivisionError"),
                ("draw(FigAx=[None, None])", "TypeError"),
                ("draw(drawUndeformed=BadBool())", "ZeroDivisionError"),
                ("draw(AnnotateSwitch=BadEq())", "ZeroDivisionError"),
                ("draw(OpenSeesPyPath=5)", "TypeError"),
                ("draw(linecolor='not a colour')", "ValueError"),
                ("draw(setAspectRatio=BadBool())", "ZeroDivisionError"),
                ("rv.drawDeformedShape3D()", "ValueError"),
                ("rv.drawQuick2DModelFrame(None)", "TypeError"),
                ("rv.displayOSmodel()", "TypeError"),
                ("rv.displayOSmodel(1, 2)", "TypeError"),
                ("rv.displayOSmodel(5)", "AttributeError"),
            ],
        ),
        (
            "build_frame_3d",
            [
                ("draw(VerticalAxis=BadEq())", "ZeroDivisionError"),
                ("draw(ViewAngle=[1, 2, 3, 4, 5])", "ValueError"),
                ("rv.drawDeformedShape3D('x')", "TypeError"),
                ("rv.drawQuick2DModelFrame()", "ValueError"),
            ],
        ),
    ],
)
def test_hostile_input_raises_and_never_crashes(hostile_calls, builder, cases):
    assert hostile_calls(HOSTILE_PRELUDE.format(builder=builder), cases) == []
