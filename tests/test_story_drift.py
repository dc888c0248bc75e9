"""The story-drift profile DrawStoryDrift: steps out from a zero line to each story's drift, on the
real OpenSees (three floors, drifts 1 and 2) and, for floor-key orders and failures, through the
fake OpenSees. Drawings are read through matplotlib's artists."""

import matplotlib.pyplot as plt
import openseespy.opensees as ops
import pytest
from matplotlib.colors import same_color

pytestmark = pytest.mark.usefixtures("clean_drawing_env")


def floors(*rows):
    """{key: {"FirstNodeTag": node, "FloorYcoord": y}} from (key, node, y) rows."""
    return {key: {"FirstNodeTag": node, "FloorYcoord": y} for key, node, y in rows}


THREE_FLOORS = floors((0, 1, 0.0), (1, 2, 120.0), (2, 3, 240.0))


def lines(ax):
    return [[tuple(p) for p in line.get_xydata().tolist()] for line in ax.lines]


def annotations(ax):
    return [(t.get_text(), tuple(t.xy)) for t in ax.texts]


def test_three_floors_profile(rv, three_floors_with_drifts, shows, randint_is):
    randint_is(5)
    assert rv.DrawStoryDrift(THREE_FLOORS, tickFontSize=9) is None
    fig = plt.gcf()
    ax = fig.axes[0]
    assert fig.get_label() == "Story Drift_5" and ax.get_title() == "Story Drift "
    profile = [(0, 0), (1, 0), (1, 120), (0, 120), (0, 120), (2, 120), (2, 240), (0, 240)]
    # One line per story, each repeating the stories below, then the whole profile, then the zero
    # line.
    assert lines(ax) == [profile[:4], profile, profile, [(0, 240), (0, 0)]]
    for line in ax.lines[:3]:
        assert (
            same_color(line.get_color(), "blue")
            and line.get_linewidth() == 0.5
            and line.get_linestyle() == "-"
        )
    zero = ax.lines[3]
    assert same_color(zero.get_color(), "k") and zero.get_linewidth() == 0.625
    fig.canvas.draw()
    assert ax.get_xlabel() == "Story Drift (LengthUnit)" and ax.xaxis.label.get_fontsize() == 6
    assert {t.get_fontsize() for t in ax.get_xticklabels()} == {4}
    assert not any(t.get_visible() for t in ax.get_yticklabels()) and not any(
        t.get_visible() for t in ax.get_yticklines()
    )
    assert not any(s.get_visible() for s in ax.spines.values())
    grid = [g for g in ax.get_xgridlines() if g.get_visible()]
    assert grid and {(g.get_linewidth(), g.get_linestyle()) for g in grid} == {(0.1, "--")}
    assert not any(g.get_visible() for g in ax.get_ygridlines())
    assert len(annotations(ax)) == 0 and shows.count == 0


def test_story_numbers_and_drift_values(rv, three_floors_with_drifts):
    rv.DrawStoryDrift(THREE_FLOORS, annotate=True, annotateValue=True)
    ax = plt.gcf().axes[0]
    assert annotations(ax) == [
        ("1", (0, 60)),
        ("1.0", (1.0, 60)),
        ("2", (0, 180)),
        ("2.0", (2.0, 180)),
    ]
    for t in ax.texts:
        assert t.get_horizontalalignment() == "right" and t.get_verticalalignment() == "center"
        assert same_color(t.get_color(), "navy") and t.get_fontsize() == 4 and t.get_zorder() == 3
    plt.close("all")
    rv.DrawStoryDrift(THREE_FLOORS, annotate=True)
    assert annotations(plt.gcf().axes[0]) == [("1", (0, 60)), ("2", (0, 180))]


def test_negative_drifts_step_left(rv, three_floors_with_drifts):
    import openseespy.opensees as ops

    for tag, u in {1: 0.0, 2: -1.0, 3: -3.0}.items():
        ops.setNodeDisp(tag, 1, u, "-commit")
    rv.DrawStoryDrift(THREE_FLOORS, annotateValue=True, linestyle="--", linecolor="r", linewidth=2)
    ax = plt.gcf().axes[0]
    assert lines(ax)[2] == [
        (0, 0),
        (-1, 0),
        (-1, 120),
        (0, 120),
        (0, 120),
        (-2, 120),
        (-2, 240),
        (0, 240),
    ]
    assert annotations(ax) == [("-1.0", (-1.0, 60)), ("-2.0", (-2.0, 180))]
    # Only the whole profile and the zero line take the caller's style.
    assert [line.get_linestyle() for line in ax.lines] == ["-", "-", "--", "--"]
    assert [line.get_linewidth() for line in ax.lines] == [2, 2, 2, 2.5]
    assert all(same_color(line.get_color(), "r") for line in ax.lines[:3])


def test_zero_line_reaches_ground_and_one_floor_has_no_story(rv, three_floors_with_drifts):
    rv.DrawStoryDrift(floors((0, 2, 300.0), (1, 3, 420.0)))
    assert lines(plt.gcf().axes[0]) == [[(0, 300), (2, 300), (2, 420), (0, 420)]] * 2 + [
        [(0, 420), (0, 0)]
    ]
    rv.DrawStoryDrift(floors((5, 2, 120.0)), annotate=True)
    ax = plt.gcf().axes[0]
    assert lines(ax) == [[], [(0, 120), (0, 0)]] and len(ax.texts) == 0


def test_given_axes_and_titles(rv, three_floors_with_drifts, shows):
    fig, ax = plt.subplots()
    rv.DrawStoryDrift(
        THREE_FLOORS,
        FigAx=[fig, ax],
        Title="Drift",
        TitleAppend="(in)",
        SupTitle="Run 1",
        SupTitleY=0.95,
        SupTitleFontSize=7,
        showFig=True,
    )
    assert plt.get_fignums() == [fig.number] and shows.count == 0
    assert ax.get_title() == "Drift (in)" and len(ax.lines) == 4
    assert (
        fig._suptitle.get_text() == "Run 1"
        and fig._suptitle.get_position()[1] == 0.95
        and fig._suptitle.get_fontsize() == 7
    )


def fake_floors(fake_opensees, keys, disps=(0.0, 1.0, 3.0), ys=(0.0, 120.0, 240.0)):
    """Floors under `keys`, bottom up, on fake nodes 1, 2, ... with these displacements."""
    for n, u in enumerate(disps, 1):
        fake_opensees.node(n, 0.0, ys[n - 1], disp=[u, 0.0, 0.0])
    return floors(*[(k, n, ys[n - 1]) for n, k in enumerate(keys, 1)])


S3_PROFILE = [(0, 0), (1, 0), (1, 120), (0, 120), (0, 120), (2, 120), (2, 240), (0, 240)]


@pytest.mark.parametrize(
    "keys",
    [
        ["1", "2", "10"],  # numbered texts go by number, not as texts (which would give 1, 10, 2)
        ["2", "10", "Roof"],  # names after the numbers
        ["-1", "1e1", "Roof"],  # anything float() reads
        ["1", "1.0", "a"],  # equal numbers by their text
        ["0.5", "inf", "nan"],  # non-finite readings are names
        [1, 2, 10],  # numbers as they compare
        [0.5, 2, 10],
    ],
)
def test_floor_order(rv, fake_opensees, keys):
    table = fake_floors(fake_opensees, keys)
    shuffled = {k: table[k] for k in reversed(list(table))}
    rv.DrawStoryDrift(shuffled, OpenSeesPyPath=fake_opensees.path, annotate=True)
    ax = plt.gcf().axes[0]
    assert lines(ax)[-2] == S3_PROFILE and lines(ax)[-1] == [(0, 240), (0, 0)]
    assert [(t.get_text(), t.xy[1]) for t in ax.texts] == [("1", 60.0), ("2", 180.0)]


@pytest.mark.parametrize(
    "table, error, message",
    [
        (
            {
                0: {"FirstNodeTag": 1, "FloorYcoord": 0.0},
                "1": {"FirstNodeTag": 2, "FloorYcoord": 120.0},
            },
            TypeError,
            "'<' not supported",
        ),
        ({}, ValueError, "FloorProfileData holds no floor"),
        (
            {0: {"FirstNodeTag": 1, "FloorYcoord": 0.0}, 1: {"FirstNodeTag": 2}},
            KeyError,
            "FloorYcoord",
        ),
        (
            {0: {"FloorYcoord": 0.0}, 1: {"FirstNodeTag": 2, "FloorYcoord": 120.0}},
            KeyError,
            "FirstNodeTag",
        ),
        (
            {
                0: {"FirstNodeTag": 1, "FloorYcoord": 0.0},
                1: {"FirstNodeTag": 99, "FloorYcoord": 120.0},
            },
            ValueError,
            "^DrawStoryDrift: floor 1 names node 99 as its "
            "FirstNodeTag, and the OpenSees model has no node 99",
        ),
        (5, TypeError, "not iterable"),
    ],
)
def test_bad_floor_tables_raise_before_the_figure(rv, fake_opensees, table, error, message):
    fake_floors(fake_opensees, [0, 1, 2])
    with pytest.raises(error, match=message):
        rv.DrawStoryDrift(table, OpenSeesPyPath=fake_opensees.path)
    assert plt.get_fignums() == []
    assert fake_opensees.calls("nodeDisp") == []


@pytest.mark.parametrize(
    "diverged", [[0], [2], [3], [0, 1, 2, 3]], ids=["first", "middle", "last", "all"]
)
def test_a_diverged_floor_draws_nothing_and_its_drifts_read_nan(rv, fake_opensees, diverged):
    # Four floors displaced 0, 1, 3, 6 (drifts 1, 2, 3); NaN at the diverged floors' nodes.
    disps = [float("nan") if k in diverged else u for k, u in enumerate([0.0, 1.0, 3.0, 6.0])]
    table = fake_floors(fake_opensees, [0, 1, 2, 3], disps=disps, ys=(0.0, 100.0, 200.0, 300.0))
    rv.DrawStoryDrift(table, OpenSeesPyPath=fake_opensees.path, annotateValue=True)
    ax = plt.gcf().axes[0]
    drifts = [disps[k + 1] - disps[k] for k in range(3)]
    # A NaN drift's value stands on the zero line; the others at their drift.
    assert annotations(ax) == [
        ("nan", (0, 50.0 + 100 * k)) if d != d else (str(d), (d, 50.0 + 100 * k))
        for k, d in enumerate(drifts)
    ]
    # The whole profile keeps the finite steps.
    steps = [tuple(p) for p in ax.lines[-2].get_xydata().tolist()]
    assert [
        (d, 100.0 * k) in steps and (d, 100.0 * (k + 1)) in steps for k, d in enumerate(drifts)
    ] == [d == d for d in drifts]
    plt.gcf().canvas.draw()


def test_top_elevation_is_read_before_any_displacement(rv, fake_opensees):
    table = fake_floors(fake_opensees, [0, 1, 2])
    del table[2]["FloorYcoord"]
    with pytest.raises(KeyError, match="FloorYcoord"):
        rv.DrawStoryDrift(table, OpenSeesPyPath=fake_opensees.path)
    assert fake_opensees.calls("nodeDisp") == []


def test_the_caller_table_is_left_alone(rv, fake_opensees):
    table = fake_floors(fake_opensees, ["10", "2", "1"])
    before = list(table)
    rv.DrawStoryDrift(table, OpenSeesPyPath=fake_opensees.path)
    assert list(table) == before


def test_story_drift_imports_the_installed_interface_first(rv, fake_opensees, monkeypatch):
    import sys

    table = fake_floors(fake_opensees, [0, 1, 2])
    rv.DrawStoryDrift(table, OpenSeesPyPath=fake_opensees.path)
    rv.DrawStoryDrift(table, OpenSeesPyPath=fake_opensees.path)
    assert sys.path.count(fake_opensees.path) == 1
    monkeypatch.setitem(sys.modules, "openseespy.opensees", None)
    with pytest.raises(ImportError):
        rv.DrawStoryDrift(table, OpenSeesPyPath=fake_opensees.path)


def test_story_drift_binds_one_positional_argument(rv):
    with pytest.raises(TypeError):
        rv.DrawStoryDrift()
    with pytest.raises(TypeError):
        rv.DrawStoryDrift(THREE_FLOORS, THREE_FLOORS)


class RemovesWhenIterated(dict):
    """A floor table whose walk removes node 3 (the top floor's) from the model."""

    def __iter__(self):
        ops.remove("node", 3)
        return super().__iter__()


class RemovesWhenIndexed(dict):
    """A floor table whose lookup of the top floor removes node 3."""

    def __getitem__(self, key):
        if key == 2:
            ops.remove("node", 3)
        return super().__getitem__(key)


class RemovingRecord:
    """A floor record (items by text, no dict) whose every lookup removes node 3."""

    def __init__(self, record):
        self.record = record

    def __getitem__(self, name):
        if 3 in ops.getNodeTags():
            ops.remove("node", 3)
        return self.record[name]


@pytest.mark.parametrize("reading", ["walk", "lookup", "floor record", "missing from the start"])
def test_a_floor_node_removed_while_the_floors_are_read_is_refused_as_a_missing_one(
    rv, three_floors_with_drifts, reading
):
    # Before, a node removed by the mapping's own code (its __iter__, its __getitem__ or a floor
    # record's) failed its displacement with OpenSeesError "See stderr output".
    if reading == "walk":
        table = RemovesWhenIterated(THREE_FLOORS)
    elif reading == "lookup":
        table = RemovesWhenIndexed(THREE_FLOORS)
    elif reading == "floor record":
        table = {**THREE_FLOORS, 2: RemovingRecord(THREE_FLOORS[2])}
    else:
        ops.remove("node", 3)
        table = THREE_FLOORS
    with pytest.raises(ValueError) as refused:
        rv.DrawStoryDrift(table)
    assert str(refused.value) == (
        "DrawStoryDrift: floor 2 names node 3 as its FirstNodeTag, and the OpenSees model has no "
        "node 3: give the tag of a node on that floor"
    )
    assert plt.get_fignums() == []
