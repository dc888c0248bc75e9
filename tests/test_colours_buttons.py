"""Colour lists and charts, notebook command buttons."""

import warnings

import matplotlib.colors
import pytest

LISTS = {
    "getColorList": 150,
    "getColorListGrays": 10,
    "getColorListBlueGrays": 173,
    "getAllColorList": 85,
    "getAllColorList_Light": 62,
}


@pytest.fixture(autouse=True)
def in_tmp(monkeypatch, tmp_path):
    monkeypatch.chdir(tmp_path)


# ---- colour lists -----------------------------------------------------------------------------


@pytest.mark.parametrize("name, length", LISTS.items())
def test_colour_list_lengths_names_and_fresh_lists(rv, name, length):
    first, second = getattr(rv, name)(), getattr(rv, name)()
    assert len(first) == length and all(matplotlib.colors.is_color_like(c) for c in first)
    assert first == second and first is not second
    first.clear()
    assert len(getattr(rv, name)()) == length


@pytest.mark.parametrize(
    "name, positions",
    [
        (
            "getColorList",
            {0: "b", 9: "gray", 10: "olive", 11: "aqua", 57: "gray", 149: "yellowgreen"},
        ),
        ("getColorListGrays", {0: "dimgray", 9: "white"}),
        (
            "getColorListBlueGrays",
            {
                0: "dimgray",
                1: "gray",
                13: "white",
                14: "b",
                24: "gray",
                26: "cyan",
                27: "aliceblue",
                80: "gray",
                172: "yellowgreen",
            },
        ),
        ("getAllColorList", {0: "black", 35: "grey", 36: "green", 84: "yellowgreen"}),
        (
            "getAllColorList_Light",
            {0: "aliceblue", 31: "lightgrey", 32: "lightgreen", 61: "yellow"},
        ),
    ],
)
def test_colour_positions(rv, name, positions):
    colours = getattr(rv, name)()
    assert {k: colours[k] for k in positions} == positions


def test_colour_list_make_up(rv):
    blue_grays = rv.getColorListBlueGrays()
    assert [i for i, c in enumerate(blue_grays) if c == "gray"] == [1, 24, 80]
    assert sum(blue_grays.count(c) == 2 for c in set(blue_grays)) == 19
    colour_list = rv.getColorList()
    assert sorted(c for c in set(colour_list) if colour_list.count(c) > 1) == [
        "brown",
        "gray",
        "olive",
        "orange",
        "pink",
    ]
    assert colour_list[11:] == sorted(colour_list[11:]) and blue_grays[27:] == sorted(
        blue_grays[27:]
    )
    dark, light = set(rv.getAllColorList()), set(rv.getAllColorList_Light())
    assert not dark & light and len(dark | light) == 147


# ---- colour charts ----------------------------------------------------------------------------


@pytest.fixture
def shown(monkeypatch):
    import plotly.graph_objects as go

    figures = []
    monkeypatch.setattr(go.Figure, "show", lambda self, *a, **k: figures.append(self))
    return figures


def test_demoAllColors_one_segment_per_colour(rv, shown, capsys):
    assert rv.demoAllColors() is None
    assert capsys.readouterr().out == "85\n"
    (fig,) = shown
    traces = fig.data
    assert len(traces) == 85
    first, last = traces[0], traces[-1]
    assert (first.line.color, list(first.x), list(first.y), first.name) == (
        "black",
        [0, 0],
        [0, 1],
        "black",
    )
    assert (last.line.color, list(last.x), last.name) == ("yellowgreen", [84, 84], "yellowgreen")
    assert {t.line.width for t in traces} == {2} and {t.mode for t in traces} == {"lines"}


def test_demoAllColors_reads_the_module_list_at_call_time(rv, shown, capsys, monkeypatch):
    monkeypatch.setattr(rv, "getAllColorList", lambda: ["red"])
    rv.demoAllColors()
    assert capsys.readouterr().out == "1\n" and [t.name for t in shown[0].data] == ["red"]


@pytest.mark.parametrize("fn", ["demoAllColors", "demoAllColors_Spyder"])
def test_chart_without_the_module_list(rv, shown, capsys, monkeypatch, fn):
    import plotly.offline

    monkeypatch.setattr(plotly.offline, "plot", lambda fig, **k: shown.append(fig))
    monkeypatch.delattr(rv, "getAllColorList")
    with pytest.raises(NameError, match="getAllColorList"):
        getattr(rv, fn)()
    assert capsys.readouterr().out == "" and shown == []


def test_demoAllColors_Spyder_writes_an_offline_page(rv, monkeypatch, capsys, tmp_path):
    import plotly.offline

    calls = []
    monkeypatch.setattr(plotly.offline, "plot", lambda fig, **k: calls.append((fig, k)))
    rv.demoAllColors_Spyder()
    ((fig, options),) = calls
    assert options == {"auto_open": True} and len(fig.data) == 85
    assert capsys.readouterr().out == "85\n" and list(tmp_path.iterdir()) == []


# ---- notebook buttons -------------------------------------------------------------------------


@pytest.fixture
def displayed(monkeypatch):
    import IPython.display

    shown = []
    monkeypatch.setattr(IPython.display, "display", lambda *objs, **k: shown.extend(objs))
    return shown


@pytest.fixture
def clicks(rv, monkeypatch):
    """A list in the module's namespace, where command texts are evaluated."""
    monkeypatch.setattr(rv, "clicks", [], raising=False)
    return rv.clicks


def test_button_with_label(rv, displayed, clicks):
    import ipywidgets

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        rv.makeCommandButtonWithLabel("Run", "lambda b: clicks.append(b)")
    (box,) = displayed
    label, button = box.children
    assert isinstance(box, ipywidgets.HBox) and box.layout.flex_flow == "row wrap"
    assert isinstance(label, ipywidgets.Label) and label.value == "Run: "
    assert (label.style.font_size, label.style.text_color, label.layout.border) == (
        "20px",
        "#ff0000",
        "3px solid red",
    )
    assert isinstance(button, ipywidgets.Button) and button.description == "GO"
    assert clicks == []
    button.click()
    assert clicks == [button]


@pytest.mark.parametrize("caption", ["Go", ""])
def test_button_alone(rv, displayed, clicks, caption):
    # The text sees the button being made and the caption; its value is the handler.
    rv.makeCommandButton(caption, "clicks.append((buttonFD, buttonTXT)) or clicks.append")
    (button,) = displayed
    assert button.description == caption and clicks == [(button, caption)]
    button.click()
    assert clicks[-1] is button


@pytest.mark.parametrize("fn", ["makeCommandButton", "makeCommandButtonWithLabel"])
@pytest.mark.parametrize(
    "command, error",
    [("notebookOnlyFunction", NameError), ("lambda b:", SyntaxError), ("np.sum", NameError)],
)
def test_bad_command_shows_nothing(rv, displayed, fn, command, error):
    with pytest.raises(error):
        getattr(rv, fn)("Run", command)
    assert displayed == []


def test_label_text_must_be_text(rv, displayed, clicks):
    with pytest.raises(TypeError):
        rv.makeCommandButtonWithLabel(5, "clicks.append(buttonTXT) or clicks.append")
    assert clicks == [5] and displayed == []


def test_output_switch_button(rv, displayed, monkeypatch):
    monkeypatch.setattr(rv, "OutputSwitch", None, raising=False)  # undone after the test
    monkeypatch.delattr(rv, "OutputSwitch")
    rv.makeCommandButtonWithLabel("Reset", "lambda b: initializeOutputSwitches()")
    assert not hasattr(rv, "OutputSwitch")
    displayed[0].children[1].click()  # ipywidgets reports a failing handler instead of raising
    assert isinstance(rv.OutputSwitch, dict)
