"""DrawModel's labels (node tags, element tags, section labels, tags at the displaced ends of 2-D
mode shapes), the local axes of 3-D elements, and its plotly output. Drawings run on the real
OpenSees models of tests/live_models.py; labels are read back from matplotlib's texts, traces from
the plotly figure's data and layout."""

import contextlib
import re
import webbrowser
from collections import Counter

import matplotlib.pyplot as plt
import plotly.graph_objects as go
import pytest
from matplotlib.colors import same_color, to_hex

pytestmark = pytest.mark.usefixtures("clean_drawing_env")


def ops():
    import openseespy.opensees as o

    return o


def draw(rv, **kw):
    kw.setdefault("showFig", False)
    return rv.DrawModel(**kw)


def texts(ax):
    """Every text as (text, colour, verticalalignment, position), in drawing order; 3-D positions
    have three coordinates."""
    out = []
    for t in ax.texts:
        where = t.get_position_3d() if hasattr(t, "get_position_3d") else tuple(t.xy)
        out.append(
            (t.get_text(), to_hex(t.get_color()), t.get_va(), tuple(float(v) for v in where))
        )
    return out


R, B = to_hex("r"), to_hex("b")


def eigen(node, mode):
    return [round(c, 8) for c in ops().nodeEigenvector(node, mode)]


def portal_labels(kinds, amp=100):
    """The texts DrawModel writes on the live portal in mode 1 for the label kinds asked for, in
    drawing order: per element its displaced-end tags ("ends") then its tag ("elements"); then the
    node tags ("nodes")."""
    o = ops()
    out = []
    for tag in o.getEleTags():
        i, j = o.eleNodes(tag)
        (xI, yI), (xJ, yJ) = o.nodeCoord(i), o.nodeCoord(j)
        if "ends" in kinds:
            eI, eJ = eigen(i, 1), eigen(j, 1)
            out.append((str(i), R, "bottom", (xI + amp * eI[0], yI + amp * eI[1])))
            out.append((str(j), B, "top", (xJ + amp * eJ[0], yJ + amp * eJ[1])))
        if "elements" in kinds:
            out.append((str(tag), B, "bottom", (0.5 * (xI + xJ), 0.5 * (yI + yJ))))
    if "nodes" in kinds:
        out += [(str(n), R, "bottom", tuple(o.nodeCoord(n))) for n in o.getNodeTags()]
    return out


# ---- which labels -----------------------------------------------------------------------------


@pytest.mark.parametrize(
    "switch, kinds",
    [
        ("All", {"ends", "elements", "nodes"}),
        ("all", {"ends", "elements", "nodes"}),
        ("Nodes", {"ends", "nodes"}),
        ("nodes", {"ends", "nodes"}),
        ("Elements", {"elements"}),
        ("elements", {"elements"}),
        ("ALL", set()),
        (True, set()),
        (False, set()),
        (("node", 2), set()),
        (["Node", 2], set()),
    ],
)
def test_the_switch_chooses_the_labels(rv, portal_2d, switch, kinds):
    # A switch of none of the forms labels nothing, and says so.
    said = pytest.warns(
        UserWarning, match="^" + re.escape(f"DrawModel: AnnotateSwitch {switch!r} labels nothing: ")
    )
    with said if not kinds and switch is not False else contextlib.nullcontext():
        fig, ax = draw(rv, thisMode=1, AnnotateSwitch=switch)
    assert texts(ax) == portal_labels(kinds)
    fig.canvas.draw()


def test_element_labels_follow_each_elements_lines(rv, portal_2d):
    fig, ax = draw(rv, thisMode=1)
    # Drawing order: the element's lines, then its labels; node tags after the last element.
    children = [a for a in ax.get_children() if a in ax.lines or a in ax.texts]
    kinds = "".join("L" if a in ax.lines else "T" for a in children)
    assert kinds == "LLTTT" * 3 + "TTTT"


def test_listed_nodes_only(rv, portal_2d):
    fig, ax = draw(rv, AnnotateSwitch=["node", 2, 99, 2.0, "node"])
    x, y = ops().nodeCoord(2)
    assert texts(ax) == [("2", R, "bottom", (x, y)), ("2.0", R, "bottom", (x, y))]


def test_an_empty_list_raises_index_error(rv, portal_2d):
    with pytest.raises(IndexError):
        draw(rv, AnnotateSwitch=[])


def test_coincident_nodes_tagged_below_the_first(rv, portal_2d_with_spring):
    ops().node(6, -0.0, 0.0)  # -0.0 == 0.0: the same place
    fig, ax = draw(rv, AnnotateSwitch="Nodes")
    tags = {t: (va, at) for t, c, va, at in texts(ax)}
    assert (
        tags["1"] == ("bottom", (0.0, 0.0))
        and tags["5"] == ("top", (0.0, 0.0))
        and tags["6"][0] == "top"
    )
    assert [tags[t][0] for t in "234"] == ["bottom"] * 3


@pytest.mark.parametrize("vertical, order", [("Y", (2, 0, 1)), ("Z", (0, 1, 2)), ("X", (1, 2, 0))])
def test_coincident_nodes_in_3d(rv, frame_3d, vertical, order):
    ops().node(9, 4.0, 3.0, 5.0)  # at node 7
    fig, ax = draw(rv, VerticalAxis=vertical, AnnotateSwitch="nodes")
    found = texts(ax)
    assert [t for t, *_ in found] == [str(n) for n in ops().getNodeTags()]
    for text, colour, va, at in found:
        c = ops().nodeCoord(int(text))
        assert at == tuple(c[k] for k in order) and colour == R
        assert va == ("top" if text == "9" else "bottom")
    fig.canvas.draw()


def test_font_sizes(rv, portal_2d):
    fig, ax = draw(rv, thisMode=1, NodeTagFontSize=4.7, ElementTagFontSize=6)
    sizes = Counter((to_hex(t.get_color()), t.get_va(), t.get_fontsize()) for t in ax.texts)
    # Tags at displaced ends take int() of the node-tag size.
    assert sizes == {
        (R, "bottom", 4): 3,
        (B, "top", 4): 3,
        (B, "bottom", 6): 3,
        (R, "bottom", 4.7): 4,
    }


def test_one_dimensional_labels_lie_on_y_zero(rv, truss_1d):
    fig, ax = draw(rv, ElementDataArray={2: {"SectionLabel": {"a": "T"}}})
    (xI,), (xJ,), (xK,) = (ops().nodeCoord(n) for n in (1, 2, 3))
    assert texts(ax) == [
        ("1", B, "bottom", (0.5 * (xI + xJ), 0.0)),
        ("2", B, "bottom", (0.5 * (xJ + xK), 0.0)),
        ("T", to_hex("m"), "top", (0.5 * (xJ + xK), 0.0)),
        ("1", R, "bottom", (xI, 0.0)),
        ("2", R, "bottom", (xJ, 0.0)),
        ("3", R, "bottom", (xK, 0.0)),
    ]
    assert ax.texts[2].get_ha() == "center"


# ---- section labels ---------------------------------------------------------------------------


SECTIONS = {
    12: {"SectionLabel": {"a": "W14", "b": "x90"}},
    11: {"SectionLabel": {"s": "C1"}, "Other": 1},
    13: {"NoLabel": {"s": "X"}},
    99: {"SectionLabel": {"s": "none"}},
}


def test_section_labels(rv, portal_2d):
    fig, ax = draw(rv, ElementDataArray=SECTIONS, SectionLabelFontSize=5)
    labels = [t for t in ax.texts if same_color(t.get_color(), "m")]
    assert [
        (t.get_text(), tuple(t.xy), t.get_va(), t.get_ha(), t.get_fontsize()) for t in labels
    ] == [("C1", (0.0, 1.5), "top", "left", 5), ("W14,x90", (2.0, 3.0), "top", "center", 5)]
    # Each stands right after its element's tag.
    order = [t.get_text() for t in ax.texts[:5]]
    assert order == ["11", "C1", "12", "W14,x90", "13"]
    fig, ax = draw(rv, ElementDataArray=SECTIONS, AnnotateSwitch="Nodes")
    assert not any(same_color(t.get_color(), "m") for t in ax.texts)


@pytest.mark.parametrize(
    "records, error",
    [
        ({11: {"SectionLabel": "C1"}}, AttributeError),  # a frame-tool record
        ({11: {"SectionLabel": 0}}, AttributeError),
        ({11: {"SectionLabel": {"a": 5}}}, TypeError),
        ({11: ["SectionLabel"]}, AttributeError),
        (5, AttributeError),
    ],
)
def test_section_records_of_another_shape_raise(rv, portal_2d, records, error):
    with pytest.raises(error):
        draw(rv, ElementDataArray=records)


# ---- local axes -------------------------------------------------------------------------------


@pytest.mark.parametrize("vertical", ["Y", "Z"])
def test_local_axes(rv, frame_3d_with_shell, vertical):
    formats = {"xaxis": "r", "yaxis": "g", "zaxis": "m"}
    with pytest.warns(UserWarning, match="^DrawModel: 1 element left out: 1 ShellMITC4 "):
        fig, ax = draw(
            rv,
            VerticalAxis=vertical,
            AnnotateSwitch=False,
            showLocalxaxis="r",
            showLocalyaxis="g",
            showLocalzaxis="m",
            localAxisLength=30,
        )
    lines = iter(ax.lines)
    for tag in [11, 12, 13, 14, 21, 22, 23, 24]:  # the shell 30 is passed over
        i, j = ops().eleNodes(tag)
        model = next(lines)
        assert same_color(model.get_color(), "k")
        mid = [
            0.5 * (a + b)
            for a, b in zip(
                rv.transformAxes3D(ops().nodeCoord(i), vertical),
                rv.transformAxes3D(ops().nodeCoord(j), vertical),
            )
        ]
        for name, colour in formats.items():
            w = rv.transformAxes3D(ops().eleResponse(tag, name), vertical)
            line = next(lines)
            assert same_color(line.get_color(), colour) and line.get_linewidth() == 1.0
            assert [list(d) for d in line.get_data_3d()] == [
                [m, m + c * 30] for m, c in zip(mid, w)
            ]
    assert next(lines, None) is None
    fig.canvas.draw()


def test_local_axes_only_in_3d(rv, portal_2d):
    fig, ax = draw(rv, AnnotateSwitch=False, showLocalxaxis="r")
    assert len(ax.lines) == 3


# ---- plotly output ----------------------------------------------------------------------------


def line_trace(trace):
    return (
        type(trace).__name__,
        trace.mode,
        trace.line.color,
        trace.line.width,
        trace.marker.color,
        trace.marker.size,
    )


def test_plotly_frame(rv, portal_2d):
    fig = go.Figure()
    assert draw(rv, usePlotly=True, PlotlyFig=fig, showFig=True) is None
    assert plt.get_fignums() == []
    assert [line_trace(t) for t in fig.data] == [("Scatter", "lines", "black", 5.0, "black", 2)] * 3
    for tag, trace in zip([11, 12, 13], fig.data):
        i, j = ops().eleNodes(tag)
        (xI, yI), (xJ, yJ) = ops().nodeCoord(i), ops().nodeCoord(j)
        assert (list(trace.x), list(trace.y)) == ([xI, xJ], [yI, yJ])
        assert trace.line.dash is None
    assert fig.layout.showlegend is False and fig.layout.scene.aspectmode == "cube"
    # A second call adds to the same figure.
    draw(rv, usePlotly=True, PlotlyFig=fig)
    assert len(fig.data) == 6


def test_plotly_spring_is_solid(rv, portal_2d_with_spring):
    fig = go.Figure()
    draw(rv, usePlotly=True, PlotlyFig=fig, SpiralAmp=1, zeroLengthdXYZi=[0.5, 0, 0])
    spring = fig.data[3]
    assert (
        line_trace(spring) == ("Scatter", "lines", "magenta", 5.0, "black", 2)
        and spring.line.dash is None
    )
    assert list(spring.x) == [0.5, 0.0]
    fig = go.Figure()
    draw(rv, usePlotly=True, PlotlyFig=fig)
    assert fig.data[3].line.color == "purple"


def test_plotly_mode_shape_with_nodes(rv, portal_2d):
    fig = go.Figure()
    draw(
        rv,
        usePlotly=True,
        PlotlyFig=fig,
        thisMode=1,
        DrawNodes=True,
        drawUndeformed=True,
        ModeAmp=50,
    )
    nodes = ops().getNodeTags()
    marks, lines = fig.data[: 2 * len(nodes)], fig.data[2 * len(nodes) :]
    for k, n in enumerate(nodes):
        x, y = ops().nodeCoord(n)
        e = eigen(n, 1)
        mark, moved = marks[2 * k], marks[2 * k + 1]
        assert (mark.mode, list(mark.x), list(mark.y), mark.marker.size) == ("markers", [x], [y], 0)
        assert (moved.mode, moved.marker.color, moved.marker.size) == ("markers", "red", 2)
        assert (list(moved.x), list(moved.y)) == ([x + 50 * e[0]], [y + 50 * e[1]])
    assert [line_trace(t) for t in lines] == [
        ("Scatter", "lines", "black", 1.25, "black", 0),
        ("Scatter", "lines", "red", 1.25, "black", 0),
    ] * 3
    for tag, red in zip([11, 12, 13], lines[1::2]):
        i, j = ops().eleNodes(tag)
        (xI, yI), (xJ, yJ) = ops().nodeCoord(i), ops().nodeCoord(j)
        eI, eJ = eigen(i, 1), eigen(j, 1)
        assert list(red.x) == [xI + 50 * eI[0], xJ + 50 * eJ[0]] and list(red.y) == [
            yI + 50 * eI[1],
            yJ + 50 * eJ[1],
        ]


def test_plotly_3d_ignores_the_vertical_axis(rv, frame_3d):
    data = []
    for vertical in ("Y", "Z"):
        fig = go.Figure()
        draw(rv, usePlotly=True, PlotlyFig=fig, VerticalAxis=vertical, thisMode=-1, DrawNodes=True)
        data.append(fig.to_dict()["data"])
        assert {type(t).__name__ for t in fig.data} == {"Scatter3d"}
    assert data[0] == data[1]
    trace = go.Figure(data[0]).data[16]  # after 8 marks and 8 displaced marks: the first element
    i, j = ops().eleNodes(11)
    assert [list(trace.x), list(trace.y), list(trace.z)] == [
        list(c) for c in zip(ops().nodeCoord(i), ops().nodeCoord(j))
    ]


def test_plotly_one_dimensional(rv, truss_1d):
    fig = go.Figure()
    draw(rv, usePlotly=True, PlotlyFig=fig, thisMode=1, DrawNodes=True)
    assert all(set(t.y) == {0} for t in fig.data) and len(fig.data) == 3 + 2 * 2


@pytest.mark.parametrize("figure", [[], object(), None])
def test_plotly_needs_a_figure(rv, portal_2d, figure):
    with pytest.raises(AttributeError):
        draw(rv, usePlotly=True, PlotlyFig=figure)
    assert plt.get_fignums() == []


def test_plotly_without_a_figure_is_refused_first(rv):
    o = ops()
    o.wipe()
    o.model("basic", "-ndm", 2, "-ndf", 3)
    o.node(1, 0.0, 0.0)
    with pytest.raises(
        AttributeError,
        match=(
            r"^DrawModel: usePlotly draws into the plotly figure given "
            r"as PlotlyFig, and PlotlyFig is \[\], which has no "
            r"add_trace: pass PlotlyFig=plotly.graph_objects.Figure\(\)$"
        ),
    ):
        draw(rv, usePlotly=True)


def test_use_spyder_writes_the_page(rv, portal_2d, monkeypatch, tmp_path, shows):
    opened = []
    monkeypatch.setattr(webbrowser, "open", lambda *a, **k: opened.append(a))
    fig = go.Figure()
    assert draw(rv, usePlotly=True, useSpyder=True, PlotlyFig=fig) is None
    assert (tmp_path / "temp-plot.html").is_file() and len(opened) == 1 and shows.count == 0
    # Without plotly output, useSpyder changes nothing.
    (tmp_path / "temp-plot.html").unlink()
    result = rv.DrawModel(useSpyder=True)
    assert type(result) is tuple and shows.count == 1 and len(opened) == 1
    assert not (tmp_path / "temp-plot.html").exists()


def test_no_labels_under_plotly(rv, frame_3d):
    fig = go.Figure()
    draw(rv, usePlotly=True, PlotlyFig=fig, showLocalxaxis="r", AnnotateSwitch="All")
    assert len(fig.data) == 8 and plt.get_fignums() == []


# ---- hostile options --------------------------------------------------------------------------


HOSTILE_PRELUDE = """
    import matplotlib
    matplotlib.use("Agg")
    import plotly.graph_objects as go
    import RirevaziroVa as rv
    import live_models
    from shared_fixtures import BadEq, refusing
    live_models.{builder}()

    BadKeys = refusing("keys", error=ZeroDivisionError, base=dict, name="BadKeys")

    def draw(**kw):
        return rv.DrawModel(showFig=False, **kw)
"""


@pytest.mark.parametrize(
    "builder, cases",
    [
        (
            "build_portal_2d",
            [
                ("draw(AnnotateSwitch=BadEq())", "ZeroDivisionError"),
                ("draw(ElementDataArray=BadKeys())", "ZeroDivisionError"),
                ("draw(ElementDataArray={11: {'SectionLabel': None}})", "AttributeError"),
                ("draw(thisMode=1, NodeTagFontSize='x')", "ValueError"),
                ("draw(thisMode=1, NodeTagFontSize=None)", "TypeError"),
                ("draw(usePlotly=True, PlotlyFig=go.Figure(), markersize='big')", "ValueError"),
                (
                    "draw(usePlotly=True, PlotlyFig=go.Figure(), thisMode=1, ModeAmp='x')",
                    "TypeError",
                ),
            ],
        ),
        (
            "build_frame_3d",
            [
                ("draw(showLocalxaxis=True)", "ValueError"),
                ("draw(showLocalxaxis='r', localAxisLength='x')", "TypeError"),
                ("draw(AnnotateSwitch='Nodes', VerticalAxis=BadEq())", "ZeroDivisionError"),
            ],
        ),
    ],
)
def test_hostile_options_raise_and_never_crash(hostile_calls, builder, cases):
    assert hostile_calls(HOSTILE_PRELUDE.format(builder=builder), cases) == []
