"""The model view DrawModel, its front ends DrawModeShape, DrawModeShapes and drawModel, the spiral
glyph, and the way the views reach OpenSees. Drawings run on the real OpenSees
(tests/live_models.py) and are checked through matplotlib's artists; the fake OpenSees only drives
odd answers and binding."""

import gc
import math
import os
import pathlib
import sys

import matplotlib.pyplot as plt
import numpy as np
import pytest
from matplotlib.colors import same_color
from mpl_toolkits.mplot3d import Axes3D

import live_models

pytestmark = pytest.mark.usefixtures("clean_drawing_env")

TESTS = pathlib.Path(__file__).resolve().parent


def draw(rv, **kw):
    kw.setdefault("AnnotateSwitch", False)
    kw.setdefault("showFig", False)
    return rv.DrawModel(**kw)


def ops():
    import openseespy.opensees as o

    return o


def ends(tag):
    """The end coordinates of a live element, as OpenSees gives them."""
    i, j = ops().eleNodes(tag)
    return ops().nodeCoord(i), ops().nodeCoord(j)


def eigen(node, mode):
    return [round(c, 8) for c in ops().nodeEigenvector(node, mode)]


# ---- the live models themselves ---------------------------------------------------------------


@pytest.mark.parametrize(
    "builder",
    [
        live_models.build_portal_2d,
        live_models.build_portal_2d_with_spring,
        live_models.build_portal_2d_with_quad,
        live_models.build_frame_3d,
        lambda: live_models.build_frame_3d(shell=True),
        live_models.build_truss_1d,
        live_models.build_cantilever_2d,
        lambda: live_models.build_cantilever_2d(hinge=True),
        live_models.build_three_floors_with_drifts,
    ],
)
def test_every_live_model_is_what_its_record_says(builder):
    m = builder()
    o = ops()
    assert o.getNodeTags() == sorted(m.nodes) and o.getEleTags() == sorted(m.elements)
    assert {t: tuple(o.nodeCoord(t)) for t in m.nodes} == m.nodes
    assert {t: (o.eleType(t), tuple(o.eleNodes(t))) for t in m.elements} == m.elements


def test_live_models_meet_their_closed_forms():
    m = live_models.build_truss_1d()
    f = m.facts
    for tag, (x,) in m.nodes.items():
        assert ops().nodeDisp(tag)[0] == pytest.approx(f["P"] * x / (f["E"] * f["A"]), rel=1e-12)
    m = live_models.build_cantilever_2d()
    f = m.facts
    assert ops().nodeDisp(2)[1] == pytest.approx(
        -f["P"] * f["L"] ** 3 / (3 * f["E"] * f["I"]), rel=1e-9
    )
    m = live_models.build_cantilever_2d(hinge=True)
    f = m.facts
    rotation = f["P"] * f["L"] / f["k"]
    assert ops().eleResponse(9, "deformation")[1] == pytest.approx(-rotation, rel=1e-9)
    assert ops().nodeDisp(2)[1] == pytest.approx(
        -f["P"] * f["L"] ** 3 / (3 * f["E"] * f["I"]) - rotation * f["L"], rel=1e-9
    )
    m = live_models.build_three_floors_with_drifts()
    assert [ops().nodeDisp(t)[0] for t in (1, 2, 3)] == [0.0, 1.0, 3.0]


# ---- getSpiralPoints --------------------------------------------------------------------------


def test_spiral_points(rv):
    first, second = rv.getSpiralPoints(), rv.getSpiralPoints()
    assert first is not second and first[0] is not second[0]
    xs, ys = first
    assert xs.dtype == ys.dtype == np.float64 and xs.shape == ys.shape == (19,)
    assert (xs[0], ys[0], xs[-1], ys[-1]) == (0, 0, 0, 0)
    assert (xs[16], ys[16]) == (0.0, 0.9) and math.copysign(1, xs[16]) == -1
    assert (xs[1], ys[1], xs[12], ys[12]) == (-0.16, -0.1, 0.18, -0.76)


# ---- how the views reach OpenSees -------------------------------------------------------------


def fake_portal(fake_opensees, eigen_at=(1, 2, 3)):
    for tag, xy in {1: (0.0, 0.0), 2: (0.0, 3.0), 3: (4.0, 3.0)}.items():
        fake_opensees.node(tag, *xy, eigen={1: [0.1 * tag, 0.0, 0.0]} if tag in eigen_at else None)
    fake_opensees.element(7, "ElasticBeam2d", 1, 2)
    fake_opensees.element(8, "ElasticBeam2d", 2, 3)


def test_draw_model_queries_the_path_module_when_the_installed_one_is_missing(
    rv, fake_opensees, monkeypatch
):
    monkeypatch.setitem(sys.modules, "openseespy.opensees", None)
    fake_portal(fake_opensees)
    fig, ax = draw(rv, OpenSeesPyPath=fake_opensees.path, DrawNodes=True)
    assert [list(line.get_xdata()) for line in ax.lines[3:]] == [[0.0, 0.0], [0.0, 4.0]]
    assert {c[0] for c in fake_opensees.calls()} == {
        "getNodeTags",
        "getEleTags",
        "nodeCoord",
        "eleNodes",
        "eleType",
    }
    # Answers that cannot change within a call are asked once.
    assert sorted(c[1] for c in fake_opensees.calls("nodeCoord")) == [1, 2, 3]
    for front_end in (rv.DrawModeShape, rv.DrawModeShapes):
        with pytest.raises(ModuleNotFoundError):
            front_end(1, OpenSeesPyPath=fake_opensees.path)


def test_the_path_is_appended_once(rv, fake_opensees):
    fake_portal(fake_opensees)
    for _ in range(2):
        draw(rv, OpenSeesPyPath=fake_opensees.path)
    assert sys.path.count(fake_opensees.path) == 1


def test_an_empty_domain_raises_index_error_before_any_figure(rv):
    ops().wipe()
    with pytest.raises(IndexError):
        draw(rv)
    assert plt.get_fignums() == []


def test_a_missing_eigenvector_is_found_before_any_eigenvector_query(rv, fake_opensees):
    fake_portal(fake_opensees, eigen_at=(1, 3))
    with pytest.raises(RuntimeError, match=r"^node 2 has no eigenvectors: eigen must run before"):
        draw(rv, OpenSeesPyPath=fake_opensees.path, thisMode=1)
    assert (
        fake_opensees.calls("nodeEigenvector") == [] and len(fake_opensees.calls("printModel")) == 1
    )
    assert plt.get_fignums() == []
    fake_opensees.node(2, 0.0, 3.0, eigen={1: [0.2, 0.0, 0.0]})
    fig, ax = draw(rv, OpenSeesPyPath=fake_opensees.path, thisMode=1)
    log = [c[0] for c in fake_opensees.calls()]
    assert log.index("printModel") < log.index("nodeEigenvector")
    assert list(ax.lines[-1].get_xdata()) == [0.0 + 100 * 0.2, 4.0 + 100 * 0.3]


def test_a_mode_shape_without_eigen_raises_instead_of_ending_the_interpreter(run_python, tmp_path):
    # OpenSees ends the process (status 0, no exception) when asked for an eigenvector a node does
    # not have, so this runs in a child process: a regression would end it there, not here.
    r = run_python(
        """
        import glob, sys
        sys.path.insert(0, sys.argv[1])
        import matplotlib.pyplot as plt
        import openseespy.opensees as ops
        import RirevaziroVa as rv
        import live_models

        ops.wipe()
        ops.model("basic", "-ndm", 2, "-ndf", 3)
        ops.node(1, 0.0, 0.0)
        ops.node(2, 0.0, 3.0)
        for call in (lambda: rv.DrawModeShape(1), lambda: rv.DrawModeShapes(2),
                     lambda: rv.DrawModel(thisMode=-1)):
            try:
                call()
            except RuntimeError as e:
                print("raised:", e)
        live_models.build_portal_2d()
        ops.node(99, 9.0, 9.0)  # after eigen: no eigenvectors of its own
        try:
            rv.DrawModeShape(2)
        except RuntimeError as e:
            print("raised:", e)
        print("figures:", plt.get_fignums(), "left:", glob.glob(sys.argv[2] + "/*"))
        print("alive")
        """,
        args=(TESTS, tmp_path),
        env={**os.environ, "MPLBACKEND": "Agg", "TMPDIR": str(tmp_path)},
    )
    assert r.returncode == 0, r.stderr
    lines = r.stdout.splitlines()
    message = "has no eigenvectors: eigen must run before a mode shape can be drawn"
    assert lines == [f"raised: node 1 {message}"] * 3 + [
        f"raised: node 99 {message}",
        "figures: [] left: []",
        "alive",
    ]


def test_a_mode_that_opensees_refuses_still_raises_its_error(rv, portal_2d):
    with pytest.raises(ops().OpenSeesError):
        draw(rv, thisMode=3)
    # A mode number OpenSees cannot read is refused first, naming the option.
    with pytest.raises(
        TypeError,
        match=(
            r"^DrawModel: thisMode must be a whole number, "
            r"the mode to draw \(0 for none\), not 1\.0: pass round\(\.\.\.\)$"
        ),
    ):
        draw(rv, thisMode=1.0)
    assert plt.get_fignums() == []


# ---- DrawModel: frame, springs, figure --------------------------------------------------------


def test_portal_with_spring(rv, portal_2d_with_spring, randint_is, shows):
    randint_is(7)
    fig, ax = rv.DrawModel(
        AnnotateSwitch=False, zeroLengthdXYZi=[0.5, 0, 0], linecolor="g", linewidth=7
    )
    assert fig.get_label() == "Model7" and ax.get_title() == "Model" and shows.count == 1
    assert len(ax.lines) == 4 and not ax.texts
    for tag, line in zip([11, 12, 13], ax.lines):
        (xI, yI), (xJ, yJ) = ends(tag)
        assert (list(line.get_xdata()), list(line.get_ydata())) == ([xI, xJ], [yI, yJ])
        assert same_color(line.get_color(), "k") and line.get_linestyle() == "-"
        assert (line.get_linewidth(), line.get_marker(), line.get_markersize()) == (1.0, "o", 2)
    spring = ax.lines[3]
    assert same_color(spring.get_color(), "purple") and spring.get_linestyle() == "--"
    assert list(spring.get_xdata()) == [0.5, 0.0] and list(spring.get_ydata()) == [0.0, 0.0]
    # Equal scales, no frame, the titles of a 2-D view.
    assert ax.get_aspect() == 1.0 and ax.get_adjustable() == "box"
    assert not any(s.get_visible() for s in ax.spines.values())
    assert (ax.get_xlabel(), ax.get_ylabel(), ax.title.get_fontsize()) == ("X", "Y", 4)
    fig.canvas.draw()

    # The name is taken: a new figure, and the old one gains nothing.
    old = fig
    fig2, _ = rv.DrawModel(AnnotateSwitch=False)
    assert fig2 is not old and len(old.axes) == 1 and len(old.axes[0].lines) == 4


def test_title_append_names_figure_and_axes(rv, portal_2d, randint_is):
    randint_is(42)
    fig, ax = draw(rv, TitleAppend="B", SupTitle="Portal", SupTitleY=0.9)
    assert fig.get_label() == "Model B42" and ax.get_title() == "Model B"
    assert (
        fig._suptitle.get_text(),
        fig._suptitle.get_position()[1],
        fig._suptitle.get_fontsize(),
    ) == ("Portal", 0.9, 4)


def test_elements_without_two_nodes_are_passed_over(rv, portal_2d_with_quad):
    with pytest.warns(UserWarning, match="^DrawModel: 1 element left out: 1 FourNodeQuad "):
        fig, ax = draw(rv)
    assert len(ax.lines) == 3 and max(max(line.get_xdata()) for line in ax.lines) == 4.0


def test_spiral_glyph_at_node_i(rv, portal_2d_with_spring):
    fig, ax = draw(rv, SpiralAmp=1)
    spiral = [line for line in ax.lines if same_color(line.get_color(), "magenta")]
    assert len(spiral) == 1 and len(ax.lines) == 4
    (line,) = spiral
    xs, ys = rv.getSpiralPoints()
    xI, yI = ops().nodeCoord(5)
    assert np.array_equal(line.get_xdata(), xs * 1 + xI) and np.array_equal(
        line.get_ydata(), ys * 1 + yI
    )
    assert (line.get_zorder(), line.get_linewidth(), line.get_marker()) == (11, 0.5, "None")


def test_spiral_points_are_looked_up_when_the_call_runs(rv, portal_2d_with_spring, monkeypatch):
    monkeypatch.setattr(
        rv, "getSpiralPoints", lambda: [np.array([0.0, 1.0, 0.0]), np.array([0.0, 0.0, 1.0])]
    )
    fig, ax = draw(rv, SpiralAmp=2)
    assert list(ax.lines[3].get_xdata()) == [0.0, 2.0, 0.0]


def test_given_axes_are_drawn_into_and_turned_off_not_the_current_ones(rv, portal_2d, shows):
    fig = plt.figure()
    ax1, ax2 = fig.add_subplot(1, 2, 1), fig.add_subplot(1, 2, 2)
    plt.sca(ax2)
    result = rv.DrawModel(FigAx=[fig, ax1], showAxes=False, showFig=True, AnnotateSwitch=False)
    assert type(result) is tuple and result[0] is fig and result[1] is ax1
    assert not ax1.axison and ax2.axison and len(ax1.lines) == 3 and not ax2.lines
    assert plt.get_fignums() == [fig.number] and shows.count == 0


# ---- DrawModel: mode shapes -------------------------------------------------------------------


@pytest.mark.parametrize(
    "mode, undeformed, plain, red",
    [
        (0, True, 3, 0),
        (0, False, 3, 0),
        (1, True, 3, 3),
        (1, False, 0, 3),
        (-1, False, 3, 3),
        (2, True, 3, 3),
    ],
)
def test_mode_shape_lines(rv, portal_2d, mode, undeformed, plain, red):
    fig, ax = draw(rv, thisMode=mode, drawUndeformed=undeformed)
    black = [line for line in ax.lines if same_color(line.get_color(), "k")]
    reds = [line for line in ax.lines if same_color(line.get_color(), "r")]
    assert (len(black), len(reds), len(ax.lines)) == (plain, red, plain + red)
    for line in black:
        marks = ("o", 2) if mode <= 0 else ("", 0)
        assert (line.get_linewidth(), line.get_marker(), line.get_markersize()) == (
            (1.0 if mode == 0 else 0.25),
            *marks,
        )
    for tag, line in zip([11, 12, 13], reds):
        i, j = ops().eleNodes(tag)
        (xI, yI), (xJ, yJ) = ends(tag)
        eI, eJ = eigen(i, abs(mode)), eigen(j, abs(mode))
        assert list(line.get_xdata()) == [xI + 100 * eI[0], xJ + 100 * eJ[0]]
        assert list(line.get_ydata()) == [yI + 100 * eI[1], yJ + 100 * eJ[1]]
        assert line.get_linewidth() == 1 and line.get_marker() == "None"


def test_a_spring_offset_moves_end_i_of_its_mode_shape_line_only(rv, portal_2d_with_spring):
    fig, ax = draw(rv, thisMode=1, zeroLengthdXYZi=[0.5, 0.25, 0], drawUndeformed=False)
    spring = ax.lines[-1]  # element 20 (5-1) comes last
    (xI, yI), (xJ, yJ) = ends(20)
    eI, eJ = eigen(5, 1), eigen(1, 1)
    assert list(spring.get_xdata()) == [xI + 100 * eI[0] + 0.5, xJ + 100 * eJ[0]]
    assert list(spring.get_ydata()) == [yI + 100 * eI[1] + 0.25, yJ + 100 * eJ[1]]
    # The other members keep their ends.
    (aI, bI), (aJ, bJ) = ends(11)
    assert list(ax.lines[0].get_xdata()) == [aI + 100 * eigen(1, 1)[0], aJ + 100 * eigen(2, 1)[0]]


def test_node_marks_in_a_2d_mode_shape(rv, portal_2d):
    fig, ax = draw(rv, thisMode=1, DrawNodes=True, ModeAmp=10, drawUndeformed=True)
    nodes = ax.lines[:8]
    for k, tag in enumerate(ops().getNodeTags()):
        mark, moved = nodes[2 * k], nodes[2 * k + 1]
        x, y = ops().nodeCoord(tag)
        e = eigen(tag, 1)
        # Undeformed marks follow the marks of a positive mode (none); the displaced node always
        # shows as a red dot of the caller's mark size.
        assert (list(mark.get_xdata()), mark.get_linestyle(), mark.get_marker()) == ([x], "--", "")
        assert (list(moved.get_xdata()), list(moved.get_ydata())) == (
            [x + 10 * e[0]],
            [y + 10 * e[1]],
        )
        assert same_color(moved.get_color(), "r") and (
            moved.get_marker(),
            moved.get_markersize(),
        ) == ("o", 2)


def test_one_dimensional_model_lies_on_y_zero(rv, truss_1d):
    fig, ax = draw(rv, thisMode=1, DrawNodes=True)
    assert len(ax.lines) == 3 + 2 + 2
    assert all(set(line.get_ydata()) == {0} for line in ax.lines)
    (xI,), (xJ,) = ends(2)
    assert list(ax.lines[-1].get_xdata()) == [xI + 100 * eigen(2, 1)[0], xJ + 100 * eigen(3, 1)[0]]


PERMUTED = {"3DY": (2, 0, 1), "3DZ": (0, 1, 2), "3DX": (1, 2, 0)}


@pytest.mark.parametrize("dim", PERMUTED)
def test_three_dimensional_views(rv, frame_3d, dim):
    fig, ax = draw(rv, Dim=dim, ViewAngle=[20, 40], thisMode=1)
    assert isinstance(ax, Axes3D) and len(ax.lines) == 16
    order = PERMUTED[dim]
    for tag, line, red in zip([11, 12, 13, 14, 21, 22, 23, 24], ax.lines[0::2], ax.lines[1::2]):
        cI, cJ = ends(tag)
        xs, ys, zs = line.get_data_3d()
        assert [list(xs), list(ys), list(zs)] == [[cI[k], cJ[k]] for k in order]
        i, j = ops().eleNodes(tag)
        eI, eJ = eigen(i, 1), eigen(j, 1)
        assert list(red.get_data_3d()[0]) == [
            cI[order[0]] + 100 * eI[order[0]],
            cJ[order[0]] + 100 * eJ[order[0]],
        ]
    labels = ["XYZ"[k] for k in order]
    assert [ax.get_xlabel(), ax.get_ylabel(), ax.get_zlabel()] == labels
    assert (ax.elev, ax.azim) == (20, 40)
    spans = [np.diff(lim)[0] for lim in (ax.get_xlim3d(), ax.get_ylim3d(), ax.get_zlim3d())]
    assert spans == pytest.approx([spans[0]] * 3)
    fig.canvas.draw()


def test_shells_are_passed_over_and_2dx_draws_in_2d(rv, frame_3d_with_shell):
    with pytest.warns(UserWarning, match="^DrawModel: 1 element left out: 1 ShellMITC4 "):
        fig, ax = draw(rv)
    assert isinstance(ax, Axes3D) and len(ax.lines) == 8
    live_models.build_portal_2d()
    fig, ax = draw(rv, Dim="2DX")
    assert not isinstance(ax, Axes3D) and len(ax.lines) == 3


# ---- DrawModel: bad input ---------------------------------------------------------------------


@pytest.mark.parametrize(
    "options, error",
    [
        ({"Dim": ""}, IndexError),
        ({"Dim": 3}, TypeError),
        ({"zeroLengthdXYZi": [0.5, 0]}, ValueError),
        ({"FigAx": ()}, IndexError),
        ({"FigAx": [1]}, IndexError),
        ({"Title": 5}, TypeError),
        ({"TitleAppend": None}, TypeError),
    ],
)
def test_bad_options_raise_the_interpreters_errors(rv, portal_2d_with_spring, options, error):
    with pytest.raises(error):
        draw(rv, **options)
    # A failure part-way (the spring's offsets) closes the figure the call made.
    assert plt.get_fignums() == []


HOSTILE_PRELUDE = """
    import matplotlib
    matplotlib.use("Agg")
    import RirevaziroVa as rv
    import live_models
    from shared_fixtures import BadBool, BadEq
    live_models.{builder}()

    def draw(**kw):
        return rv.DrawModel(showFig=False, **kw)
"""


@pytest.mark.parametrize(
    "builder, cases",
    [
        (
            "build_portal_2d",
            [
                ("draw(Dim=object())", "TypeError"),
                ("draw(Dim=[])", "IndexError"),
                ("draw(Dim=BadEq())", "TypeError"),
                ("draw(thisMode='1')", "TypeError"),
                ("draw(thisMode=float('nan'))", "TypeError"),
                ("draw(thisMode=BadEq())", "ZeroDivisionError"),
                ("draw(thisMode=1, ModeAmp='x')", "TypeError"),
                ("draw(FigAx=[None, None])", "TypeError"),
                ("draw(FigAx='ab')", "TypeError"),
                ("draw(FigAx=BadEq())", "ZeroDivisionError"),
                ("draw(SpiralAmp='1')", "TypeError"),
                ("draw(Title=None)", "TypeError"),
                ("draw(TitleAppend=5)", "TypeError"),
                ("draw(OpenSeesPyPath=5)", "TypeError"),
                ("draw(DrawNodes=BadBool())", "ZeroDivisionError"),
                ("draw(setAspectRatio=BadBool())", "ZeroDivisionError"),
                ("draw(SupTitle=BadEq())", "ZeroDivisionError"),
                ("draw(markersize='big')", "ValueError"),
                ("rv.DrawModeShapes(BadEq())", "TypeError"),
                ("rv.DrawModeShapes(10**30, showFig=False)", "OpenSeesError"),
            ],
        ),
        (
            "build_portal_2d_with_spring",
            [
                ("draw(zeroLengthdXYZi=5)", "TypeError"),
                ("draw(zeroLengthdXYZi='abc')", "TypeError"),
                ("draw(zeroLengthdXYZi=[BadEq(), 0, 0])", "TypeError"),
            ],
        ),
        (
            "build_frame_3d",
            [
                ("draw(VerticalAxis=BadEq())", "ZeroDivisionError"),
                ("draw(ViewAngle=[1, 2, 3, 4, 5])", "ValueError"),
                ("draw(ViewAngle='top')", "TypeError"),
                ("draw(ViewAngle=[BadEq(), 30])", "TypeError"),
            ],
        ),
    ],
)
def test_hostile_options_raise_and_never_crash(hostile_calls, builder, cases):
    assert hostile_calls(HOSTILE_PRELUDE.format(builder=builder), cases) == []


def test_a_positional_argument_is_refused(rv, portal_2d):
    with pytest.raises(TypeError):
        rv.DrawModel(1)


@pytest.mark.parametrize("enabled", [True, False])
@pytest.mark.parametrize("options", [{}, {"zeroLengthdXYZi": [1]}])
def test_the_collector_state_comes_back(rv, portal_2d_with_spring, enabled, options):
    (gc.enable if enabled else gc.disable)()
    try:
        try:
            draw(rv, **options)
        except ValueError:
            pass
        assert gc.isenabled() == enabled
    finally:
        gc.enable()


# ---- front ends -------------------------------------------------------------------------------


@pytest.fixture
def recorder(rv, monkeypatch):
    """Replaces the module's DrawModel; `recorder.calls` holds each call's keywords."""

    class Recorder:
        calls = []
        result = ("fig", "ax")

        def __call__(self, *args, **kwargs):
            assert not args
            self.calls.append(dict(kwargs))
            return self.result

    r = Recorder()
    r.calls = []
    monkeypatch.setattr(rv, "DrawModel", r)
    return r


@pytest.mark.parametrize(
    "mode, given, expected",
    [
        (2, {}, {"thisMode": 2, "AnnotateSwitch": False, "Title": "Mode-2"}),
        (
            2.0,
            {"Title": "X", "AnnotateSwitch": "All"},
            {"Title": "Mode-2.0", "AnnotateSwitch": False, "thisMode": 2.0},
        ),
        (
            3,
            {"AnnotateSwitch": "All", "figMap": 0},
            {"AnnotateSwitch": "All", "figMap": 0, "thisMode": 3, "Title": "Mode-3"},
        ),
        (
            1,
            {"TitleAppend": "B"},
            {"TitleAppend": "B", "thisMode": 1, "AnnotateSwitch": False, "Title": "Mode-1"},
        ),
    ],
)
def test_draw_mode_shape_sets_three_options(rv, recorder, mode, given, expected):
    assert rv.DrawModeShape(mode, **given) == ("fig", "ax")
    assert recorder.calls == [expected] and list(recorder.calls[0]) == list(expected)


def test_draw_mode_shape_takes_exactly_two_values(rv, recorder):
    recorder.result = ("fig", "ax", "extra")
    with pytest.raises(ValueError, match=r"too many values to unpack \(expected 2\)"):
        rv.DrawModeShape(1)


def test_draw_mode_shapes(rv, recorder):
    caller = {"TitleAppend": "B", "AnnotateSwitch": "All"}
    figMap = rv.DrawModeShapes(3, **caller)
    assert caller == {"TitleAppend": "B", "AnnotateSwitch": "All"}
    assert [
        (c["thisMode"], c["AnnotateSwitch"], c["Title"], c["TitleAppend"]) for c in recorder.calls
    ] == [(m, False, f"Mode-{m}", "B") for m in (1, 2, 3)]
    assert list(figMap) == [1, 2, 3] and all(
        list(v.items()) == [("Fig", "fig"), ("Ax", "ax")] for v in figMap.values()
    )


@pytest.mark.parametrize("n, error", [(0, None), (-2, None), (2.5, TypeError), ("3", TypeError)])
def test_draw_mode_shapes_of_no_modes(rv, recorder, n, error):
    if error:
        with pytest.raises(error):
            rv.DrawModeShapes(n)
    else:
        assert rv.DrawModeShapes(n) == {}
    assert recorder.calls == []


def test_front_ends_under_plotly_output(rv, recorder):
    recorder.result = None
    assert rv.DrawModeShape(1, usePlotly=True) is None
    assert rv.DrawModeShapes(2, usePlotly=True) == {
        1: {"Fig": None, "Ax": None},
        2: {"Fig": None, "Ax": None},
    }


@pytest.mark.parametrize(
    "args, expected",
    [
        ((), ["none", "RirevaziroVaModel", 0, 100, "All"]),
        (("2D", "T", 1, 50), ["2D", "T", 1, 50, "All"]),
    ],
)
def test_draw_model_passes_its_five_options(rv, recorder, args, expected):
    assert rv.drawModel(*args) is None
    (call,) = recorder.calls
    assert list(call.items()) == list(
        zip(["Dim", "Title", "thisMode", "ModeAmp", "AnnotateSwitch"], expected)
    ) + [("showFig", True)]


def test_mode_front_ends_need_the_installed_interface(rv, recorder, monkeypatch):
    monkeypatch.setitem(sys.modules, "openseespy.opensees", None)
    for front_end in (rv.DrawModeShape, rv.DrawModeShapes):
        with pytest.raises(ModuleNotFoundError):
            front_end(1)
    assert recorder.calls == []
    rv.drawModel()
    assert len(recorder.calls) == 1


def test_draw_mode_shapes_on_the_portal(rv, portal_2d, shows):
    figMap = rv.DrawModeShapes(2, AnnotateSwitch="All")
    assert [figMap[m]["Ax"].get_title() for m in (1, 2)] == [
        "Mode-1",
        "Mode-2",
    ] and shows.count == 2
    assert figMap[1]["Fig"] is not figMap[2]["Fig"]
    fig, ax = plt.subplots()
    figMap = rv.DrawModeShapes(2, FigAx=[fig, ax])
    assert (
        all(figMap[m]["Fig"] is fig and figMap[m]["Ax"] is ax for m in (1, 2)) and shows.count == 2
    )
    assert len(ax.lines) == 12
    # A figMap keyword changes nothing.
    figMap = rv.DrawModeShapes(2, figMap={"old": 1}, showFig=False)
    assert list(figMap) == [1, 2] and figMap[2]["Ax"].get_title() == "Mode-2"
