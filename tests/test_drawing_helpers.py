"""Drawing options, figure bucket, axes helpers, 3-D vectors, figure makers and axes formatting."""

import itertools
import math

import matplotlib
import matplotlib.pyplot as plt
import numpy as np
import pytest
from scipy.spatial.transform import Rotation

pytestmark = pytest.mark.usefixtures("clean_drawing_env")


OPTION_DEFAULTS = {
    "TitleAppend": "",
    "Title": "",
    "linecolor": "blue",
    "drawUndeformed": True,
    "FigAx": [],
    "lineLabel": "",
    "linewidth": 1,
    "undeformedLineWidth": 0.5,
    "setAspectRatio": True,
    "figSizeH": 5,
    "figSizeV": 4,
    "DPI": 200,
    "TitleFontSize": 8,
    "SupTitleFontSize": 8,
    "AxisLabelFontSize": 6,
    "tickFontSize": 4,
    "showFig": True,
    "ampFactor": 1,
    "ElementDataArray": {},
    "NodeDataArray": [],
    "VerticalAxis": "Y",
    "annotate": False,
    "annotateValue": False,
    "showAxes": True,
    "showMinMax": True,
    "SupTitle": "",
    "SupTitleY": 1,
    "linestyle": "solid",
    "nRowSubplot": 1,
    "nColSubplot": 1,
    "iSubplot": 1,
    "ElementClassMap": {},
    "NodeClassMap": {},
    "DrawNodes": False,
    "NodeTagFontSize": 4,
    "ElementTagFontSize": 4,
    "SectionLabelFontSize": 3,
    "ViewAngle": [30, 30],
    "OpenSeesPyPath": "",
    "showLocalxaxis": False,
    "showLocalyaxis": False,
    "showLocalzaxis": False,
    "localAxisLength": 30,
    "AnnotateSwitch": False,
}
BUCKET = dict(FigName="Bucket", facecolor="w", edgecolor="k")


# ---- drawing options and figure bucket ------------------------------------------------------


def test_option_defaults_keys_values_and_kinds(rv):
    defaults = rv.getKWargsDefaultsModelView()
    assert list(defaults) == list(OPTION_DEFAULTS)
    for key, expected in OPTION_DEFAULTS.items():
        assert type(defaults[key]) is type(expected), key
        assert defaults[key] == expected, key


def test_option_defaults_are_new_on_every_call(rv):
    first, second = rv.getKWargsDefaultsModelView(), rv.getKWargsDefaultsModelView()
    assert first is not second
    for key in (
        "FigAx",
        "NodeDataArray",
        "ViewAngle",
        "ElementDataArray",
        "ElementClassMap",
        "NodeClassMap",
    ):
        assert first[key] is not second[key]
    first["FigAx"].append(1)
    first["ViewAngle"][0] = 90
    assert second["FigAx"] == [] and second["ViewAngle"] == [30, 30]
    with pytest.raises(TypeError):
        rv.getKWargsDefaultsModelView(1)


@pytest.mark.parametrize("given", ["", None, False, 0, []])
def test_setKWarg_caller_value_wins_whatever_it_is(rv, given):
    assert rv.setKWarg("Title", {"Title": given}, {"Title": "default"}) is given


def test_setKWarg_default_then_keyerror(rv):
    defaults = rv.getKWargsDefaultsModelView()
    assert rv.setKWarg("linecolor", {"other": 1}, defaults) == "blue"
    assert rv.setKWarg(name="DPI", KWargsList={}, defaults=defaults) == 200
    with pytest.raises(KeyError, match="Missing"):
        rv.setKWarg("Missing", {}, defaults)


@pytest.mark.parametrize(
    "grid, count",
    [((1, 1, 1), None), ((1, 2, 1), 2), ((2, 3, 1), 6), ((2, 1, 5), 2), ((0, 3, 1), 0)],
)
def test_createFigBucket_one_axes_or_row_major_grid(rv, grid, count):
    rows, cols, i = grid
    fig, axes = rv.createFigBucket(**BUCKET, nRowSubplot=rows, nColSubplot=cols, iSubplot=i)
    if count is None:
        assert isinstance(axes, matplotlib.axes.Axes) and fig.axes == [axes]
        return
    assert isinstance(axes, list) and len(axes) == count and fig.axes == axes
    for n, ax in enumerate(axes, start=1):
        assert ax.get_subplotspec().num1 == n - 1  # subplots 1..rows*cols, iSubplot ignored
    if count == 6:
        spec = axes[3].get_subplotspec()
        assert (spec.rowspan.start, spec.colspan.start) == (1, 0)


def test_createFigBucket_figure_from_options(rv, randint_is):
    randint_is(7)
    fig, ax = rv.createFigBucket(**BUCKET, figSizeH=3, figSizeV=2, DPI=50)
    fig.canvas.draw()
    assert fig.get_label() == "Bucket7"
    assert tuple(fig.get_size_inches()) == (3, 2) and fig.dpi == 50
    assert matplotlib.colors.to_hex(fig.get_facecolor()) == "#ffffff"
    assert matplotlib.colors.to_hex(fig.get_edgecolor()) == "#000000"


@pytest.mark.parametrize("missing", ["FigName", "facecolor", "edgecolor"])
def test_createFigBucket_missing_option_leaves_no_figure(rv, missing):
    options = {k: v for k, v in BUCKET.items() if k != missing}
    with pytest.raises(KeyError, match=missing):
        rv.createFigBucket(**options)
    assert plt.get_fignums() == []


def test_createFigBucket_first_missing_option_named(rv):
    with pytest.raises(KeyError, match="FigName"):
        rv.createFigBucket()
    with pytest.raises(KeyError, match="facecolor"):
        rv.createFigBucket(FigName="F")


def test_createFigBucket_never_reuses_an_open_figure(rv, randint_is):
    randint_is(7)
    old, _ = rv.createFigBucket(**BUCKET)
    new, _ = rv.createFigBucket(**BUCKET)
    assert (
        new is not old
        and new.get_label() not in ("Bucket7", "")
        and new.get_label().startswith("Bucket")
    )
    assert len(old.axes) == 1


def test_createFigBucket_uses_the_module_defaults_at_call_time(rv, monkeypatch):
    patched = rv.getKWargsDefaultsModelView()
    patched["figSizeH"] = 2
    monkeypatch.setattr(rv, "getKWargsDefaultsModelView", lambda: patched)
    fig, _ = rv.createFigBucket(**BUCKET)
    assert fig.get_size_inches()[0] == 2


def test_createFigBucket_name_must_be_text(rv):
    with pytest.raises(TypeError):
        rv.createFigBucket(FigName=3, facecolor="w", edgecolor="k")


@pytest.mark.parametrize("name", ["Bucket\udc80", "Bücket", "a\0b"])
def test_createFigBucket_any_text_makes_a_name(rv, randint_is, name):
    randint_is(7)
    fig, _ = rv.createFigBucket(FigName=name, facecolor="w", edgecolor="k")
    assert fig.get_label() == name + "7"


# ---- axes helpers ---------------------------------------------------------------------------


@pytest.fixture
def ax3d():
    return plt.figure().add_subplot(projection="3d")


@pytest.mark.parametrize(
    "limits, expected",
    [
        (((0, 10), (0, 2), (-1, 1)), ([0, 10], [-4, 6], [-5, 5])),
        (((-2, 2), (-2, 2), (-2, 2)), ([-2, 2], [-2, 2], [-2, 2])),
        (((0, 1), (5, 9), (-1, 3)), ([-1.5, 2.5], [5, 9], [-1, 3])),
    ],
)
def test_set_aspect_equal_3d_keeps_centres_widest_span(rv, ax3d, limits, expected):
    ax3d.set_xlim3d(limits[0]), ax3d.set_ylim3d(limits[1]), ax3d.set_zlim3d(limits[2])
    rv.set_aspect_equal_3d(ax3d)
    got = (ax3d.get_xlim3d(), ax3d.get_ylim3d(), ax3d.get_zlim3d())
    assert tuple(list(g) for g in got) == expected


def test_set_aspect_equal_3d_on_2d_axes(rv):
    with pytest.raises(AttributeError):
        rv.set_aspect_equal_3d(plt.figure().add_subplot())


def hidden(ax, axis):
    """True when every tick of the axis lost its label (shrunk, invisible) and its tick line."""
    ticks = getattr(ax, f"{axis}axis").get_major_ticks()
    # matplotlib clamps the size 0 it is given to its smallest size, 1
    labels_hidden = [not t.label1.get_visible() and t.label1.get_fontsize() == 1 for t in ticks]
    lines_hidden = [not t.tick1line.get_visible() for t in ticks]
    assert ticks and len(set(labels_hidden + lines_hidden)) == 1
    return labels_hidden[0]


@pytest.mark.parametrize(
    "arg, expected",
    [
        ("x", (True, False)),
        ("X", (True, False)),
        ("y", (False, True)),
        ("Y", (False, True)),
        ("z", (False, True)),
        ("xy", (False, True)),
        ([], (False, False)),
        (["x", "x"], (True, False)),
        ([None, "x"], (True, True)),
    ],
)
def test_removeAxisLabels_selects_x_only_for_x(rv, arg, expected):
    ax = plt.figure().add_subplot()
    rv.removeAxisLabels(ax, arg)
    assert (hidden(ax, "x"), hidden(ax, "y")) == expected


def test_removeAxisLabels_reads_every_entry_before_hiding_any(rv):
    def entries():
        yield "x"
        raise LookupError("the caller's own")

    ax = plt.figure().add_subplot()
    with pytest.raises(LookupError, match="the caller's own"):
        rv.removeAxisLabels(ax, entries())
    assert (hidden(ax, "x"), hidden(ax, "y")) == (False, False)
    # Named a million times, each axis is hidden once: the call is as quick as for ["x", "y"].
    rv.removeAxisLabels(ax, itertools.chain(itertools.repeat("x", 10**6), ["y"]))
    assert (hidden(ax, "x"), hidden(ax, "y")) == (True, True)


def test_removeAxisLabels_default_list_shared_and_unchanged(rv):
    default = rv.removeAxisLabels.__defaults__[0]
    ax = plt.figure().add_subplot()
    rv.removeAxisLabels(ax)
    assert (hidden(ax, "x"), hidden(ax, "y")) == (True, True)
    rv.removeAxisLabels(plt.figure().add_subplot(), "x")
    assert rv.removeAxisLabels.__defaults__[0] is default and default == ["x", "y"]


def test_clearPlotExtras_leaves_nothing_visible(rv):
    fig, ax = plt.subplots()
    ax.plot([0, 1], [0, 1])
    rv.clearPlotExtras(ax)
    fig.canvas.draw()
    assert not any(s.get_visible() for s in ax.spines.values())
    assert hidden(ax, "x") and hidden(ax, "y")


def test_removePlotBorder_only_spines(rv):
    ax = plt.figure().add_subplot()
    rv.removePlotBorder(ax)
    assert not any(s.get_visible() for s in ax.spines.values())
    assert not hidden(ax, "x")


@pytest.mark.parametrize(
    "name, get, set_",
    [("reverseXaxis", "get_xlim", "set_xlim"), ("reverseYaxis", "get_ylim", "set_ylim")],
)
def test_reverse_axis_twice_restores(rv, name, get, set_):
    ax = plt.figure().add_subplot()
    getattr(ax, set_)(0, 5)
    getattr(rv, name)(ax)
    assert getattr(ax, get)() == (5, 0)
    getattr(rv, name)(ax)
    assert getattr(ax, get)() == (0, 5)


def test_setDarkBackground(rv):
    rv.setDarkBackground()
    assert plt.rcParams["axes.facecolor"] == "black"


# ---- 3-D vectors ----------------------------------------------------------------------------


@pytest.mark.parametrize("fn", ["transformAxes3D", "transformAxes3DTitles"])
@pytest.mark.parametrize(
    "vector, axis, expected",
    [
        ([1, 2, 3], "Y", [3, 1, 2]),
        ([1, 2, 3], "X", [2, 3, 1]),
        ([1, 2, 3], "y", [2, 3, 1]),
        ([1, 2, 3], "z", [2, 3, 1]),
        ([1, 2, 3], None, [2, 3, 1]),
        (["X", "Y", "Z"], "Y", ["Z", "X", "Y"]),
        ((1, 2, 3), "Y", [3, 1, 2]),
        (np.array([1, 2, 3]), "X", [2, 3, 1]),
        ([1, 2, 3, 4], "Y", [3, 1, 2]),
    ],
)
def test_reorderings(rv, fn, vector, axis, expected):
    out = getattr(rv, fn)(vector, axis)
    assert type(out) is list and out == expected


@pytest.mark.parametrize("vector", [[1, 2, 3], (1, 2, 3), np.array([1, 2, 3]), [1, 2, 3, 4], [1]])
def test_reorder_Z_returns_the_input_itself(rv, vector):
    assert rv.transformAxes3D(vector, "Z") is vector


def test_reorder_short_vector(rv):
    with pytest.raises(IndexError):
        rv.transformAxes3D([1, 2], "Y")


def test_rotation_matches_fixed_axes_x_then_y_then_z(rv):
    rng = np.random.default_rng(3)
    for _ in range(20):
        v = rng.normal(size=3)
        angles = rng.uniform(-180, 180, size=3)
        expected = Rotation.from_euler("xyz", angles, degrees=True).apply(v)
        np.testing.assert_allclose(rv.rotateVector3D(list(v), *angles), expected, atol=1e-12)
        np.testing.assert_allclose(
            rv.rotateVector3D(v, *np.radians(angles), units="rad"), expected, atol=1e-12
        )


@pytest.mark.parametrize(
    "vector, angles, units, expected",
    [
        ([1, 0, 0], (0, 0, 90), "deg", [0, 1, 0]),
        ([0, 0, 1], (90, 0, 0), "degree", [0, -1, 0]),
        ([1, 0, 0], (90, 90, 0), "Degree", [0, 0, -1]),
        ([1, 0, 0], (0, 0, 90), "DEG", [math.cos(90), math.sin(90), 0]),
        ([1, 0, 0], (0, 0, 90), "degrees", [math.cos(90), math.sin(90), 0]),
    ],
)
def test_rotation_units(rv, vector, angles, units, expected):
    np.testing.assert_allclose(rv.rotateVector3D(vector, *angles, units), expected, atol=1e-15)


def test_rotation_by_zero_gives_a_float_array(rv):
    out = rv.rotateVector3D([1, 2, 3], 0, 0, 0)
    assert (
        isinstance(out, np.ndarray) and out.dtype == np.float64 and out.tolist() == [1.0, 2.0, 3.0]
    )


@pytest.mark.parametrize(
    "args, error", [(([1, 0], 0, 0, 0), ValueError), (([1, 0, 0], "a", 0, 0), TypeError)]
)
def test_rotation_bad_input(rv, args, error):
    with pytest.raises(error):
        rv.rotateVector3D(*args)


@pytest.mark.parametrize(
    "kind",
    [tuple, np.array, iter, lambda v: (x for x in v), lambda v: np.array(v, dtype=np.float32)],
    ids=["tuple", "array", "iterator", "generator", "float32 array"],
)
def test_rotation_takes_any_iterable_of_three_numbers_as_its_list(rv, kind):
    # A generator made "unsupported operand type(s) for *: 'float' and 'generator'".
    vector = [1, 2, 3]
    out = rv.rotateVector3D(kind(vector), 10, 20, 30)
    np.testing.assert_array_equal(out, rv.rotateVector3D(vector, 10, 20, 30))


@pytest.mark.parametrize(
    "vector", [[1, 0], [1, 0, 0, 0], [], [[1, 0, 0]], itertools.repeat(1.0)], ids=repr
)
def test_rotation_refuses_another_count_than_three(rv, vector):
    with pytest.raises(ValueError, match="^xyzVector must hold 3 numbers$"):
        rv.rotateVector3D(vector, 0, 0, 90)


def test_rotation_reads_no_further_than_a_fourth_item(rv):
    given = []

    def endless():
        for k in itertools.count():
            given.append(k)
            yield 1.0

    with pytest.raises(ValueError, match="^xyzVector must hold 3 numbers$"):
        rv.rotateVector3D(endless(), 0, 0, 90)
    assert given == [0, 1, 2, 3]


# ---- figure makers and formatting -----------------------------------------------------------


def test_makeFigAx_replaces_its_named_figure_and_sets_font(rv):
    first, _ = rv.makeFigAx("F")
    second, ax = rv.makeFigAx("F")
    assert plt.get_figlabels() == ["F"] and second is not first and second.axes == [ax]
    assert plt.rcParams["font.size"] == 3


@pytest.mark.parametrize(
    "size, inches", [((6, 5), (6, 5)), (("none", 5), None), ((6, "none"), None)]
)
def test_makeFigAx_sizes(rv, size, inches):
    fig, _ = rv.makeFigAx("F", *size)
    default = tuple(matplotlib.rcParamsDefault["figure.figsize"])
    assert tuple(fig.get_size_inches()) == (inches or default)


def test_makeFigAxSized_defaults_leave_font_alone(rv):
    fig, ax = rv.makeFigAxSized("G")
    assert fig.get_label() == "G" and fig.axes == [ax]
    assert tuple(fig.get_size_inches()) == (4, 4) and fig.dpi == 200
    assert fig.get_facecolor() == (1, 1, 1, 1) and fig.get_edgecolor() == (0, 0, 0, 1)
    assert plt.rcParams["font.size"] == 10


@pytest.fixture
def labelled_ax():
    fig, ax = plt.subplots()
    ax.plot([0, 1], [0, 1], label="one")
    return ax


@pytest.mark.parametrize(
    "labels, loc, legend_size, other, expected",
    [
        (False, "best", 0, 9, None),
        (True, "none", 0, 9, None),
        (True, "best", 0, 9, 9),
        (True, "best", 0.0, 9, 9),
        (True, "upper left", 7, 9, 7),
    ],
)
def test_formatAx_legend(rv, labels, loc, legend_size, other, expected):
    fig, ax = plt.subplots()
    ax.plot([0, 1], [0, 1], label="one" if labels else None)
    rv.formatAx(
        ax,
        "T",
        "x",
        "y",
        otherFontSize=other,
        legendLocation=loc,
        legendFontSize=legend_size,
        ncol=2,
    )
    fig.canvas.draw()
    legend = ax.get_legend()
    if expected is None:
        assert legend is None
    else:
        assert legend.get_texts()[0].get_fontsize() == expected and legend._ncols == 2


def test_formatAx_texts_grid_ticks_face(rv, labelled_ax):
    ax = labelled_ax
    ax.tick_params(top=True, right=True)
    rv.formatAx(ax, "Title", "X", "Y", titleFontSize=11, otherFontSize=7, backgroundColor="yellow")
    ax.figure.canvas.draw()
    assert plt.rcParams["font.size"] == 3
    assert (ax.get_title(), ax.title.get_fontsize()) == ("Title", 11)
    assert (ax.xaxis.label.get_text(), ax.xaxis.label.get_fontsize()) == ("X", 7)
    assert (ax.yaxis.label.get_text(), ax.yaxis.label.get_fontsize()) == ("Y", 7)
    assert all(t.get_fontsize() == 7 for t in ax.get_xticklabels() + ax.get_yticklabels())
    grid = ax.xaxis.get_gridlines()[0]
    assert grid.get_visible() and grid.get_linewidth() == 0.25 and grid.get_color() == "grey"
    assert (ax.xaxis.get_ticks_position(), ax.yaxis.get_ticks_position()) == ("bottom", "left")
    assert matplotlib.colors.to_hex(ax.get_facecolor()) == "#ffff00"


def test_formatAx_empty_background_leaves_face(rv, labelled_ax):
    labelled_ax.set_facecolor("red")
    rv.formatAx(labelled_ax, "T", "x", "y")
    assert matplotlib.colors.to_hex(labelled_ax.get_facecolor()) == "#ff0000"


@pytest.mark.parametrize(
    "loc, has_legend", [("best", True), ("upper right", True), ("none", False)]
)
def test_formatAx3D_legend(rv, ax3d, loc, has_legend):
    ax3d.plot([0, 1], [0, 1], [0, 1], label="one")
    rv.formatAx3D(ax3d, "T", "x", "y", "z", otherFontSize=5, legendLocation=loc)
    ax3d.figure.canvas.draw()
    legend = ax3d.get_legend()
    assert (legend is not None) == has_legend
    if has_legend:  # the location as given, at the size of the other texts, one column
        assert legend._loc == matplotlib.legend.Legend.codes[loc] and legend._ncols == 1
        assert legend.get_texts()[0].get_fontsize() == 5
    assert ax3d.get_zlabel() == "z" and ax3d.zaxis.label.get_fontsize() == 5
    assert all(t.get_fontsize() == 5 for t in ax3d.get_zticklabels())


def test_formatAx3D_on_2d_axes_fails_at_z_label(rv, labelled_ax):
    with pytest.raises(AttributeError):
        rv.formatAx3D(labelled_ax, "T", "x", "y", "z")
    assert (labelled_ax.get_title(), labelled_ax.get_xlabel(), labelled_ax.get_ylabel()) == (
        "T",
        "x",
        "y",
    )
    assert labelled_ax.get_legend() is not None and plt.rcParams["font.size"] == 3


def test_createFigBucket_all_hundred_names_open(rv):
    plt.rcParams["figure.max_open_warning"] = 0
    for n in range(1, 102):
        plt.figure(f"Full{n}")
    fig, _ = rv.createFigBucket(FigName="Full", facecolor="w", edgecolor="k")
    assert fig.get_label() == "Full102" and len(plt.get_fignums()) == 102


def test_recursion_through_a_replaced_sibling_is_an_error_not_a_crash(rv, run_python):
    # A fresh interpreter, so the first error the module ever releases is at the recursion limit.
    import os

    code = (
        "import sys, RirevaziroVa as rv\nsys.setrecursionlimit(3000)\n"
        "rv.getKWargsDefaultsModelView = lambda: rv.createFigBucket(FigName='a', facecolor='w', "
        "edgecolor='k')\ntry:\n"
        "    rv.createFigBucket(FigName='a', facecolor='w', edgecolor='k')\n"
        "except RecursionError:\n    print('RecursionError')\n"
    )
    env = dict(os.environ, PYTHONPATH=os.path.dirname(rv.__file__))
    done = run_python(code, env=env)
    assert (done.returncode, done.stdout) == (0, "RecursionError\n"), done.stderr[-500:]
