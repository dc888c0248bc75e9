"""Quick XY plots and expressions: sampling, namespaces and the plotted curve."""

import datetime

import matplotlib
import matplotlib.pyplot as plt
import numpy as np
import pytest

pytestmark = pytest.mark.usefixtures("clean_drawing_env")


@pytest.fixture
def shows(monkeypatch):
    calls = []
    monkeypatch.setattr(plt, "show", lambda *a, **k: calls.append((a, k)))
    return calls


# ---- quick plots ----------------------------------------------------------------------------


def converter(axis):
    """The axis' unit converter: a getter since matplotlib 3.10, an attribute before."""
    return axis.get_converter() if hasattr(axis, "get_converter") else axis.converter


def test_plotXY_pairs_up_to_the_shorter_list(rv, shows):
    xs, ys = [[0, 1], [0, 2], [5, 6]], [[1, 1], [2, 3]]
    fig, ax, lines = rv.plotXY(xs, ys, "Pairs", "u", "v", returnValues=1)
    fig.canvas.draw()
    assert list(ax.get_lines()) == lines and len(lines) == 2
    assert [line.get_xydata().tolist() for line in lines] == [[[0, 1], [1, 1]], [[0, 2], [2, 3]]]
    assert (ax.get_xlabel(), ax.get_ylabel(), ax.get_title()) == ("u", "v", "Pairs")
    assert ax.xaxis.get_gridlines()[0].get_visible()
    assert shows == [((), {})]


@pytest.mark.parametrize("flag", [0, False, None, ""])
def test_plots_return_nothing_unless_asked(rv, shows, flag):
    assert rv.plotXY([[1]], [[1]], returnValues=flag) is None
    assert rv.plotYoneList([1, 2], "T", "Y", flag) is None
    assert rv.plotXYoneList([1, 2], [1, 2]) is None


@pytest.mark.parametrize(
    "xs",
    [
        ["a", "b", "c"],
        [datetime.date(2026, 1, d) for d in (1, 2, 5)],
        np.array(["2026-01-01", "2026-01-03", "2026-01-04"], dtype="datetime64[D]"),
    ],
    ids=["categories", "dates", "numpy dates"],
)
def test_data_that_are_not_numbers_draw_as_plot_draws_them(rv, shows, xs):
    # Texts and dates take the axes' unit machinery: the line must land where plot puts it.
    fig, ax, line = rv.plotXYoneList(xs, [1.0, 2.0, 3.0], returnValues=True)
    fig.canvas.draw()
    own = plt.figure().add_subplot()
    (expected,) = own.plot(xs, [1.0, 2.0, 3.0])
    own.figure.canvas.draw()
    assert line.get_path().vertices.tolist() == expected.get_path().vertices.tolist()
    assert ax.get_xlim() == own.get_xlim()


def test_plotXY_empty_lists_still_label(rv, shows):
    fig, ax, lines = rv.plotXY([], [], "E", "a", "b", True)
    assert lines == [] and list(ax.get_lines()) == []
    assert (ax.get_xlabel(), ax.get_ylabel(), ax.get_title()) == ("a", "b", "E")


def test_titled_plot_closes_title_and_names_a_fresh_figure(rv, shows, randint_is):
    plt.figure("T")
    randint_is(5)
    fig, ax, _ = rv.plotXYoneList([0, 1], [1, 0], "T", returnValues=True)
    assert plt.get_figlabels() == ["T5"]
    assert fig.get_label() == "T5" and ax.get_title() == "T"
    # The same number again: a new figure, the open "T5" is left alone.
    again, ax2, _ = rv.plotXYoneList([0, 1], [1, 0], "T", returnValues=True)
    assert again is not fig and again.get_label().startswith("T") and again.get_label() != "T5"
    assert len(fig.axes) == 1 and len(fig.axes[0].get_lines()) == 1


def test_untitled_plot_is_numbered_and_closes_nothing(rv, shows):
    other = plt.figure()
    fig, ax, _ = rv.plotXY([[1]], [[1]], returnValues=True)
    assert plt.fignum_exists(other.number) and fig is not other
    assert fig.get_label() == "" and ax.get_title() == ""


def test_plotYoneList_against_steps_ticks_on_two_sides(rv, shows):
    plt.rcParams.update({"xtick.top": True, "ytick.right": True})
    fig, ax, line = rv.plotYoneList([3, 1, 4, 1, 5], "Steps", "Value", True)
    fig.canvas.draw()
    assert line.get_xdata().tolist() == [0, 1, 2, 3, 4] and line.get_ydata().tolist() == [
        3,
        1,
        4,
        1,
        5,
    ]
    assert (ax.get_xlabel(), ax.get_ylabel()) == ("Step", "Value")
    assert (ax.xaxis.get_ticks_position(), ax.yaxis.get_ticks_position()) == ("bottom", "left")
    assert len(shows) == 1
    # plotXY leaves matplotlib's tick positions alone
    _, ax_xy, _ = rv.plotXY([[1]], [[1]], returnValues=True)
    assert (ax_xy.xaxis.get_ticks_position(), ax_xy.yaxis.get_ticks_position()) == (
        "default",
        "default",
    )


def test_two_lines_from_one_plot_call(rv, shows):
    with pytest.raises(ValueError, match="too many values to unpack"):
        rv.plotYoneList([[1, 2], [3, 4], [5, 6]], "Two")
    fig = plt.gcf()
    assert fig.get_label().startswith("Two") and len(fig.axes[0].get_lines()) == 2
    assert shows == []


def test_title_that_is_not_text(rv, shows):
    with pytest.raises(TypeError):
        rv.plotXY([[1]], [[1]], 7)


# ---- expressions ----------------------------------------------------------------------------


@pytest.mark.parametrize(
    "args, expected",
    [
        (("x**2", 3), 9),
        (("x", 0, 1, 3), ([0.0, 0.5, 1.0], [0.0, 0.5, 1.0])),
        (("x", 5, "none", 1), 5),
        (("x", 0, 1, 0), ([], [])),
        (("x", 0, 1, -2), ([], [])),
        (("2*x+1", 1, 2, 2), ([1.0, 2.0], [3.0, 5.0])),
        ((" \t x*2", 3), 6),  # leading blanks and tabs, as eval takes them
        (("x +", 0, 1, 0), ([], [])),  # nothing sampled, nothing evaluated
    ],
)
def test_evalFx(rv, args, expected):
    out = rv.evalFx(*args)
    assert out == expected and type(out) is type(expected)


def test_evalFx_points_are_python_arithmetic(rv):
    xmin, xmax, n = 0.1, 0.7, 7
    xs, _ = rv.evalFx("x", xmin, xmax, n)
    assert xs == [xmin + i * (xmax - xmin) / (n - 1) for i in range(n)]


@pytest.mark.parametrize(
    "args, error",
    [
        (("x", 0, 1, 1), ZeroDivisionError),
        (("x", 0, 1, 2.5), TypeError),
        (("x +", 0, 1, 3), SyntaxError),
        (("np.sin(x)", 0, 1, 3), NameError),
        (("1/x", 0, 1, 3), ZeroDivisionError),
    ],
)
def test_evalFx_errors(rv, args, error):
    with pytest.raises(error):
        rv.evalFx(*args)


@pytest.mark.parametrize("fn", ["evalFx", "plotFx"])
@pytest.mark.parametrize(
    "text, expected",
    [
        ("i", [0, 1, 2]),
        ("len(xCoord)", [1, 2, 3]),
        ("len(yCoord)", [0, 1, 2]),
        ("xmax - xmin", [4, 4, 4]),
        ("round_to_N(x, 1)", [0, 2.0, 4.0]),
    ],
)
def test_expression_sees_its_locals_and_the_module(rv, fn, text, expected):
    assert getattr(rv, fn)(text, 0, 4, 3)[1] == expected


def test_expression_sees_unit_names(units):
    assert units.evalFx("2*inch + x", 1) == 3
    assert units.evalFx("ft", 0, 1, 2)[1] == [12, 12]


@pytest.mark.parametrize("text", ["plt is not None", "random.random() < 2"])
def test_package_names_only_in_plotFx(rv, text):
    assert rv.plotFx(text, 0, 1, 2)[1] == [True, True]
    with pytest.raises(NameError):
        rv.evalFx(text, 0, 1, 2)


def test_assignment_in_an_expression_stays_local(rv):
    assert rv.evalFx("(q := x + 1)", 1) == 2
    assert rv.evalFx("(xmin := 100) + x", 0, 1, 2)[0] == [0.0, 1.0]
    assert "q" not in vars(rv)


def test_plotFx_draws_the_curve(rv, randint_is):
    plt.figure("x**2")
    randint_is(42)
    xs, ys, record = rv.plotFx("x**2", 0, 2, 5)
    fig, ax, line = record["fig"], record["ax"], record["line"]
    fig.canvas.draw()
    assert list(record) == ["xCoord", "yCoord", "fig", "ax", "line"]
    assert record["xCoord"] is xs and record["yCoord"] is ys and ys == [0.0, 0.25, 1.0, 2.25, 4.0]
    assert plt.get_figlabels() == ["x**242"]
    assert tuple(fig.get_size_inches()) == (4, 3) and fig.dpi == 200
    assert (ax.get_title(), ax.title.get_fontsize()) == ("x**2", 8)
    assert (ax.get_xlabel(), ax.get_ylabel(), ax.xaxis.label.get_fontsize()) == ("x", "f(x)", 8)
    assert all(t.get_fontsize() == 6 for t in ax.get_xticklabels() + ax.get_yticklabels())
    assert (
        list(ax.get_lines()) == [line] and line.get_linewidth() == 2 and line.get_linestyle() == "-"
    )
    assert matplotlib.colors.to_hex(line.get_color()) == "#0000ff" and line.get_marker() == "None"
    assert line.get_xydata().tolist() == [list(p) for p in zip(xs, ys)]


def test_plotFx_never_lands_in_an_open_figure(rv, randint_is):
    randint_is(42)
    first = rv.plotFx("x", 0, 1, 2)[2]["fig"]
    second = rv.plotFx("x", 0, 1, 2)[2]["fig"]
    assert second is not first and len(first.axes[0].get_lines()) == 1


def test_plotFx_with_no_points_draws_an_empty_curve(rv):
    xs, ys, record = rv.plotFx("x", 0, 1, 0)
    assert xs == [] and ys == [] and record["line"].get_xydata().size == 0
    assert plt.get_fignums() == [record["fig"].number]


class FloatRaises:
    def __float__(self):
        raise ArithmeticError("the caller's own")


@pytest.mark.parametrize(
    "values",
    [
        ["a", "b", "c"],
        [datetime.date(2026, 1, d) for d in (1, 2, 5)],
        [10**400] * 3,
        [[1.0, 2.0]] * 3,
        [FloatRaises()] * 3,
        [1.0, "b", 3.0],
    ],
    ids=["texts", "dates", "ints past a float", "pairs", "__float__ raises", "mixed"],
)
def test_plotFx_on_values_gives_what_plot_gives(rv, monkeypatch, values):
    # The values come from the expression; plot's own answer is the one to give, and the figure
    # renders.
    monkeypatch.setattr(rv, "sampled_values", values, raising=False)
    xs = [0.0, 0.5, 1.0]
    own = plt.figure().add_subplot()
    try:
        (expected,) = own.plot(xs, values, "b", linewidth=2)
    except Exception as e:
        expected = e
    own.figure.canvas.draw()
    try:
        got = rv.plotFx("sampled_values[i]", 0, 1, 3)[2]["line"]
    except Exception as e:
        got = e
    plt.figure(plt.get_fignums()[-1]).canvas.draw()
    if isinstance(expected, Exception):
        assert (type(got), str(got)) == (type(expected), str(expected))
    else:
        assert got.get_path().vertices.tolist() == expected.get_path().vertices.tolist()
        assert type(converter(got.axes.yaxis)) is type(converter(own.yaxis))
        assert got.axes.get_ylim() == own.get_ylim()


@pytest.mark.parametrize("args", [("undefined_name", 0, 1, 3), ("x", 0, 1, 1)])
def test_plotFx_failure_makes_no_figure(rv, args):
    plt.figure(args[0])
    with pytest.raises((NameError, ZeroDivisionError)):
        rv.plotFx(*args)
    assert plt.get_figlabels() == [args[0]]
