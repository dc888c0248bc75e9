"""A keyword that no drawing of the module reads is still ignored, but said: one UserWarning per
call naming the drawing, the keyword and the closest option name, before any figure is made.
A name that any drawing reads never warns, so one options dict can serve several views."""

import pathlib
import re
import warnings

import matplotlib.pyplot as plt
import pytest

import live_models

P2_DRAWINGS = {
    "DrawModel": lambda rv, **kw: rv.DrawModel(showFig=False, **kw),
    "drawDeformedShape": lambda rv, **kw: rv.drawDeformedShape(10, showFig=False, **kw),
    "drawBMD": lambda rv, **kw: rv.drawBMD(**kw),
    "createFigBucket": lambda rv, **kw: rv.createFigBucket(
        FigName="B", facecolor="w", edgecolor="k", **kw
    ),
    "drawFiberSection": lambda rv, **kw: rv.drawFiberSection(
        {"f": ["fiber", 1.0, 2.0, 3.0, 1]}, showFig=False, **kw
    ),
}


def caught(call):
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        result = call()
    return result, [
        w
        for w in seen
        if issubclass(w.category, UserWarning) and "unknown option" in str(w.message)
    ]


@pytest.mark.parametrize(
    "reader, keywords, message",
    [
        (
            "DrawModel",
            {"AnotateSwitch": False},
            "DrawModel: unknown option 'AnotateSwitch' (did you mean 'AnnotateSwitch'?)",
        ),
        (
            "drawBMD",
            {"ampFactr": 0.01},
            "drawBMD: unknown option 'ampFactr' (did you mean 'ampFactor'?)",
        ),
        (
            "drawDeformedShape",
            {"linecolour": "r"},
            "drawDeformedShape: unknown option 'linecolour' (did you mean 'linecolor'?)",
        ),
        (
            "createFigBucket",
            {"dpi": 100},
            "createFigBucket: unknown option 'dpi' (did you mean 'DPI'?)",
        ),
        ("drawFiberSection", {"zzz": 1}, "drawFiberSection: unknown option 'zzz'"),
        (
            "DrawModel",
            {"ax": None},
            "DrawModel: unknown option 'ax' (to draw into "
            "your own axes, give FigAx=[figure, axes])",
        ),
        (
            "drawBMD",
            {"Fig": None, "axes": None},
            "drawBMD: unknown option 'Fig' (to draw into your own "
            "axes, give FigAx=[figure, axes]); unknown option 'axes' "
            "(to draw into your own axes, give FigAx=[figure, axes])",
        ),
        (
            "DrawModel",
            {"a": 1, "thisMode": 0, "Titel": "x"},
            "DrawModel: unknown option 'a'; unknown option 'Titel' (did you mean 'Title'?)",
        ),
    ],
)
def test_an_unknown_keyword_warns_once_with_the_closest_name(
    rv, portal_2d, reader, keywords, message
):
    _, seen = caught(lambda: P2_DRAWINGS[reader](rv, **keywords))
    assert [str(w.message) for w in seen] == [message]
    assert seen[0].filename == __file__  # points at the caller's line


def test_names_read_by_any_drawing_never_warn(rv, portal_2d):
    # One options dict for several views: each reads its own names and ignores the rest.
    shared = dict(
        ResponseQuantity="Curvature",
        ampFactorDefo=2,
        AnnotateSwitch=False,
        linestyle="solid",
        thisMode=0,
        figSizeH=3,
        ShowEndsOnly=True,
        figMap=None,
        FigName="x",
        facecolor="w",
    )
    for name, draw in P2_DRAWINGS.items():
        if name in ("createFigBucket",):
            continue
        _, seen = caught(lambda: draw(rv, **shared))
        assert seen == [], name
    # The front ends hand their keywords on: the warning names the function the user called.
    _, seen = caught(lambda: rv.DrawModeShape(1, showFig=False, Colour="r"))
    assert [str(w.message) for w in seen] == [
        "DrawModeShape: unknown option 'Colour' (did you mean 'linecolor'?)"
    ]


# A drawing's list of its options (#define RV_..._OPTIONS(read, late), continued line by line).
SRC = pathlib.Path(__file__).resolve().parent.parent / "src"
OPTION_LIST = re.compile(r"^#define RV_\w+_OPTIONS\(read, late\)(?:.*\\\n)*.*", re.M)


def listed_options():
    return {
        name
        for p in SRC.rglob("*")
        if p.suffix in {".h", ".cpp"}
        for block in OPTION_LIST.findall(p.read_text())
        for name in re.findall(r"\b(?:read|late)\((\w+)\)", block)
    }


# A small figure bucket: createFigBucket takes every option, so the tests of the option names hand
# it all of them beside these.
FIG_BUCKET = dict(
    FigName="B",
    nRowSubplot=1,
    nColSubplot=1,
    iSubplot=1,
    figSizeH=2,
    figSizeV=2,
    DPI=50,
    facecolor="w",
    edgecolor="k",
)


def test_every_option_a_drawing_lists_is_known(rv, clean_drawing_env):
    # The warning's names are gathered from the drawings' own lists while the module loads: no
    # listed name warns, whichever drawing lists it and whenever it is read, and a name no drawing
    # reads still does.
    listed = listed_options()
    assert {
        "ResponseIndex",
        "OpenSeesPyPath",
        "zeroLengthdXYZi",
        "annotateValue",
        "FigName",
    } <= listed
    _, seen = caught(lambda: rv.createFigBucket(**(dict.fromkeys(listed) | FIG_BUCKET), zzOption=1))
    assert [str(w.message) for w in seen] == ["createFigBucket: unknown option 'zzOption'"]


def test_the_warning_as_an_error_stops_the_drawing_before_its_figure(rv, portal_2d):
    before = plt.get_fignums()
    with warnings.catch_warnings():
        warnings.simplefilter("error", UserWarning)
        with pytest.raises(UserWarning, match="unknown option 'AnotateSwitch'"):
            rv.DrawModel(showFig=False, AnotateSwitch=False)
    assert plt.get_fignums() == before
    assert live_models._ops().getNodeTags() == [1, 2, 3, 4]  # the model is the caller's, untouched


@pytest.mark.parametrize(
    "name, call",
    [
        ("DrawModeShape", lambda rv, **kw: rv.DrawModeShape(1, showFig=False, **kw)),
        ("DrawModeShapes", lambda rv, **kw: rv.DrawModeShapes(2, showFig=False, **kw)),
        ("DrawDeformedShape", lambda rv, **kw: rv.DrawDeformedShape(5, showFig=False, **kw)),
        ("DrawRotations", lambda rv, **kw: rv.DrawRotations(showFig=False, **kw)),
        ("drawCurvatures", lambda rv, **kw: rv.drawCurvatures(showFig=False, **kw)),
    ],
)
def test_a_front_end_warns_once_in_its_own_name(rv, portal_2d, name, call):
    # DrawModeShapes draws two modes with the same keywords: still one warning, and the next call
    # warns again.
    for _ in range(2):
        _, seen = caught(lambda: call(rv, Colour="r"))
        assert [str(w.message) for w in seen] == [
            f"{name}: unknown option 'Colour' (did you mean 'linecolor'?)"
        ]
        assert seen[0].filename == __file__
