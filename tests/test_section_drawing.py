"""Fiber-section drawings: the section view, the fiber and layer drawers and the patch drawers.
Checked through matplotlib's objects (patches' vertices, lines' data, colours) and against the
section the real OpenSees builds from the same records: its bar positions, its cells and areas."""

import functools
import gc
import math
import re

import matplotlib.pyplot as plt
import pytest
from matplotlib.artist import Artist
from matplotlib.colors import to_rgba
from matplotlib.patches import Circle
from matplotlib.transforms import IdentityTransform

import RirevaziroVa as rv
from artist_signature import first_difference, signature
from section_fixtures import shoelace
from shared_fixtures import drawn_texts_outside

SECTION = ["section", "Fiber", 1, "-GJ", 1e6]
DRAWERS = [
    "drawOneFiber",
    "drawStraightLayer",
    "drawCircLayer",
    "drawQuadPatch",
    "drawRectPatch",
    "drawCircularPatch",
]


@pytest.fixture
def ax(clean_drawing_env):
    return plt.subplots()[1]


class FakeAxes:
    """Records fill and plot calls as (name, args, kwargs); fill answers [polygon], plot [line]."""

    def __init__(self):
        self.calls = []

    def _record(self, name, args, kwargs):
        self.calls.append((name, args, kwargs))
        return [f"{name}-{len(self.calls)}"]

    def fill(self, *args, **kwargs):
        return self._record("fill", args, kwargs)

    def plot(self, *args, **kwargs):
        return self._record("plot", args, kwargs)

    def lines(self):
        return [(list(a[0]), list(a[1])) for name, a, _ in self.calls if name == "plot"]


@pytest.fixture
def recording_drawers(monkeypatch):
    """Every drawer of drawFiberSection replaced by a recorder of (drawer, args)."""
    calls = []
    for name in DRAWERS:
        monkeypatch.setattr(rv, name, lambda *args, _name=name: calls.append((_name, args)))
    return calls


def opensees_fibers(section_model, section_rig, records, materials=(1,)):
    """(y, z, area) of every fiber of the section OpenSees builds from the records."""
    section_model(3, [("Elastic", m, 1000.0) for m in materials])
    rv.buildSection(1, {"FiberSectionCommandData": {"sectionCall": SECTION, **records}})
    return [f[:3] for f in section_rig(1, ndm=3).fibers()]


def centres(drawn):
    """(y, z) and area of the bar circles among drawn artists."""
    return [
        (c.center[1], c.center[0], math.pi * c.radius**2) for c in drawn if isinstance(c, Circle)
    ]


def same_points(a, b, tol=1e-9):
    a, b = (sorted(tuple(round(v, 6) + 0.0 for v in p) for p in points) for points in (a, b))
    return len(a) == len(b) and all(p == pytest.approx(q, abs=tol) for p, q in zip(a, b))


# ---- drawFiberSection -------------------------------------------------------------------------


@pytest.mark.parametrize(
    "tag, colour",
    [
        (0, "dimgray"),
        (1, "gray"),
        (2, "royalblue"),
        (3, "slategray"),
        (14, "b"),
        (174, "royalblue"),
        (200, "antiquewhite"),
        (346, "gray"),
        (-1, "yellowgreen"),
        # past the list: taken modulo its length
        (173, "dimgray"),
        (345, "dimgray"),
        (-174, "yellowgreen"),
    ],
)
def test_a_material_picks_its_colour_by_position(clean_drawing_env, recording_drawers, tag, colour):
    rv.drawFiberSection({"f": ["fiber", 0.0, 0.0, 1.0, tag]}, showFig=False)
    assert [args[2] for _, args in recording_drawers] == [colour]


def test_records_go_to_their_drawers(clean_drawing_env, recording_drawers):
    records = {
        "sectionCall": SECTION,
        "Layer": ["Layer", "straight", 1, 3, 1.0, 0, 0, 0, 10],
        "straight": ["layer", "straight", 1, 3, 1.0, 0, 0, 0, 10],
        "circular": ["layer", "circular", 2, 4, 1.0, 0, 0, 10, 0, 90],
        "quad": ["patch", "quad", 200, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0],
        "quadr": ["patch", "quadr", 3, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0],
        "rect": ["patch", "rect", 14, 1, 1, 0, 0, 1, 1],
        "circ": ["patch", "circ", 2, 1, 1, 0, 0, 1, 2, 0, 90],
        "quadrilateral": ["patch", "quadrilateral", 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0],
        "rectangular": ["patch", "rectangular", 1, 1, 1, 0, 0, 1, 1],
        "other": ["patch", "ring", 1, 1, 1, 0, 0, 1, 2, 0, 90],
        "fiber": ["fiber", 1.0, 2.0, 0.75, 3],
    }
    fig, ax = rv.drawFiberSection(records, showFig=False)
    expected = [
        ("drawStraightLayer", "gray", "straight"),
        ("drawCircLayer", "royalblue", "circular"),
        ("drawQuadPatch", "antiquewhite", "quad"),
        ("drawQuadPatch", "slategray", "quadr"),
        ("drawRectPatch", "b", "rect"),
        ("drawCircularPatch", "royalblue", "circ"),
        ("drawQuadPatch", "gray", "quadrilateral"),
        ("drawRectPatch", "gray", "rectangular"),
        ("drawCircularPatch", "gray", "other"),
        ("drawOneFiber", "slategray", "fiber"),
    ]
    assert [(name, args[-2]) for name, args in recording_drawers] == [
        (n, c) for n, c, _ in expected
    ]
    for (name, args), (_, _, key) in zip(recording_drawers, expected):
        assert args[-1] is records[key]
        head = (ax,) if "Patch" in name else (plt, ax)
        assert len(args) == len(head) + 2 and all(a is b for a, b in zip(args, head))


EVERY_KIND = {  # fibers and recorder fibers before, between and after every patch and layer
    "f0": ["fiber", 3.0, 2.0, 0.3, 1],
    "core": ["patch", "rect", 2, 3, 2, -2.0, -1.0, 2.0, 1.0],
    "p0": ["fiber", 2.5, 0.0, 0, 1],
    "bars": ["layer", "straight", 3, 3, 0.2, 1.5, -0.5, 1.5, 0.5],
    "f1": ["fiber", -3.0, -2.0, 0.1, 4, {"Yield": [-0.01, 0.01]}],
    "ring": ["layer", "circ", 3, 6, 0.1, 0.0, 4.0, 1.0, 0.0, 360.0],
    "p1": ["fiber", -2.5, 5.0, 0.0, 2],
    "web": ["patch", "quad", 1, 2, 2, -1.0, 6.0, 1.0, 6.0, 1.5, 8.0, -1.5, 8.0],
    "p2": ["fiber", 0.0, 9.0, 0, 1],
    "tube": ["patch", "circ", 2, 6, 2, 0.0, -6.0, 0.5, 1.5, 0.0, 360.0],
    "p3": ["fiber", 0.0, -9.0, 0, 1],
}
# What each drawer is handed of the map, in order: its records, or (drawQuadrilateralPatch) the
# corner lists and counts of the rectangular and quadrilateral patches.
HANDED = {
    "drawOneFiber": [EVERY_KIND[k] for k in ("f0", "p0", "f1", "p1", "p2", "p3")],
    "drawStraightLayer": [EVERY_KIND["bars"]],
    "drawCircLayer": [EVERY_KIND["ring"]],
    "drawRectPatch": [EVERY_KIND["core"]],
    "drawQuadPatch": [EVERY_KIND["web"]],
    "drawCircularPatch": [EVERY_KIND["tube"]],
    "drawQuadrilateralPatch": [
        [[-2.0, 2.0, 2.0, -2.0], [-1.0, -1.0, 1.0, 1.0], 3, 2],
        [[-1.0, 1.0, 1.5, -1.5], [6.0, 6.0, 8.0, 8.0], 2, 2],
    ],
}


def drawn_wrapping(randint_is, tmp_path, monkeypatch, names):
    """EVERY_KIND drawn with each drawer of `names` replaced by a wrapper of the module's own,
    which carries its name: the drawing's signature and PNG, and per wrapped drawer what it was
    handed, each with the data limits of its axes at that moment."""
    handed = {name: [] for name in names}
    for name in names:
        own = getattr(rv, name)

        @functools.wraps(own)
        def wrapper(*args, _own=own, _name=name):
            handed[_name].append((args[-1], tuple(args[-3].dataLim.get_points().ravel())))
            return _own(*args)

        monkeypatch.setattr(rv, name, wrapper)
    randint_is(7)
    plt.close("all")
    fig, _ = rv.drawFiberSection(EVERY_KIND, showFig=False)
    fig.savefig(tmp_path / "drawn.png")
    for name in names:
        monkeypatch.setattr(rv, name, getattr(rv, name).__wrapped__)
    return signature(fig), (tmp_path / "drawn.png").read_bytes(), handed


@pytest.mark.parametrize("name", list(HANDED))
def test_a_replaced_drawer_draws_its_records_among_the_rest(
    clean_drawing_env, randint_is, tmp_path, monkeypatch, name
):
    # The map is drawn in one pass while its drawers are the module's own; a replacement, even one
    # that wraps the module's and carries its name, is called for each of its records, and finds
    # the limits of everything drawn before it, as it would after the module's drawers each drew
    # one record.
    together, png, _ = drawn_wrapping(randint_is, tmp_path, monkeypatch, [])
    apart, apart_png, handed = drawn_wrapping(randint_is, tmp_path, monkeypatch, [name])
    assert [given for given, _ in handed[name]] == HANDED[name]
    assert first_difference(together, apart) is None and png == apart_png
    one_by_one = drawn_wrapping(randint_is, tmp_path, monkeypatch, list(HANDED))[2]
    assert handed[name] == one_by_one[name]


@pytest.mark.parametrize("name", list(HANDED))
def test_the_limits_hold_the_circles_a_replaced_drawer_adds(clean_drawing_env, monkeypatch, name):
    def far_circle(*args):
        args[-3].add_artist(Circle((100.0, -50.0), 2.0))

    monkeypatch.setattr(rv, name, far_circle)
    _, ax = rv.drawFiberSection(EVERY_KIND, showFig=False)
    (x0, y0), (x1, y1) = ax.dataLim.get_points()
    assert (x1, y0) == (102.0, -52.0)


def test_a_circle_class_of_the_callers_keeps_the_transform_it_sets(clean_drawing_env, monkeypatch):
    class Placed(Circle):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, **kwargs)
            self.set_transform(IdentityTransform())

    monkeypatch.setattr(plt, "Circle", Placed)
    _, ax = rv.drawFiberSection(
        {"f": ["fiber", 1.0, 2.0, 0.5, 1], "bars": ["layer", "straight", 3, 2, 0.2, 0, 0, 1, 1]},
        showFig=False,
    )
    assert [type(Artist.get_transform(c)) for c in ax.patches] == [IdentityTransform] * 3


@pytest.mark.parametrize("records", [{}, {"sectionCall": SECTION}])
def test_an_empty_drawing_is_labelled_square_and_turned(clean_drawing_env, randint_is, records):
    randint_is(7)
    plt.figure("Fiber Section7")
    fig, ax = rv.drawFiberSection(records, showFig=False)
    assert (
        re.fullmatch(r"Fiber Section\d+", fig.get_label()) and fig.get_label() != "Fiber Section7"
    )
    assert tuple(fig.get_size_inches()) == (3, 3) and fig.dpi == 200
    assert fig.axes == [ax] and ax.get_title() == "Fiber Section"
    assert (ax.get_xlabel(), ax.xaxis.label.get_fontsize()) == ("<------------- local-z", 6)
    assert (ax.get_ylabel(), ax.yaxis.label.get_fontsize()) == ("local-y ------------->", 6)
    assert ax.title.get_fontsize() == 7
    assert ax.get_aspect() in (1.0, "equal") and ax.get_adjustable() == "box"
    x0, x1 = ax.get_xlim()
    assert x0 > x1
    assert not ax.patches and not ax.lines and not ax.collections


def test_a_drawing_into_the_callers_axes(clean_drawing_env, monkeypatch):
    shown = []
    monkeypatch.setattr(plt, "show", lambda *a, **k: shown.append(1))
    fig, ax = plt.subplots()
    figures = plt.get_fignums()
    records = {"bars": ["layer", "straight", 1, 2, 1.0, 0, 0, 0, 10]}
    result = rv.drawFiberSection(records, FigAx=[fig, ax])
    assert plt.get_fignums() == figures and result[0] is fig and result[1] is ax and len(shown) == 1
    assert ax.get_xlim()[0] > ax.get_xlim()[1]
    rv.drawFiberSection({}, SectionLabel=5, FigAx=[fig, ax], showFig=False)
    assert len(shown) == 1 and ax.get_title() == "5"
    assert ax.get_xlim()[0] < ax.get_xlim()[1]  # the swap runs again
    with pytest.raises(TypeError):
        rv.drawFiberSection({}, SectionLabel=5, showFig=False)
    with pytest.raises(IndexError):
        rv.drawFiberSection({}, FigAx=(), showFig=False)


PIER = {  # a 1200 mm pier, in mm
    "core": ["patch", "circ", 1, 24, 8, 0.0, 0.0, 0.0, 550.0, 0.0, 360.0],
    "cover": ["patch", "circ", 2, 24, 2, 0.0, 0.0, 550.0, 600.0, 0.0, 360.0],
    "bars": ["layer", "circ", 3, 24, 491.0, 0.0, 0.0, 520.0, 0.0, 360.0],
}


@pytest.mark.parametrize(
    "records",
    [
        PIER,
        rv.getCommandDataRectPatchCoreWithCover(1, 2, 0.5, 0.5, 0.04, 0.04, 0.04, 0.04, 8, 8, 2, 2),
    ],
    ids=["1200 mm pier", "0.5 m rectangle"],
)
def test_its_own_figure_keeps_every_text_inside(clean_drawing_env, records):
    fig, ax = rv.drawFiberSection(records, showFig=False)
    fig.canvas.draw()
    assert drawn_texts_outside(fig) == []
    # A caller's figure keeps the layout it has.
    given = plt.figure()
    rv.drawFiberSection(records, FigAx=[given, given.add_subplot()], showFig=False)
    assert given.get_layout_engine() is None


def test_a_map_of_single_fibers_is_drawn_inside_the_view(clean_drawing_env):
    records = {"a": ["fiber", 10.0, 20.0, 4.0, 1], "b": ["fiber", -10.0, -20.0, 4.0, 1]}
    fig, ax = rv.drawFiberSection(records, showFig=False)
    r = math.sqrt(4 / math.pi)
    (zr, zl), (yb, yt) = ax.get_xlim(), ax.get_ylim()
    assert zl <= -20 - r and zr >= 20 + r and yb <= -10 - r and yt >= 10 + r


class Uncountable(list):
    """A command record whose length cannot be asked: len() raises the error it was made with."""

    def __init__(self, items, error):
        super().__init__(items)
        self.error = error

    def __len__(self):
        raise self.error


def test_a_record_without_a_length_is_left_to_its_drawer(clean_drawing_env):
    fig, ax = rv.drawFiberSection(
        {"a": Uncountable(["fiber", 1.0, 2.0, 4.0, 1], TypeError("no length"))}, showFig=False
    )
    assert centres(ax.patches) == [(1.0, 2.0, pytest.approx(4.0))]


@pytest.mark.parametrize(
    "error", [MemoryError("no room to count"), KeyboardInterrupt()], ids=lambda e: type(e).__name__
)
def test_any_other_error_of_a_records_length_goes_on(clean_drawing_env, error):
    with pytest.raises(type(error)) as raised:
        rv.drawFiberSection({"a": Uncountable(["fiber", 1.0, 2.0, 4.0, 1], error)}, showFig=False)
    assert raised.value is error
    assert plt.get_fignums() == []


def test_a_drawing_shows_the_section_opensees_builds(clean_drawing_env, section_model, section_rig):
    # Core and cover patches with straight, ring and one-bar layers and single fibers: the drawn
    # cells cover the section's area, and each bar or fiber circle stands on its OpenSees fiber.
    B, H = 12.0, 20.0
    patches = rv.getCommandDataRectPatchCoreWithCover(1, 2, B, H, 2, 2, 1.5, 1.5, 4, 8, 6)
    bars = {
        "top": ["layer", "straight", 3, 4, 0.8, 7.5, 4.0, 7.5, -4.0],
        "one": ["layer", "straight", 3, 1, 0.6, -7.0, -3.0, -7.0, 3.0],
        "ring": ["layer", "circ", 3, 8, 0.31, 0.0, 0.0, 4.0, 0.0, 360.0],
        "arc": ["layer", "circular", 3, 4, 0.2, 0.0, 0.0, 2.0, 30.0, 150.0],
        "fiber": ["fiber", 1.0, -2.0, 0.5, 4],
        "probe": ["fiber", 1.0, 2.0, 0, 4, {"Yield": [-0.01, 0.01]}],
    }
    fig, ax = rv.drawFiberSection({"sectionCall": SECTION, **patches, **bars}, showFig=False)
    fig.canvas.draw()
    fills = [p for p in ax.patches if not isinstance(p, Circle)]
    assert len(fills) == 5 and all(p.get_zorder() == 5 for p in fills)
    drawn_area = sum(shoelace([(y, z) for z, y in p.get_xy()[:4]]) for p in fills)
    assert drawn_area == pytest.approx(-B * H, rel=1e-12)  # the records run clockwise
    fibers = opensees_fibers(section_model, section_rig, patches, materials=(1, 2))
    assert sum(f[2] for f in fibers) == pytest.approx(B * H, rel=1e-12)

    bar_fibers = opensees_fibers(section_model, section_rig, bars, materials=(3, 4))
    assert same_points(centres(ax.patches), [f for f in bar_fibers if f[2] > 0])
    crosses = [ln for ln in ax.lines if ln.get_marker() == "x"]
    assert [(ln.get_ydata()[0], ln.get_xdata()[0]) for ln in crosses] == [(1.0, 2.0)]
    colours = {
        tuple(c.get_facecolor()) for c in ax.patches if isinstance(c, Circle) and c.radius < 0.4
    }
    assert len(colours) == 2  # steel (3) and the single fiber (4)
    (zr, zl), (yb, yt) = ax.get_xlim(), ax.get_ylim()
    assert zl <= -B / 2 and zr >= B / 2 and yb <= -H / 2 and yt >= H / 2


@pytest.mark.parametrize("enabled", [True, False])
def test_the_walk_gives_the_collector_back(clean_drawing_env, monkeypatch, enabled):
    was = gc.isenabled()
    try:
        gc.enable() if enabled else gc.disable()
        rv.drawFiberSection({"b": ["layer", "straight", 1, 2, 1.0, 0, 0, 0, 1]}, showFig=False)
        assert gc.isenabled() is enabled
        with pytest.raises(ValueError):
            rv.drawFiberSection({"b": ["layer", "straight", 1, 2, 1.0, 0, 0, 0]}, showFig=False)
        assert gc.isenabled() is enabled
    finally:
        gc.enable() if was else gc.disable()


# ---- fiber and layer drawers ------------------------------------------------------------------


def test_one_fiber_is_a_circle_of_its_area(ax):
    limits = ax.dataLim.frozen()
    for record in (["fiber", 2, -3, 1, 5], ["fiber", 2, -3, 1, 5, {"Yield": [-1, 1]}]):
        (circle,) = rv.drawOneFiber(None, ax, "slategray", record)
        assert ax.patches[-1] is circle and circle.center == (-3, 2)
        assert circle.radius == math.sqrt(1 / math.pi)
        assert (circle.get_linewidth(), circle.get_zorder()) == (0.25, 17)
        assert circle.get_edgecolor() == (0, 0, 0, 1)
    assert len(ax.patches) == 2 and ax.dataLim.bounds == limits.bounds
    with pytest.raises(ValueError, match="math domain error"):
        rv.drawOneFiber(None, ax, "b", ["fiber", 0, 0, -1, 1])
    with pytest.raises(ValueError, match="expected 5, got 4"):
        rv.drawOneFiber(None, ax, "b", ["fiber", 0, 0, 1])


def test_recorder_fibers_and_bar_centres_land_on_the_axes_given(clean_drawing_env):
    given = plt.subplots()[1]
    current = plt.subplots()[1]
    assert plt.gca() is current
    for area in (0, 0.0):
        ((cross,),) = rv.drawOneFiber(plt, given, "b", ["fiber", 2.0, -3.0, area, 1])
        assert cross.axes is given and cross.get_marker() == "x" and cross.get_color() == "r"
        assert (cross.get_markersize(), cross.get_zorder()) == (3, 17)
        assert (list(cross.get_xdata()), list(cross.get_ydata())) == ([-3.0], [2.0])
    rv.drawStraightLayer(plt, given, "b", ["layer", "straight", 1, 2, 1.0, 0, 0, 0, 10])
    assert len(given.lines) == 4 and not current.lines and not current.patches


def test_straight_layer_bars(ax):
    drawn = rv.drawStraightLayer(
        None, ax, "royalblue", ["layer", "straight", 2, 3, 1.0, 0, 0, 0, 10]
    )
    assert [type(d) for d in drawn] == [Circle, list] * 3
    assert [c.center for c in drawn[::2]] == [(0.0, 0.0), (5.0, 0.0), (10.0, 0.0)]
    assert {c.get_zorder() for c in drawn[::2]} == {10} and all(c in ax.patches for c in drawn[::2])
    lines = [d[0] for d in drawn[1::2]]
    assert [(ln.get_xdata()[0], ln.get_ydata()[0]) for ln in lines] == [
        (0.0, 0.0),
        (5.0, 0.0),
        (10.0, 0.0),
    ]
    assert {(to_rgba(ln.get_color()), ln.get_zorder()) for ln in lines} == {
        (to_rgba("royalblue"), 9)
    }
    assert rv.drawStraightLayer(None, ax, "b", ["layer", "straight", 2, 0, 1.0, 0, 0, 0, 10]) == []
    (one, _) = rv.drawStraightLayer(None, ax, "b", ["layer", "straight", 2, 1, 1.0, 2, 4, 6, 10])
    assert one.center == (7.0, 4.0)  # the middle of the layer, as OpenSees puts it


def test_circular_layer_bars(ax):
    drawn = rv.drawCircLayer(None, ax, "b", ["layer", "circ", 2, 4, 1.0, 0, 0, 10, 0, 90])
    expected = [(0, 10), (5, 10 * math.sqrt(3) / 2), (10 * math.sqrt(3) / 2, 5), (10, 0)]
    assert all(c.center == pytest.approx(e, abs=1e-12) for c, e in zip(drawn[::2], expected))
    ring = rv.drawCircLayer(None, ax, "b", ["layer", "circ", 2, 8, 1.0, 0, 0, 10, 0, 360])
    angles = sorted(
        round(math.degrees(math.atan2(c.center[0], c.center[1])) % 360, 9) for c in ring[::2]
    )
    assert angles == [45.0 * k for k in range(8)]
    (one, _) = rv.drawCircLayer(None, ax, "b", ["layer", "circ", 2, 1, 1.0, 1, 2, 10, 30, 90])
    assert one.center == pytest.approx((2 + 5, 1 + 10 * math.sqrt(3) / 2), abs=1e-12)


@pytest.mark.parametrize(
    "drawer, record, error",
    [
        ("drawStraightLayer", ["layer", "straight", 1, 2, 1.0, 0, 0, 0], ValueError),
        ("drawStraightLayer", ["layer", "straight", 1, 2, 1.0, 0, 0, 0, 10, 1], ValueError),
        ("drawCircLayer", ["layer", "circ", 1, 2, 1.0, 0, 0, 10, 0, 90, 1], ValueError),
        ("drawCircLayer", ["layer", "circ", 1, 2, 1.0, 0, 0, 10], ValueError),
        ("drawStraightLayer", ["layer", "straight", 1, 2.0, 1.0, 0, 0, 0, 10], TypeError),
        ("drawCircLayer", ["layer", "circ", 1, 2, -1.0, 0, 0, 10, 0, 90], ValueError),
    ],
)
def test_layer_records_of_the_wrong_shape(ax, drawer, record, error):
    with pytest.raises(error):
        getattr(rv, drawer)(None, ax, "b", record)
    assert not ax.patches and not ax.lines


@pytest.mark.parametrize(
    "record",
    [
        ["layer", "straight", 1, 3, 0.5, 0.0, 0.0, 0.0, 10.0],
        ["layer", "straight", 1, 1, 0.5, 2.0, 4.0, 6.0, 10.0],
        ["layer", "straight", 1, 5, 0.5, -3.0, 7.0, 4.0, -1.0],
        ["layer", "circ", 1, 4, 0.5, 0.0, 0.0, 10.0, 0.0, 90.0],
        ["layer", "circ", 1, 8, 0.5, 1.0, 2.0, 10.0, 0.0, 360.0],
        ["layer", "circ", 1, 6, 0.5, 0.0, 0.0, 10.0, 10.0, 370.0],
        ["layer", "circ", 1, 5, 0.5, 0.0, 0.0, 10.0, 0.0, 720.0],
        ["layer", "circ", 1, 3, 0.5, 0.0, 0.0, 10.0, 0.0, 359.0],
        ["layer", "circ", 1, 4, 0.5, 0.0, 0.0, 10.0, 360.0, 0.0],
        ["layer", "circular", 1, 1, 0.5, 1.0, 2.0, 10.0, 30.0, 90.0],
    ],
)
def test_bars_stand_where_opensees_puts_them(ax, section_model, section_rig, record):
    drawer = rv.drawStraightLayer if record[1] == "straight" else rv.drawCircLayer
    drawn = centres(drawer(None, ax, "b", record))
    assert same_points(drawn, opensees_fibers(section_model, section_rig, {"bars": record}))


# ---- patch drawers ----------------------------------------------------------------------------


def test_rectangle_outline_and_subdivisions():
    fake = FakeAxes()
    result = rv.drawRectPatch(fake, "gray", ["patch", "rect", 1, 2, 3, 0, 0, 6, 9])
    name, args, kwargs = fake.calls[0]
    assert (name, args, kwargs) == (
        "fill",
        ([0, 0, 9, 9], [0, 6, 6, 0], "gray"),
        {"edgecolor": "black", "linewidth": 0.5, "zorder": 5},
    )
    assert fake.lines() == [([0, 9], [3, 3]), ([3, 3], [6, 0]), ([6, 6], [6, 0])]
    assert {tuple(sorted(k.items())) for _, _, k in fake.calls[1:]} == {
        (("color", "black"), ("linewidth", 0.5), ("zorder", 6))
    }
    assert result == {"patch": ["fill-1"], "SubdivIJ": ["plot-2"], "SubdivJK": ["plot-3", "plot-4"]}
    assert list(result) == ["patch", "SubdivIJ", "SubdivJK"]

    swapped = FakeAxes()
    rv.drawRectPatch(swapped, "gray", ["patch", "rect", 1, 1, 1, 6, 9, 0, 0])
    # corners (6, 9), (0, 9), (0, 0), (6, 0)
    assert swapped.calls[0][1][:2] == ([9, 9, 0, 0], [6, 0, 0, 6])


def test_quad_and_quadr_are_drawn_alike_and_read_before_drawing():
    corners = [0, 0, 0, 4, 3, 5, 2, -1]
    drawings = []
    for record in (
        ["patch", "quad", 1, 3, 2, *corners],
        ["patch", "quadr", 1, 3, 2, *corners, "extra"],
    ):
        fake = FakeAxes()
        rv.drawQuadPatch(fake, "b", record)
        drawings.append(fake.calls)
    assert drawings[0] == drawings[1] and len(drawings[0]) == 1 + 2 + 1
    fake = FakeAxes()
    with pytest.raises(IndexError):
        rv.drawQuadPatch(fake, "b", ["patch", "quad", 1, 3, 2, *corners[:-1]])
    with pytest.raises(IndexError):
        rv.drawRectPatch(fake, "b", ["patch", "rect", 1, 3, 2, 0, 0, 1])
    assert fake.calls == []


@pytest.mark.parametrize("n", [0, 1, -1])
def test_counts_below_two_draw_no_lines(n):
    fake = FakeAxes()
    result = rv.drawRectPatch(fake, "b", ["patch", "rect", 1, n, n, 0, 0, 6, 9])
    assert result == {"patch": ["fill-1"], "SubdivIJ": [], "SubdivJK": []}


def test_a_count_that_is_not_an_integer_fails_after_the_fill():
    fake = FakeAxes()
    with pytest.raises(TypeError):
        rv.drawRectPatch(fake, "b", ["patch", "rect", 1, 2, 1.5, 0, 0, 6, 9])
    assert [c[0] for c in fake.calls] == ["fill", "plot"]


def test_quad_and_rect_hand_their_corners_to_the_module_drawer(monkeypatch):
    seen = []
    answer = object()
    monkeypatch.setattr(rv, "drawQuadrilateralPatch", lambda *args: seen.append(args) or answer)
    assert rv.drawQuadPatch("ax", "c", ["patch", "quad", 1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8]) is answer
    assert rv.drawRectPatch("ax", "c", ["patch", "rect", 1, 4, 5, 1, 2, 3, 4]) is answer
    assert seen == [
        ("ax", "c", [[1, 3, 5, 7], [2, 4, 6, 8], 2, 3]),
        ("ax", "c", [[1, 3, 3, 1], [2, 2, 4, 4], 4, 5]),
    ]


def test_quadrilateral_patch_data_is_any_iterable_of_four():
    fake = FakeAxes()
    rv.drawQuadrilateralPatch(fake, "b", (x for x in ([0, 0, 1, 1], (0, 1, 1, 0), 2, 1)))
    assert fake.lines() == [([0.5, 0.5], [0.0, 1.0])]
    with pytest.raises(ValueError, match="expected 4, got 3"):
        rv.drawQuadrilateralPatch(fake, "b", [[0, 0, 1, 1], [0, 1, 1, 0], 2])


def quad_cells(result, corners):
    """Centroids and areas of the cells that a quadrilateral drawing's lines cut: each node meets
    an IJ line (or the edge I-L / J-K) and a JK line (or the edge J-I / K-L)."""
    I, J, K, L = corners  # (z, y)
    ij = [(I, L)] + [tuple(zip(*ln.get_data())) for ln in result["SubdivIJ"]] + [(J, K)]
    jk = [(J, I)] + [tuple(zip(*ln.get_data())) for ln in result["SubdivJK"]] + [(K, L)]

    def meet(a, b):
        (p, q), (r, s) = a, b
        d = (q[0] - p[0]) * (s[1] - r[1]) - (q[1] - p[1]) * (s[0] - r[0])
        t = ((r[0] - p[0]) * (s[1] - r[1]) - (r[1] - p[1]) * (s[0] - r[0])) / d
        return p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])

    node = [[meet(a, b) for b in jk] for a in ij]
    cells = []
    for i in range(len(ij) - 1):
        for j in range(len(jk) - 1):
            poly = [node[i][j], node[i + 1][j], node[i + 1][j + 1], node[i][j + 1]]
            a = 0.5 * sum(
                poly[k][0] * poly[k - 3][1] - poly[k - 3][0] * poly[k][1] for k in range(4)
            )
            cz = sum(
                (poly[k][0] + poly[k - 3][0])
                * (poly[k][0] * poly[k - 3][1] - poly[k - 3][0] * poly[k][1])
                for k in range(4)
            ) / (6 * a)
            cy = sum(
                (poly[k][1] + poly[k - 3][1])
                * (poly[k][0] * poly[k - 3][1] - poly[k - 3][0] * poly[k][1])
                for k in range(4)
            ) / (6 * a)
            cells.append((cy, cz, abs(a)))
    return cells


@pytest.mark.parametrize(
    "record",
    [
        ["patch", "quad", 1, 3, 4, -2.0, -3.0, -1.0, 4.0, 5.0, 3.0, 3.0, -2.0],
        ["patch", "quadr", 1, 2, 5, 0.0, 0.0, 0.0, 6.0, 9.0, 6.0, 9.0, 0.0],
        ["patch", "rect", 1, 4, 3, -1.0, -2.0, 7.0, 4.0],
    ],
)
def test_drawn_cells_are_the_fibers_opensees_makes(ax, section_model, section_rig, record):
    drawer = rv.drawRectPatch if record[1] == "rect" else rv.drawQuadPatch
    result = drawer(ax, "b", record)
    (polygon,) = result["patch"]
    corners = [tuple(p) for p in polygon.get_xy()[:4]]
    assert len(result["SubdivIJ"]) == record[3] - 1 and len(result["SubdivJK"]) == record[4] - 1
    fibers = opensees_fibers(section_model, section_rig, {"p": record})
    assert len(fibers) == record[3] * record[4]
    assert same_points(quad_cells(result, corners), [(y, z, abs(a)) for y, z, a in fibers])


def test_rolled_shape_patches_tile_its_area(units, clean_drawing_env):
    commands = rv.getFiberCommands_Wsection(1, 2, "W44X335")
    fig, ax = rv.drawFiberSection(commands, showFig=False)
    areas = [shoelace([(y, z) for z, y in p.get_xy()[:4]]) for p in ax.patches]
    bf, tf, tw, d = 16, 1.77, 1.02, 44
    assert len(areas) == 3 and sum(areas) == pytest.approx(
        2 * bf * tf + (d - 2 * tf) * tw, rel=1e-12
    )


def test_circular_patch_outline_and_subdivisions(ax):
    result = rv.drawCircularPatch(ax, "royalblue", ["patch", "circ", 1, 3, 2, 1, 2, 3, 5, 0, 90])
    assert list(result) == ["patch", "SubdivCirc", "SubdivRad"]
    polygon = result["patch"]
    outline = polygon.get_xy()
    assert len(outline) == 205 and tuple(outline[0]) == (2, 4)  # (z, y) of P(ri, 0)
    assert (polygon.get_zorder(), polygon.get_linewidth()) == (5, 0.5)
    area = abs(shoelace([(y, z) for z, y in outline]))
    span = math.pi / 2
    assert area == pytest.approx(0.5 * 99 * math.sin(span / 99) * (25 - 9), rel=1e-12)
    assert area == pytest.approx(12.5658433571679, rel=1e-12) and area == pytest.approx(
        4 * math.pi, rel=1e-4
    )
    radial = result["SubdivCirc"]
    assert len(radial) == 2 and all(
        (ln.get_color(), ln.get_linewidth(), ln.get_zorder()) == ("white", 0.2, 6) for ln in radial
    )
    for ln, deg in zip(radial, (30, 60)):
        (z0, z1), (y0, y1) = ln.get_data()
        t = math.radians(deg)
        assert (z0, y0, z1, y1) == pytest.approx(
            (2 + 3 * math.sin(t), 1 + 3 * math.cos(t), 2 + 5 * math.sin(t), 1 + 5 * math.cos(t)),
            abs=1e-12,
        )
    (arc,) = result["SubdivRad"]
    z, y = arc.get_data()
    assert len(z) == 101 and (z[0], y[0]) == (z[1], y[1])
    assert [math.hypot(a - 2, b - 1) for a, b in zip(z, y)] == pytest.approx([4.0] * 101, abs=1e-12)

    sector = rv.drawCircularPatch(ax, "b", ["patch", "circ", 1, 3, 2, 1, 2, 0, 5, 0, 90])
    assert tuple(sector["patch"].get_xy()[0]) == (2, 1)
    assert all(tuple(ln.get_xydata()[0]) == (2, 1) for ln in sector["SubdivCirc"])


def test_circular_patch_record_must_hold_eleven_items():
    fake = FakeAxes()
    with pytest.raises(ValueError, match="expected 11, got 10"):
        rv.drawCircularPatch(fake, "b", ["patch", "circ", 1, 3, 2, 1, 2, 3, 5, 0])
    assert fake.calls == []


@pytest.mark.parametrize(
    "record",
    [
        ["patch", "circ", 1, 6, 3, 1.0, 2.0, 3.0, 5.0, 0.0, 90.0],
        ["patch", "circular", 1, 8, 2, 0.0, 0.0, 0.0, 4.0, 0.0, 360.0],
        ["patch", "circ", 1, 5, 2, 0.0, 0.0, 1.0, 3.0, 200.0, 20.0],
    ],
)
def test_circular_cells_hold_one_opensees_fiber_each(ax, section_model, section_rig, record):
    nC, nR, yc, zc, ri, ro, a0, a1 = record[3:]
    result = rv.drawCircularPatch(ax, "b", record)
    radial = [
        math.atan2(ln.get_xdata()[1] - zc, ln.get_ydata()[1] - yc) for ln in result["SubdivCirc"]
    ]
    radii = [
        math.hypot(ln.get_xdata()[0] - zc, ln.get_ydata()[0] - yc) for ln in result["SubdivRad"]
    ]
    lo, hi = sorted((math.radians(a0), math.radians(a1)))
    # Boundaries unwrapped onto [lo, hi]; the radial lines from the drawing, the edges from the
    # record.
    angles = sorted([lo, hi] + [lo + (t - lo) % (2 * math.pi) for t in radial])
    rings = [ri] + radii + [ro]
    fibers = opensees_fibers(section_model, section_rig, {"p": record})
    cells = set()
    for y, z, a in fibers:
        t = lo + (math.atan2(z - zc, y - yc) - lo) % (2 * math.pi)
        r = math.hypot(z - zc, y - yc)
        i = next(k for k in range(nC) if angles[k] < t < angles[k + 1])
        j = next(k for k in range(nR) if rings[k] < r < rings[k + 1])
        cells.add((i, j))
    assert len(fibers) == nC * nR == len(cells)
    assert sum(f[2] for f in fibers) == pytest.approx(0.5 * (hi - lo) * (ro**2 - ri**2), rel=1e-12)


# ---- hostile input ----------------------------------------------------------------------------

HOSTILE_PRELUDE = """
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import RirevaziroVa as rv
from shared_fixtures import refusing
ax = plt.subplots()[1]

Bad = refusing("__eq__", "__lt__", "__gt__", "__float__", "__index__", "__iter__", "__getitem__")

def draw(records, **kw):
    return rv.drawFiberSection(records, showFig=False, **kw)
"""

HOSTILE_CASES = [
    ("draw(None)", "TypeError"),
    ("draw([1])", "TypeError"),
    ("draw({'a': []})", "IndexError"),
    ("draw({'a': ['layer']})", "IndexError"),
    ("draw({'a': ['fiber', 0, 0, 1.0]})", "IndexError"),
    ("draw({'a': ['fiber', 0, 0, 1.0, 'steel']})", "TypeError"),
    ("draw({'a': ['fiber', 0, 0, 1.0, 1.5]})", "TypeError"),
    ("draw({'a': ['fiber', 0, 0, 1.0, 10 ** 400]})", "OverflowError"),
    ("draw({'a': ['patch', 'quad', 1, 1, 1]})", "IndexError"),
    ("draw({'a': ['patch', 'circ', 1, 1, 1]})", "ValueError"),
    ("draw({'a': ['layer', 'straight', 1, 2]})", "ValueError"),
    ("draw({'a': Bad()})", "RuntimeError"),
    ("draw({'a': ['fiber', 0, 0, Bad(), 1]})", "RuntimeError"),
    ("draw({'a': ['layer', 'circ', 1, Bad(), 1.0, 0, 0, 1, 0, 90]})", "RuntimeError"),
    ("draw({'a': ['layer', 'circ', 1, 10 ** 30, 1.0, 0, 0, 1, 0, 90]})", "OverflowError"),
    ("draw({'a': ['layer', 'straight', 1, 2, 1.0, 'a', 0, 1, 1]})", "TypeError"),
    ("draw({}, FigAx=[1])", "IndexError"),
    ("draw({}, FigAx=[1, 2])", "TypeError"),
    ("draw({}, figSizeH='a')", "TypeError"),
    ("draw({'a': ['fiber', 0, 0, 1.0, 1]}, FigAx=[None, None])", "TypeError"),
    ("rv.drawOneFiber(plt, ax, 'b', None)", "TypeError"),
    ("rv.drawOneFiber(plt, None, 'b', ['fiber', 0, 0, 1.0, 1])", "AttributeError"),
    ("rv.drawOneFiber(plt, ax, 'b', ['fiber', 0, 0, float('-inf'), 1])", "ValueError"),
    ("rv.drawStraightLayer(plt, ax, 'b', Bad())", "RuntimeError"),
    (
        "rv.drawStraightLayer(plt, ax, 'b', ['layer', 'straight', 1, 2, 'a', 0, 0, 1, 1])",
        "TypeError",
    ),
    (
        "rv.drawCircLayer(plt, ax, 'nocolour', ['layer', 'circ', 1, 2, 1.0, 0, 0, 1, 0, 90])",
        "ValueError",
    ),
    ("rv.drawQuadPatch(ax, 'b', None)", "TypeError"),
    ("rv.drawRectPatch(ax, 'b', Bad())", "RuntimeError"),
    ("rv.drawQuadrilateralPatch(ax, 'b', None)", "TypeError"),
    ("rv.drawQuadrilateralPatch(ax, 'b', [[0, 0, 1], [0, 1, 1, 0], 2, 2])", "ValueError"),
    ("rv.drawQuadrilateralPatch(ax, 'b', [[0, 0, 1, 1], [0, 1, 1, 0], Bad(), 2])", "RuntimeError"),
    ("rv.drawQuadrilateralPatch(None, 'b', [[0, 0, 1, 1], [0, 1, 1, 0], 2, 2])", "AttributeError"),
    (
        "rv.drawCircularPatch(ax, 'b', ['patch', 'circ', 1, 2, 2, 0, 0, 1, 2, Bad(), 90])",
        "RuntimeError",
    ),
    (
        "rv.drawCircularPatch(ax, 'b', ['patch', 'circ', 1, 10 ** 30, 2, 0, 0, 1, 2, 0, 90])",
        "OverflowError",
    ),
    (
        "rv.drawCircularPatch(ax, 'b', ['patch', 'circ', 1, 2, 2, 0, 0, 1, 2, 0, 10 ** 400])",
        "OverflowError",
    ),
]


def test_hostile_input_raises_its_exception_and_never_crashes(hostile_calls):
    assert hostile_calls(HOSTILE_PRELUDE, HOSTILE_CASES) == []
