"""The drawing board, the section drawings and the quick plots make exactly the artists that
matplotlib's own plot / fill / scatter / text / annotate / arrow calls make on the same inputs:
every figure of the module is held, artist for artist and limits included, to its reference
drawing (reference_board.py, reference_sections.py) drawn through `PyplotMaker`. The same-artist
floor of the benchmarks, the references drawn through `ConstructorMaker`, is held to the same."""

import contextlib
import functools
import io

import matplotlib.pyplot as plt
import pytest

import reference_board as board
import reference_sections as sections
import RirevaziroVa as rv
from artist_makers import ConstructorMaker, PyplotMaker
from artist_signature import first_difference, signature

pytestmark = [
    pytest.mark.usefixtures("clean_drawing_env", "shows"),
    pytest.mark.filterwarnings("error:The pixel maker"),
]

FIGURE = 7  # every figure name ends in this number


def analysed(md):
    """The frame description completed and its static analysis run, quietly; the domain wiped."""
    rv.buildModelData(md)
    with contextlib.redirect_stdout(io.StringIO()):
        return md, rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md)


@pytest.fixture(scope="module")
def braced_frame_with_releases():
    """Two stories, two bays: every release code, a rising and a falling brace, loaded beams (one
    with a load of 0), nodal forces both ways and a moment, and supports of three kinds."""
    return analysed(
        {
            "StoryHeights": [144.0, 120.0],
            "BayWidths": [240.0, 180.0],
            "SectionLibrary": {
                "C": {"A": 20.0, "E": 29000.0, "Iz": 800.0},
                "B": {"A": 15.0, "E": 29000.0, "Iz": 1500.0},
                "D": {"A": 5.0, "E": 29000.0, "Iz": 20.0},
            },
            "ColumnSectionStoryArray": {1: ["C", "C", "C"], 2: ["C", "C", "C"]},
            "BeamSectionFloorArray": {1: ["B", "B"], 2: ["B", "B"]},
            "BeamMomentRelease": {1: ["NodeI", "NodeJ"], 2: ["NodeIJ", 0]},
            "RightUpDiagonalSectionStoryArray": {1: ["D", 0]},
            "RightDownDiagonalSectionStoryArray": {2: [0, "D"]},
            "DistributedGravityLoad": {1: [0.1, 0.08], 2: [0.05, 0.0]},
            "NodeFixity": {(0, 1, "rZ"): 0, (0, 2, "dX"): 0},
            "NodalLoad": {
                (1, 0, "FX"): 10.0,
                (2, 0, "FX"): 6.0,
                (2, 1, "FY"): -5.0,
                (2, 2, "MZ"): 100.0,
            },
        }
    )


@pytest.fixture(scope="module")
def small_metric_portal():
    """One bay of 6 and one story of 3.5 (metres: small arrows), a lateral force
    only: no distributed loads, no moments, no releases."""
    return analysed(
        {
            "StoryHeights": [3.5],
            "BayWidths": [6.0],
            "SectionLibrary": {
                "C": {"A": 0.02, "E": 2.0e8, "Iz": 1.0e-4},
                "B": {"A": 0.015, "E": 2.0e8, "Iz": 2.0e-4},
            },
            "ColumnSectionStoryArray": {1: ["C", "C"]},
            "BeamSectionFloorArray": {1: ["B"]},
            "NodalLoad": {(1, 0, "FX"): 20.0},
        }
    )


def figures(drawn):
    """The signature of every figure of a drawing board, by its key."""
    return {key: signature(fig) for key, fig in drawn.items() if key.startswith("fig")}


def same(expected, made):
    assert first_difference(expected, made) is None, first_difference(expected, made)


# ---- the drawing board ---------------------------------------------------------------------------

REQUESTS = ["All"] + [view[0] for view in board.VIEWS]
BOARDS = [  # frame fixture, UserDisplayScaleFactor, UserScaleFactor
    ("braced_frame_with_releases", None, 1),
    ("small_metric_portal", None, 1),
    ("braced_frame_with_releases", {"BMD": 2.0, "DeformedShape": 50, "NodalForce": 0.5}, -1),
]


def draw_board(draw_this, request_, frame, factors=None, scale=1):
    """The figures' signatures of draw_this(request_, ModelData, DrawData, results, scale)."""
    md, results = frame
    drawing = {} if factors is None else {"UserDisplayScaleFactor": dict(factors)}
    with contextlib.redirect_stdout(io.StringIO()):
        return figures(draw_this(request_, md, drawing, results, scale))


@pytest.mark.parametrize("request_", REQUESTS)
@pytest.mark.parametrize(
    "frame, factors, scale", BOARDS, ids=["braced frame", "metric portal", "scaled, negative"]
)
def test_board_views_make_matplotlibs_own_artists(
    request, randint_is, monkeypatch, request_, frame, factors, scale
):
    randint_is(FIGURE)
    monkeypatch.setattr("IPython.display.display", lambda *a: None)
    frame = request.getfixturevalue(frame)
    made = draw_board(rv.DrawThis, request_, frame, factors, scale)
    assert made  # every request draws something on these frames
    plt.close("all")
    same(
        draw_board(
            functools.partial(board.draw_this, PyplotMaker), request_, frame, factors, scale
        ),
        made,
    )


# ---- section drawings ----------------------------------------------------------------------------

SECTION = ["section", "Fiber", 1, "-GJ", 1.0e6]


def rc_column():
    """A core with its four covers and bars on the core's boundary, as BuildRCrectSection lays them
    (its interior layers run the full core height), one layer of a single bar."""
    commands = {"sectionCall": SECTION}
    commands.update(
        rv.getCommandDataRectPatchCoreWithCover(1, 2, 16.0, 24.0, 2.0, 2.0, 1.5, 1.5, 6, 8, 4)
    )
    commands.update(
        {
            "left": ["layer", "straight", 3, 2, 0.79, -10.0, 6.0, 10.0, 6.0],
            "right": ["layer", "straight", 3, 2, 0.79, -10.0, -6.0, 10.0, -6.0],
            "top": ["layer", "straight", 3, 4, 0.79, 10.0, 6.0, 10.0, -6.0],
            "bottom": ["layer", "straight", 3, 1, 0.79, -10.0, 0.0, -10.0, 0.0],
        }
    )
    return commands


def rolled_w_shape():
    return rv.getFiberCommands_Wsection(1, 2, "W14X90")


def rings_and_fibers():
    """A circular patch of 270 degrees, a full ring and an arc of bars, a rect patch, fibers (one
    with a limit-state map, one past the colour list) and recorder fibers."""
    return {
        "sectionCall": SECTION,
        "circ": ["patch", "circ", 2, 8, 3, 0.0, 0.0, 4.0, 8.0, 0.0, 270.0],
        "ring": ["layer", "circ", 3, 12, 0.6, 0.0, 0.0, 6.0, 0.0, 360.0],
        "arc": ["layer", "circ", 200, 5, 0.6, 0.0, 0.0, 7.0, 30.0, 120.0],
        "rect": ["patch", "rect", 14, 3, 2, -12.0, -3.0, -9.0, 3.0],
        "fiber": ["fiber", 10.0, 1.0, 0.75, 3],
        "mapped fiber": ["fiber", 11, -2, 1, 346, {"Yield": [0.002]}],
        "probe": ["fiber", 12.0, 0.0, 0, 1],
        "probe 2": ["fiber", -14.0, 5.0, 0.0, 1],
    }


def single_fibers():
    return {"a": ["fiber", 10.0, 1.0, 0.75, 3], "b": ["fiber", 11, -2, 1, 5]}


SECTIONS = {
    "rc column": rc_column,
    "rolled W shape": rolled_w_shape,
    "rings and fibers": rings_and_fibers,
    "single fibers only": single_fibers,
    "empty map": dict,
}


def callers_axes():
    """A caller's figure whose axes already hold a line."""
    fig, ax = plt.subplots()
    ax.plot([0.0, 50.0], [0.0, 5.0])
    return fig, ax


@pytest.mark.parametrize(
    "options",
    [{}, {"SectionLabel": "Column C1", "figSizeH": 4, "DPI": 100}, "FigAx"],
    ids=["own figure", "label and size", "FigAx given"],
)
@pytest.mark.parametrize("section", list(SECTIONS))
def test_section_drawings_make_matplotlibs_own_artists(units, randint_is, section, options):
    randint_is(FIGURE)
    commands = SECTIONS[section]()

    def drawn(draw):
        plt.close("all")
        kw = {"FigAx": list(callers_axes())} if options == "FigAx" else dict(options)
        return signature(draw(commands, showFig=False, **kw)[0])

    same(
        drawn(lambda *a, **kw: sections.draw_fiber_section(PyplotMaker, *a, **kw)),
        drawn(rv.drawFiberSection),
    )


DRAWERS = {  # case: module drawer, reference drawer, whether it takes pyplot first, record
    "one fiber": ("drawOneFiber", sections.one_fiber, True, ["fiber", 2.0, -3.0, 1.0, 3]),
    "recorder fiber": ("drawOneFiber", sections.one_fiber, True, ["fiber", 2, -3, 0, 3]),
    "straight layer": (
        "drawStraightLayer",
        sections.straight_layer,
        True,
        ["layer", "straight", 3, 3, 0.79, 0.0, 0.0, 0.0, 10.0],
    ),
    "one-bar layer": (
        "drawStraightLayer",
        sections.straight_layer,
        True,
        ["layer", "straight", 3, 1, 0.79, 0, 0, 4, 10],
    ),
    "full ring": (
        "drawCircLayer",
        sections.circ_layer,
        True,
        ["layer", "circ", 3, 8, 0.6, 1.0, 2.0, 10.0, 0.0, 360.0],
    ),
    "arc of bars": (
        "drawCircLayer",
        sections.circ_layer,
        True,
        ["layer", "circ", 3, 4, 0.6, 0, 0, 10, 0, 90],
    ),
    "quad patch": (
        "drawQuadPatch",
        sections.quad_patch,
        False,
        ["patch", "quad", 1, 3, 2, -1.0, -2.0, -1.0, 2.0, 1.5, 2.5, 1.0, -2.0],
    ),
    "rect patch": (
        "drawRectPatch",
        sections.rect_patch,
        False,
        ["patch", "rect", 1, 2, 3, 4, 5, -4, -5],
    ),
    "quadrilateral": (
        "drawQuadrilateralPatch",
        sections.quadrilateral_patch,
        False,
        [(0, 1, 1, 0), (0, 0, 2, 2), 4, 3],
    ),
    "circular patch": (
        "drawCircularPatch",
        sections.circular_patch,
        False,
        ["patch", "circ", 1, 6, 4, 1.0, -1.0, 0.0, 5.0, 10.0, 100.0],
    ),
}


@pytest.mark.parametrize(
    "name, reference, takes_pyplot, record", list(DRAWERS.values()), ids=list(DRAWERS)
)
def test_section_drawers_make_matplotlibs_own_artists(name, reference, takes_pyplot, record):
    def drawn(draw):
        plt.close("all")
        fig, ax = plt.subplots()
        draw(ax)
        return signature(fig)

    def module(ax):
        getattr(rv, name)(*([plt] if takes_pyplot else []), ax, "royalblue", record)

    def matplotlib_own(ax):
        m = PyplotMaker(ax)
        reference(m, "royalblue", record)
        m.finish()

    same(drawn(matplotlib_own), drawn(module))


# ---- quick plots ---------------------------------------------------------------------------------

QUICK_PLOTS = [  # module function, reference, arguments
    ("plotYoneList", board.plot_y_one_list, ([1.0, 3.0, 2.0],)),
    ("plotYoneList", board.plot_y_one_list, ([1, 3, 2], "Steps", "u")),
    (
        "plotXYoneList",
        board.plot_xy_one_list,
        ([0.0, 1.0, 2.0], [1.0, -3.0, 2.0], "Curve", "k", "M"),
    ),
    ("plotXY", board.plot_xy, ([[0, 1], [0, 2], [1, 2]], [[1, 2], [3, 4], [5, 5]], "Pairs")),
    ("plotXY", board.plot_xy, ([[0.0, 1.0]] * 12, [[k, k + 1.0] for k in range(12)])),
    ("plotFx", board.plot_fx, ("3*x**2 + 2", 0, 2, 11)),
    ("plotFx", board.plot_fx, ("x", -1, 1, 0)),
]


@pytest.mark.parametrize(
    "name, reference, args", QUICK_PLOTS, ids=[f"{q[0]} {k}" for k, q in enumerate(QUICK_PLOTS)]
)
def test_quick_plots_make_matplotlibs_own_artists(randint_is, name, reference, args):
    randint_is(FIGURE)
    getattr(rv, name)(*args)
    made = signature(plt.gcf())
    plt.close("all")
    reference(PyplotMaker, *args)
    same(signature(plt.gcf()), made)


# ---- the same-artist floor -----------------------------------------------------------------------


def quick_plot(reference, args):
    def draw(maker, frame):
        reference(maker, *args)
        return signature(plt.gcf())

    return draw


# drawing: draw(maker, frame) -> its signature; `frame` is the braced frame and its results
FLOORS = {
    "DrawThis All": lambda maker, frame: draw_board(
        functools.partial(board.draw_this, maker), "All", frame
    ),
    "drawFiberSection": lambda maker, frame: signature(
        sections.draw_fiber_section(maker, {**rc_column(), **rings_and_fibers()}, showFig=False)[0]
    ),
    "drawFiberSection FigAx": lambda maker, frame: signature(
        sections.draw_fiber_section(
            maker, rings_and_fibers(), FigAx=list(callers_axes()), showFig=False
        )[0]
    ),
    **{
        f"{name} {k}": quick_plot(reference, args)
        for k, (name, reference, args) in enumerate(QUICK_PLOTS)
    },
}


@pytest.mark.parametrize("drawing", list(FLOORS))
def test_the_floor_makes_the_same_artists(randint_is, braced_frame_with_releases, drawing):
    randint_is(FIGURE)
    expected = FLOORS[drawing](PyplotMaker, braced_frame_with_releases)
    plt.close("all")
    same(expected, FLOORS[drawing](ConstructorMaker, braced_frame_with_releases))
