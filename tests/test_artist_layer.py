"""When the artist layer makes artists itself and when it leaves them to matplotlib's own calls:
axes of a class with its own drawing calls, a None format, a matplotlib that lacks an internal the
layer reads; and the one clip box the layer's artists share, which follows the axes as each
artist's own box would."""

import json
import subprocess
import sys
import textwrap
from pathlib import Path

import matplotlib.pyplot as plt
import pytest
from matplotlib.axes import Axes
from matplotlib.projections import register_projection
from mpl_toolkits.mplot3d import Axes3D

import hidden_internals
import reference_views
import RirevaziroVa as rv
import test_same_artists_views as views
from artist_makers import PyplotMaker
from artist_signature import first_difference, signature
from project_files import declared_dependency

pytestmark = [
    pytest.mark.usefixtures("clean_drawing_env", "shows"),
    pytest.mark.filterwarnings("ignore:You passed both c and facecolor"),
    pytest.mark.filterwarnings("ignore:The pixel maker"),
]

TESTS = Path(__file__).resolve().parent


# ---- axes of the caller's own class --------------------------------------------------------------


def recording_class(base, method):
    """A subclass of `base` whose `method` logs each call, then does what matplotlib does."""

    def own(self, *args, **kwargs):
        self.log.append(method)
        return getattr(base, method)(self, *args, **kwargs)

    return type(f"Own{method.title()}", (base,), {method: own, "log": None})


OWN_CALLS = [  # the method the class has its own version of, the drawing, its model and options
    ("plot", "drawBMD", "portal_2d", dict(annotate=True)),
    ("fill", "drawBMD", "portal_2d", dict(annotate=True)),
    ("annotate", "drawBMD", "portal_2d", dict(annotate=True)),
    ("text", "drawBMD", "portal_2d", dict(annotate=True)),
    ("add_line", "drawAFD", "portal_2d", dict(views.PORTAL_2D_RECORDS)),
    ("add_patch", "drawSFD", "portal_2d", dict(views.PORTAL_2D_RECORDS)),
    ("add_artist", "DrawElementResponse", "cantilever_2d", dict(showSectionTag=True)),
    ("plot", "DrawModel", "frame_3d", dict(DrawNodes=True, showLocalxaxis="r")),
    ("text", "drawDeformedShape", "frame_3d", dict(AnnotateSwitch="All")),
]


@pytest.mark.parametrize(
    "method, name, model, options", OWN_CALLS, ids=[f"{c[0]} {c[1]} {c[2]}" for c in OWN_CALLS]
)
def test_axes_with_their_own_drawing_call_get_matplotlibs_calls(
    request, randint_is, method, name, model, options
):
    request.getfixturevalue(model)
    randint_is(7)
    three_d = model == "frame_3d"
    args = (20,) if name == "drawDeformedShape" else ()

    def drawn(draw):
        plt.close("all")
        fig = plt.figure("Given", figsize=(6, 5), dpi=100)
        ax = fig.add_subplot(axes_class=recording_class(Axes3D if three_d else Axes, method))
        ax.log = []
        draw(*args, FigAx=[fig, ax], **options)
        return ax.log, signature(fig)

    log, made = drawn(getattr(rv, name))
    expected_log, expected = drawn(
        lambda *a, **kw: getattr(reference_views, name)(PyplotMaker, *a, **kw)
    )
    assert log == expected_log and log
    assert first_difference(made, expected) is None


def test_a_subclass_without_drawing_calls_of_its_own_is_drawn_alike(portal_2d, randint_is):
    randint_is(7)

    def drawn(draw, axes_class):
        plt.close("all")
        fig = plt.figure("Given", figsize=(6, 5), dpi=100)
        draw(FigAx=[fig, fig.add_subplot(axes_class=axes_class)], annotate=True)
        return signature(fig)

    plain = type("Plain", (Axes,), {"note": lambda self: None})
    made = drawn(rv.drawBMD, plain)
    assert (
        first_difference(made, drawn(lambda **kw: reference_views.drawBMD(PyplotMaker, **kw), Axes))
        is None
    )


class OwnProjection3D(Axes3D):
    """3-D axes of a caller's own class, registered under a projection name of its own."""

    name = "own3d"


OWN_PROJECTION = [  # the drawing, its model, its options
    ("DrawModel", "frame_3d", dict(DrawNodes=True)),
    ("drawDeformedShape", "frame_3d", dict(AnnotateSwitch="All")),
    ("DrawCurvatures", "frame_3d_force_based", dict()),
]


@pytest.mark.parametrize("name, model, options", OWN_PROJECTION, ids=[c[0] for c in OWN_PROJECTION])
def test_3d_axes_of_a_projection_of_their_own_draw_as_3d_axes(
    request, randint_is, name, model, options
):
    request.getfixturevalue(model)
    randint_is(7)
    register_projection(OwnProjection3D)

    def drawn(projection):
        plt.close("all")
        fig = plt.figure("Given", figsize=(6, 5), dpi=100)
        getattr(rv, name)(FigAx=[fig, fig.add_subplot(projection=projection)], **options)
        return signature(fig)

    own, plain = drawn("own3d"), drawn("3d")
    assert [ax["name"] for ax in own["axes"]][0] == "own3d"
    for ax in own["axes"]:
        ax["name"] = ax["name"].replace("own3d", "3d")
    assert first_difference(own, plain) is None


# ---- a None format -------------------------------------------------------------------------------

LAYER = ["layer", "straight", 3, 3, 0.79, 0.0, 0.0, 0.0, 10.0]
RING = ["layer", "circ", 3, 8, 0.6, 1.0, 2.0, 10.0, 0.0, 360.0]
NONE_FORMATS = [  # the drawing with a None where plot takes its format, the model it needs
    (lambda: rv.drawDeformedShape(10, showFig=False, linecolor=None), "portal_2d"),
    (lambda: rv.drawDeformedShape(10, showFig=False, linecolor=None), "frame_3d"),
    (lambda: rv.DrawModel(showFig=False, showLocalxaxis=None), "frame_3d"),
    (lambda: rv.DrawModel(showFig=False, showLocalzaxis=None), "frame_3d"),
    (lambda: rv.drawStraightLayer(plt, plt.subplots()[1], None, LAYER), None),
    (lambda: rv.drawCircLayer(plt, plt.subplots()[1], None, RING), None),
]


@pytest.mark.parametrize(
    "draw, model",
    NONE_FORMATS,
    ids=[
        "linecolor 2-D",
        "linecolor 3-D",
        "showLocalxaxis",
        "showLocalzaxis",
        "straight layer",
        "circular layer",
    ],
)
def test_a_none_format_gets_matplotlibs_own_error(request, draw, model):
    if model:
        request.getfixturevalue(model)
    with pytest.raises(ValueError, match="format string must not be None"):
        draw()


# ---- one clip box, following the axes ------------------------------------------------------------


def board_view(view):
    md, results = hidden_internals.board_frame(rv)
    drawn = rv.DrawThis(view, md, {}, results)
    return next(v for k, v in drawn.items() if k.startswith("fig"))


CLIPPED = {  # drawing -> its figure
    "drawBMD lines and fills": lambda request: (
        request.getfixturevalue("portal_2d"),
        rv.drawBMD(),
        plt.gcf(),
    )[-1],
    "DrawElementResponse circles": lambda request: (
        request.getfixturevalue("cantilever_2d"),
        rv.DrawElementResponse(showFig=False),
        plt.gcf(),
    )[-1],
    "DrawThis dots": lambda request: board_view("ElementTags"),
    "DrawThis arrows": lambda request: board_view("Loads"),
}


@pytest.mark.parametrize("drawing", list(CLIPPED))
def test_clipped_artists_follow_the_axes_when_they_move(request, capsys, drawing):
    fig = CLIPPED[drawing](request)
    ax = fig.axes[0]
    ax.set_position([0.3, 0.25, 0.4, 0.5])
    fig.canvas.draw()
    clipped = [
        a
        for a in ax.get_children()
        if a.get_clip_on()
        and a.get_clip_box() is not None
        and a is not ax.patch
        and a.axes is ax
        and a not in ax.spines.values()
    ]
    assert len(clipped) > 3
    assert all((a.get_clip_box().extents == ax.bbox.extents).all() for a in clipped)


# ---- a matplotlib without an internal ------------------------------------------------------------

# Views that draw every kind of artist the layer makes: 2-D and 3-D lines, fills, texts,
# annotations, circles (with the board: dots and arrows).
SOME_VIEWS = [
    "DrawModel frame_3d thisMode=1 DrawNodes=True showLocalxaxis='r' showLocalzaxis='g'",
    "drawBMD portal_2d ElementDataArray annotate=True ampFactor=0.05",
    "DrawCurvatures cantilever_2d ShowEndsOnly=True showSectionTag=True",
    "drawDeformedShape frame_3d 20 AnnotateSwitch='All'",
]
ALL_VIEWS = [views._id(*c) for c in views.CASES]
CHILD = """
import sys
sys.path.insert(0, {tests!r})
import hidden_internals, json
hidden_internals.compare_views(json.loads(sys.argv[1]), json.loads(sys.argv[2]), True)
"""


def test_a_matplotlib_without_an_internal_gets_the_same_artists_through_its_public_calls():
    """One child per case (the module looks its internals up once per process), run side by side:
    each internal missing alone, all of them at once (every view), and none."""
    assert set(SOME_VIEWS) <= set(ALL_VIEWS)
    cases = {name: ([name], SOME_VIEWS) for name in hidden_internals.INTERNALS}
    cases.update({"all": (list(hidden_internals.INTERNALS), ALL_VIEWS), "none": ([], SOME_VIEWS)})
    children = {
        case: subprocess.Popen(
            [
                sys.executable,
                "-c",
                textwrap.dedent(CHILD.format(tests=str(TESTS))),
                json.dumps(names),
                json.dumps(ids),
            ],
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            text=True,
            env={**__import__("os").environ, "MPLBACKEND": "Agg"},
        )
        for case, (names, ids) in cases.items()
    }
    outcomes = {}
    for case, child in children.items():
        out, err = child.communicate(timeout=300)
        line = [ln for ln in out.splitlines() if ln.startswith("FALLBACK ")]
        assert child.returncode == 0 and line, f"{case}: {err[-2000:]}"
        outcomes[case] = json.loads(line[0][len("FALLBACK ") :])
    assert {case: o["differences"] for case, o in outcomes.items()} == {case: [] for case in cases}
    assert outcomes["none"]["warnings"] == []
    for case, (names, _) in cases.items():
        if not names:
            continue
        warnings = outcomes[case]["warnings"]
        assert len(warnings) == 1, (case, warnings)  # once per process, however many drawings
        assert all(name in warnings[0] for name in names), (case, warnings)
        assert (
            warnings[0].startswith("matplotlib ")
            and f'pip install "{declared_dependency("matplotlib")}"' in warnings[0]
        )


REFUSAL_CHILD = """
import sys
sys.path.insert(0, {tests!r})
import warnings
import hidden_internals, live_models
import matplotlib.pyplot as plt
import RirevaziroVa as rv
warnings.simplefilter("ignore", RuntimeWarning)
live_models.BUILDERS["portal_2d"]()
fig, ax = plt.subplots()
with hidden_internals.hidden({names!r}):
    try:
        rv.drawDeformedShape(linecolor="rainbow", FigAx=[fig, ax])
    except ValueError as e:
        print(e)
print(len(ax.lines), len(ax.patches), len(ax.texts))
"""


@pytest.mark.parametrize(
    "names",
    [["Artist._internal_update"], list(hidden_internals.INTERNALS)],
    ids=["parser found", "every internal missing"],
)
def test_a_matplotlib_without_an_internal_refuses_a_bad_format_before_drawing(run_python, names):
    r = run_python(
        REFUSAL_CHILD.format(tests=str(TESTS), names=names),
        env={**__import__("os").environ, "MPLBACKEND": "Agg"},
    )
    assert r.returncode == 0, r.stderr
    refusal, drawn = r.stdout.splitlines()
    assert refusal.startswith("'rainbow' is not a valid format string") and drawn == "0 0 0"
