"""Errors a user can act on: a view that cannot draw what it is given keeps the exception type its
description names, says what is wrong and what to do, and leaves no figure of its own behind: it
raises before making one when it can tell first, and closes the one it made when it fails later.
The caller's model, figures and axes are left as they were."""

import matplotlib.pyplot as plt
import numpy as np
import openseespy.opensees as ops
import pytest

from shared_fixtures import BadBool, BadEq
from test_same_artists_views import PORTAL_2D_RECORDS

pytestmark = pytest.mark.usefixtures("clean_drawing_env")

EMPTY = "the OpenSees domain has no nodes: build a model before drawing it"
FLOORS = {0: {"FirstNodeTag": 1, "FloorYcoord": 0.0}, 1: {"FirstNodeTag": 99, "FloorYcoord": 120.0}}


def axes_2d():
    return list(plt.subplots())


def axes_3d():
    fig = plt.figure()
    return [fig, fig.add_subplot(projection="3d")]


def column_11():
    """The record of the portal's column 11, without node records."""
    return {11: {"NodeI": 1, "NodeJ": 2, "StructuralElement": "Column"}}


# (model fixture or None for an empty domain, call, exception type, message, figures left open)
CASES = {
    "DrawModel, empty domain": (
        None,
        lambda rv: rv.DrawModel(),
        IndexError,
        f"DrawModel: {EMPTY}",
        0,
    ),
    "DrawModeShape, empty domain": (
        None,
        lambda rv: rv.DrawModeShape(1),
        IndexError,
        f"DrawModel: {EMPTY}",
        0,
    ),
    "drawDeformedShape, empty domain": (
        None,
        lambda rv: rv.drawDeformedShape(),
        IndexError,
        f"drawDeformedShape: {EMPTY}",
        0,
    ),
    "DrawCurvatures, empty domain": (
        None,
        lambda rv: rv.DrawCurvatures(),
        IndexError,
        f"DrawElementResponse: {EMPTY}",
        0,
    ),
    "drawBMD, empty domain": (None, lambda rv: rv.drawBMD(), IndexError, f"drawBMD: {EMPTY}", 0),
    "DrawStoryDrift, empty domain": (
        None,
        lambda rv: rv.DrawStoryDrift(FLOORS),
        IndexError,
        f"DrawStoryDrift: {EMPTY}",
        0,
    ),
    "mode 5 after eigen(2)": (
        "portal_2d",
        lambda rv: rv.DrawModeShape(5),
        ops.OpenSeesError,
        "mode 5 was not computed: eigen was asked for 2 modes; run eigen with at least 5 modes "
        "before drawing mode 5",
        0,
    ),
    "3-D model, drawQuick2DModelFrame": (
        "rc_frame_3d",
        lambda rv: rv.drawQuick2DModelFrame(),
        ValueError,
        "drawQuick2DModelFrame draws 2D models, and this model is 3D (node 1 has 3 "
        "coordinates): use drawQuick3DModelFrame for a 3D model, or DrawModel",
        0,
    ),
    "3-D model, displayOSmodel": (
        "rc_frame_3d",
        lambda rv: rv.displayOSmodel(axes_2d()[1]),
        ValueError,
        "displayOSmodel draws 2D models, and this model is 3D (node 1 has 3 coordinates): "
        "use DrawModel with FigAx for a model in 1D or 3D",
        1,
    ),
    "1-D model, displayOSmodel": (
        "truss_1d",
        lambda rv: rv.displayOSmodel(axes_2d()[1]),
        ValueError,
        "displayOSmodel draws 2D models, and this model is 1D (node 1 has 1 coordinate): "
        "use DrawModel with FigAx for a model in 1D or 3D",
        1,
    ),
    "3-D model, displayOSmodelWithHinges": (
        "rc_frame_3d",
        lambda rv: rv.displayOSmodelWithHinges(axes_2d()[1]),
        ValueError,
        "displayOSmodelWithHinges draws 2D models, and this model is 3D",
        1,
    ),
    "2-D model, drawQuick3DModelFrame": (
        "portal_2d",
        lambda rv: rv.drawQuick3DModelFrame(),
        ValueError,
        "drawQuick3DModelFrame draws 3D models, and this model is 2D (node 1 has 2 "
        "coordinates): use drawQuick2DModelFrame for a 2D model, or DrawModel",
        0,
    ),
    "2-D model, drawDeformedShape3D": (
        "portal_2d",
        lambda rv: rv.drawDeformedShape3D(),
        ValueError,
        "drawDeformedShape3D draws 3D models, and this model is 2D (node 1 has 2 "
        "coordinates): use drawDeformedShape for a model in 1D or 2D",
        0,
    ),
    "Dim 2D, 3-D model": (
        "rc_frame_3d",
        lambda rv: rv.DrawModel(Dim="2D"),
        ValueError,
        "DrawModel: Dim '2D' does not draw in 3D, and this model is 3D (node 1 has 3 coordinates): "
        "leave Dim at 'none', or give '3D'",
        0,
    ),
    "Dim 2DX, 3-D model": (
        "rc_frame_3d",
        lambda rv: rv.DrawModel(Dim="2DX"),
        ValueError,
        "DrawModel: Dim '2DX' does not draw in 3D",
        0,
    ),
    "2-D axes, 3-D model, DrawModel": (
        "rc_frame_3d",
        lambda rv: rv.DrawModel(FigAx=axes_2d()),
        ValueError,
        "DrawModel draws this model in 3D, and the axes given in FigAx are not 3-D: give "
        "axes made with projection='3d', or leave FigAx empty for a figure of its own",
        1,
    ),
    "2-D axes, Dim 3D, DrawModel": (
        "portal_2d",
        lambda rv: rv.DrawModel(Dim="3D", FigAx=axes_2d()),
        ValueError,
        "DrawModel: Dim '3D' draws in 3D, and this model is 2D",
        1,
    ),
    "Dim 3D, 2-D model": (
        "portal_2d",
        lambda rv: rv.DrawModel(Dim="3DZ"),
        ValueError,
        "DrawModel: Dim '3DZ' draws in 3D, and this model is 2D (node "
        "1 has 2 coordinates): leave Dim at 'none', or give '2D'",
        0,
    ),
    "Dim 3D, 1-D model": (
        "truss_1d",
        lambda rv: rv.DrawModel(Dim="3D"),
        ValueError,
        "DrawModel: Dim '3D' draws in 3D, and this model is 1D (node 1 has 1 coordinate)",
        0,
    ),
    "3-D axes, 2-D model, DrawModel": (
        "portal_2d",
        lambda rv: rv.DrawModel(FigAx=axes_3d()),
        ValueError,
        "DrawModel draws this model in 2D, and the axes given in FigAx are 3-D: give 2-D "
        "axes (made without projection='3d'), or leave FigAx empty for a figure of its own",
        1,
    ),
    "3-D axes, 2-D model, drawDeformedShape": (
        "portal_2d",
        lambda rv: rv.drawDeformedShape(FigAx=axes_3d()),
        ValueError,
        "drawDeformedShape draws this model in 2D, and the axes given in FigAx are 3-D",
        1,
    ),
    "3-D axes, 2-D model, DrawCurvatures": (
        "cantilever_2d",
        lambda rv: rv.DrawCurvatures(FigAx=axes_3d()),
        ValueError,
        "DrawElementResponse draws this model in 2D, and the axes given in FigAx are 3-D",
        1,
    ),
    "Dim 2": (
        "portal_2d",
        lambda rv: rv.DrawModel(Dim=2),
        TypeError,
        "DrawModel: Dim must be a text, 'none', '1D', '2D' or '3D', optionally "
        "followed by the vertical axis 'X', 'Y' or 'Z' (as '3DZ'), not 2",
        0,
    ),
    "Dim 3d": (
        "portal_2d",
        lambda rv: rv.DrawModel(Dim="3d"),
        ValueError,
        "DrawModel: Dim '3d' is no dimension: give 'none'",
        0,
    ),
    "FigAx swapped": (
        "portal_2d",
        lambda rv: rv.DrawModel(FigAx=axes_2d()[::-1]),
        TypeError,
        "DrawModel: FigAx holds [Axes, Figure], the figure and the axes the "
        "wrong way round or in their place: give [figure, axes] (fig, ax = "
        "plt.subplots(); FigAx=[fig, ax]), or leave FigAx an empty list",
        1,
    ),
    "FigAx of one item": (
        "portal_2d",
        lambda rv: rv.drawBMD(FigAx=axes_2d()[:1]),
        IndexError,
        "drawBMD: FigAx holds 1 item, and a drawing into given axes needs the figure and the axes",
        1,
    ),
    "FigAx without items": (
        "portal_2d",
        lambda rv: rv.DrawStoryDrift({0: {"FirstNodeTag": 1, "FloorYcoord": 0.0}}, FigAx=5),
        TypeError,
        "DrawStoryDrift: FigAx holds no figure and axes (int has no items)",
        0,
    ),
    "ViewAngle a text": (
        "frame_3d",
        lambda rv: rv.drawDeformedShape(ViewAngle="top", FigAx=axes_3d()),
        TypeError,
        "drawDeformedShape: ViewAngle must be the elevation in degrees "
        "or the pair [elevation, azimuth] (as [30, 30]), not 'top'",
        1,
    ),
    "ViewAngle of four": (
        "frame_3d",
        lambda rv: rv.DrawModel(ViewAngle=[1, 2, 3, 4]),
        ValueError,
        "DrawModel: ViewAngle must be the elevation",
        0,
    ),
    "VerticalAxis up": (
        "frame_3d",
        lambda rv: rv.DrawCurvatures(VerticalAxis="up"),
        ValueError,
        "DrawElementResponse: VerticalAxis must be 'X', 'Y' "
        "or 'Z', the model axis drawn upright in 3D, not 'up'",
        0,
    ),
    "plotly without its figure": (
        "portal_2d",
        lambda rv: rv.DrawModel(usePlotly=True),
        AttributeError,
        "DrawModel: usePlotly draws into the plotly figure given as PlotlyFig",
        0,
    ),
    "linecolor no colour": (
        "portal_2d",
        lambda rv: rv.drawDeformedShape(linecolor=5, FigAx=axes_2d()),
        ValueError,
        "drawDeformedShape: linecolor must be a colour (a name such as "
        "'blue', a format letter such as 'r', or an RGB or RGBA tuple), not 5",
        1,
    ),
    "linecolor a text matplotlib cannot read": (
        "portal_2d",
        lambda rv: rv.drawDeformedShape(linecolor="rainbow", FigAx=axes_2d()),
        ValueError,
        "'rainbow' is not a valid format string",
        1,
    ),
    "thisMode a float": (
        "portal_2d",
        lambda rv: rv.DrawModeShape(2.0),
        TypeError,
        "DrawModel: thisMode must be a whole number, the mode to draw (0 for none), not 2.0",
        0,
    ),
    "section labels of the frame tool": (
        "portal_2d",
        lambda rv: rv.DrawModel(ElementDataArray={12: {"SectionLabel": "W14"}}),
        AttributeError,
        "DrawModel: the SectionLabel of element 12 in ElementDataArray is "
        "'W14', not a mapping of names to texts: a section-label record is {'SectionLabel': "
        "{name: text, ...}} (the frame tool's element records do not fit this view)",
        0,
    ),
    "section labels not texts": (
        "portal_2d",
        lambda rv: rv.DrawModel(ElementDataArray={12: {"SectionLabel": {"a": 1}}}, FigAx=axes_2d()),
        TypeError,
        "DrawModel: the SectionLabel of element 12 in ElementDataArray holds 1",
        1,
    ),
    "drawBMD, records in a list": (
        "portal_2d",
        lambda rv: rv.drawBMD(ElementDataArray=[{}]),
        AttributeError,
        "drawBMD: ElementDataArray must be a dict of element records by tag, not list",
        0,
    ),
    "drawBMD, a record no dict": (
        "portal_2d",
        lambda rv: rv.drawBMD(ElementDataArray={12: 2.0}, FigAx=axes_2d()),
        AttributeError,
        "drawBMD: the record of element 12 in ElementDataArray is a float, not a dict",
        1,
    ),
    "2-D axes, 3-D model, drawDeformedShape": (
        "rc_frame_3d",
        lambda rv: rv.drawDeformedShape(FigAx=axes_2d()),
        ValueError,
        "drawDeformedShape draws this model in 3D, and the axes given in FigAx are not 3-D",
        1,
    ),
    "2-D axes, 3-D model, DrawRotations": (
        "rc_frame_3d",
        lambda rv: rv.DrawRotations(FigAx=axes_2d()),
        ValueError,
        "DrawElementResponse draws this model in 3D, and the axes given in FigAx are not 3-D",
        1,
    ),
    "DrawStoryDrift, node the model lacks": (
        "three_floors_with_drifts",
        lambda rv: rv.DrawStoryDrift(FLOORS),
        ValueError,
        "DrawStoryDrift: floor 1 names node 99 as its FirstNodeTag, "
        "and the OpenSees model has no node 99: give the tag of a node on that floor",
        0,
    ),
    "DrawStoryDrift, no floor": (
        "three_floors_with_drifts",
        lambda rv: rv.DrawStoryDrift({}, FigAx=axes_2d()),
        ValueError,
        "DrawStoryDrift: FloorProfileData holds no floor: a story-drift profile needs at least one",
        1,
    ),
    "DrawStoryDrift, a floor without its node": (
        "three_floors_with_drifts",
        lambda rv: rv.DrawStoryDrift({0: {"FloorYcoord": 0.0}}),
        KeyError,
        "DrawStoryDrift: floor 0 of FloorProfileData has no 'FirstNodeTag': each floor is "
        "{'FirstNodeTag': node tag, 'FloorYcoord': elevation}",
        0,
    ),
    "DrawStoryDrift, a node tag no whole number": (
        "three_floors_with_drifts",
        lambda rv: rv.DrawStoryDrift({0: {"FirstNodeTag": 1.0, "FloorYcoord": 0.0}}),
        TypeError,
        "DrawStoryDrift: floor 0 names 1.0 as its FirstNodeTag: a node tag is a whole number",
        0,
    ),
    "DrawElementResponse, Action Mx": (
        "portal_2d",
        lambda rv: rv.DrawElementResponse(Action="Mx"),
        ValueError,
        "DrawElementResponse: Action 'Mx' is not a section action of SectionActionList: "
        "give one of 'P', 'Mz', 'My', 'T', 'Vy', 'Vz', 'Mzy', 'Myz', 'Vzy', 'Vyz'",
        0,
    ),
    "drawAFD without records": (
        "portal_2d",
        lambda rv: rv.drawAFD(),
        KeyError,
        "drawAFD: ElementDataArray has no record of element 11: pass the element records that "
        "buildModelData makes (ModelData['ElementDataArray']), one for every element of the model",
        0,
    ),
    "drawSFD without records, into given axes": (
        "portal_2d",
        lambda rv: rv.drawSFD(FigAx=axes_2d()),
        KeyError,
        "drawSFD: ElementDataArray has no record of element 11",
        1,
    ),
    "drawSFD without node records": (
        "portal_2d",
        lambda rv: rv.drawSFD(ElementDataArray=column_11()),
        IndexError,
        "drawSFD: NodeDataArray holds no node records: pass the node records that "
        "buildModelData makes (ModelData['NodeDataArray']), one for every node of the model",
        0,
    ),
    "drawSFD, a node record missing": (
        "portal_2d",
        lambda rv: rv.drawSFD(
            ElementDataArray=column_11(), NodeDataArray={1: {"Xcoord": 0.0, "Ycoord": 0.0}}
        ),
        KeyError,
        "drawSFD: NodeDataArray has no record of node 2: pass the node records",
        0,
    ),
    "drawAFD, a record without its member kind": (
        "portal_2d",
        lambda rv: rv.drawAFD(ElementDataArray={11: {"NodeI": 1, "NodeJ": 2}}),
        KeyError,
        "drawAFD: the record of element 11 in ElementDataArray has no "
        "'StructuralElement': pass the element records",
        0,
    ),
    "a response word OpenSees cannot read": (
        "cantilever_2d_with_hinge",
        lambda rv: rv.DrawElementResponse(ResponseQuantity="Curvature\udcff"),
        UnicodeEncodeError,
        "utf-8",
        0,
    ),
    "a response word too long for OpenSees": (
        "cantilever_2d_with_hinge",
        lambda rv: rv.DrawElementResponse(ResponseQuantity="x" * 128),
        ValueError,
        "OpenSees reads a word of at most 127 bytes, and 'xxxx",
        0,
    ),
    "drawFiberSection, a list": (
        None,
        lambda rv: rv.drawFiberSection([["fiber", 0.0, 0.0, 1.0, 1]]),
        TypeError,
        "drawFiberSection: FiberSectionCommandData must be a dict of command records "
        "(label -> ['patch', ...], as the section builders make it), not list",
        0,
    ),
    "drawFiberSection, a layer short of an item": (
        None,
        lambda rv: rv.drawFiberSection(
            {"bars": ["layer", "straight", 1, 2, 1.0, 0, 0, 0]}, FigAx=axes_2d()
        ),
        ValueError,
        "drawFiberSection: the record 'bars' (['layer', 'straight', 1, 2, "
        "1.0, 0, 0, 0]) has 8 items: a layer record is ['layer', 'straight', matTag, "
        "numFiber, areaFiber, yStart, zStart, yEnd, zEnd]",
        1,
    ),
    "drawFiberSection, a fiber short of its material": (
        None,
        lambda rv: rv.drawFiberSection({"f": ["fiber", 0.0, 0.0, 1.0]}),
        IndexError,
        "drawFiberSection: the record 'f' (['fiber', 0.0, 0.0, "
        "1.0]) has 4 items: a fiber record is ['fiber', yLoc, zLoc, area, matTag]",
        0,
    ),
    "drawFiberSection, a material tag no whole number": (
        None,
        lambda rv: rv.drawFiberSection({"p": ["patch", "rect", 1.5, 2, 2, -1.0, -1.0, 1.0, 1.0]}),
        TypeError,
        "drawFiberSection: the record 'p' (['patch', 'rect', 1.5, 2, "
        "2, -1.0, -1.0, 1.0, 1.0]) has a material tag that is no whole number",
        0,
    ),
    "drawFiberSection, a drawer that fails part-way": (
        None,
        lambda rv: rv.drawFiberSection(
            {"a": ["fiber", 0.0, 0.0, 1.0, 1], "b": ["fiber", 0.0, 0.0, -1.0, 1]}
        ),
        ValueError,
        "math domain error",
        0,
    ),
    **{
        f"{name}, empty domain": (None, call, IndexError, f"{name}: {EMPTY}", figures)
        for name, call, figures in [
            ("drawAFD", lambda rv: rv.drawAFD(), 0),
            ("drawSFD", lambda rv: rv.drawSFD(FigAx=axes_2d()), 1),
            ("drawQuick2DModelFrame", lambda rv: rv.drawQuick2DModelFrame(), 0),
            ("drawQuick3DModelFrame", lambda rv: rv.drawQuick3DModelFrame(), 0),
            ("drawDeformedShape3D", lambda rv: rv.drawDeformedShape3D(), 0),
            ("displayOSmodel", lambda rv: rv.displayOSmodel(axes_2d()[1]), 1),
            ("displayOSmodelWithHinges", lambda rv: rv.displayOSmodelWithHinges(axes_2d()[1]), 1),
        ]
    },
    "drawDeformedShape3D, a complex amplitude": (
        "frame_3d",
        lambda rv: rv.drawDeformedShape3D(1 + 0j),
        TypeError,
        "ampFactor must be a real number, not complex",
        0,
    ),
    "DrawModeShape, a complex amplitude": (
        "portal_2d",
        lambda rv: rv.DrawModeShape(1, ModeAmp=1 + 0j),
        TypeError,
        "ModeAmp must be a real number, not complex",
        0,
    ),
    "DrawModel, empty domain, Dim given": (
        None,
        lambda rv: rv.DrawModel(Dim="2D"),
        IndexError,
        f"DrawModel: {EMPTY}",
        0,
    ),
}


@pytest.mark.parametrize("model, call, error, message, figures", CASES.values(), ids=list(CASES))
def test_errors_name_the_cause_and_what_to_do(
    rv, request, shows, model, call, error, message, figures
):
    ops.wipe()
    if model:
        request.getfixturevalue(model)
    nodes = ops.getNodeTags()
    with pytest.raises(error) as raised:
        call(rv)
    assert type(raised.value) is error
    text = raised.value.args[0]
    assert text.startswith(message), text
    # Only the caller's own figures are left, their axes as the caller made them.
    assert len(plt.get_fignums()) == figures and shows.count == 0
    for ax in plt.gcf().axes if figures else []:
        assert not (ax.lines or ax.patches or ax.texts or ax.collections) and ax.get_title() == ""
    assert ops.getNodeTags() == nodes


# ---- nothing drawn into the caller's axes before a refusal --------------------------------------

# Each drawing that takes FigAx: its model, whether the model (and so the axes) is 3-D, the call,
# and the options that let the refused option be reached.
SECTION_MAP = {
    "core": ["patch", "rect", 1, 2, 2, -1.0, -1.0, 1.0, 1.0],
    "bars": ["layer", "straight", 3, 2, 0.2, 0.5, -0.5, 0.5, 0.5],
    "fiber": ["fiber", 0.0, 0.0, 0.1, 2],
    "probe": ["fiber", 0.5, 0.0, 0, 2],
}
DRAWINGS = {
    "DrawModel": ("portal_2d_with_spring", False, lambda rv, **kw: rv.DrawModel(**kw)),
    "DrawModel 3-D": ("frame_3d", True, lambda rv, **kw: rv.DrawModel(**kw)),
    "drawDeformedShape": (
        "portal_2d_with_spring",
        False,
        lambda rv, **kw: rv.drawDeformedShape(**{"ampFactor": 10, **kw}),
    ),
    "drawDeformedShape 3-D": (
        "frame_3d",
        True,
        lambda rv, **kw: rv.drawDeformedShape(**{"ampFactor": 10, **kw}),
    ),
    "DrawElementResponse": ("cantilever_2d", False, lambda rv, **kw: rv.DrawElementResponse(**kw)),
    "drawBMD": ("portal_2d", False, lambda rv, **kw: rv.drawBMD(**kw)),
    "drawAFD": ("portal_2d", False, lambda rv, **kw: rv.drawAFD(**{**PORTAL_2D_RECORDS, **kw})),
    "drawSFD": ("portal_2d", False, lambda rv, **kw: rv.drawSFD(**{**PORTAL_2D_RECORDS, **kw})),
    "DrawStoryDrift": (
        "three_floors_with_drifts",
        False,
        lambda rv, **kw: rv.DrawStoryDrift(
            {k: {"FirstNodeTag": k + 1, "FloorYcoord": 120.0 * k} for k in range(3)}, **kw
        ),
    ),
    "drawFiberSection": (None, False, lambda rv, **kw: rv.drawFiberSection(SECTION_MAP, **kw)),
}
SIZE = ("zz", ValueError, "Size is invalid")
BOOL = (BadBool(), ZeroDivisionError, "bool")
EQ = (BadEq(), ZeroDivisionError, "eq")
TIMES_NONE = (None, TypeError, "unsupported operand type(s) for *: 'float' and 'NoneType'")
TITLED = dict(SupTitle="S")


def complex_amplitude(option, value=1 + 0j, context=None, kind="complex"):
    """A row refusing a complex amplitude (of type `kind`), which the drawings took before: they
    drew its real part and numpy warned (ComplexWarning) that the rest was cast away."""
    return (
        option,
        (value, TypeError, f"{option} must be a real number, not {kind}"),
        context or {},
    )


TEXTS = ["TitleFontSize", "AxisLabelFontSize", "tickFontSize"]


def refusals(drawing, *rows):
    """(drawing, option, refused value, context options, error, message fragment) rows."""
    return [
        (drawing, option, value, context, error, fragment)
        for option, (value, error, fragment), context in rows
    ]


REFUSED = [
    *refusals(
        "DrawModel",
        *[(size, SIZE, {}) for size in TEXTS + ["NodeTagFontSize", "ElementTagFontSize"]],
        ("SupTitleFontSize", SIZE, TITLED),
        ("SectionLabelFontSize", SIZE, {"ElementDataArray": {12: {"SectionLabel": {"s": "W"}}}}),
        ("NodeTagFontSize", ("zz", ValueError, "invalid literal for int()"), {"thisMode": 1}),
        (
            "ModeAmp",
            (None, TypeError, "unsupported operand type(s) for *: 'NoneType' and 'float'"),
            {"thisMode": 1},
        ),
        ("SpiralAmp", (None, TypeError, "'>' not supported"), {}),
        complex_amplitude("ModeAmp", context={"thisMode": 1}),
        complex_amplitude("ModeAmp", np.array(1 + 0j), {"thisMode": 1}, "numpy.complex128"),
        complex_amplitude("SpiralAmp"),
        ("AnnotateSwitch", ([], IndexError, "list index out of range"), {}),
        ("marker", ("zz", ValueError, "Unrecognized marker style"), {}),
        ("markersize", ("zz", ValueError, "could not convert string to float"), {}),
        ("Dim", (2, TypeError, "DrawModel: Dim must be a text"), {}),
        ("VerticalAxis", ("up", ValueError, "DrawModel: VerticalAxis"), {}),
        # Unused in 2-D, as VerticalAxis, and refused there as it is: drawn over without a word.
        ("ViewAngle", ("x", TypeError, "DrawModel: ViewAngle must be"), {}),
        ("ViewAngle", ([1, 2, 3, 4], ValueError, "DrawModel: ViewAngle must be"), {}),
        ("thisMode", (2.0, TypeError, "DrawModel: thisMode must be a whole number"), {}),
        ("TitleAppend", (None, TypeError, "object of type 'NoneType' has no len()"), {}),
        (
            "ElementDataArray",
            ({12: 2.0}, AttributeError, "DrawModel: the record of element 12"),
            {},
        ),
        ("OpenSeesPyPath", (5, TypeError, ""), {}),
        ("usePlotly", (True, AttributeError, "DrawModel: usePlotly"), {}),
        ("setAspectRatio", BOOL, {}),
        ("showAxes", BOOL, {}),
        ("DrawNodes", BOOL, {}),
        ("drawUndeformed", BOOL, {"thisMode": 1}),
        ("SupTitle", EQ, {}),
        ("AnnotateSwitch", EQ, {}),
    ),
    *refusals(
        "DrawModel 3-D",
        ("showLocalxaxis", (None, ValueError, "x, y, and format string must not be None"), {}),
        ("showLocalyaxis", (5, ValueError, "DrawModel: showLocalyaxis must be a colour"), {}),
        ("localAxisLength", TIMES_NONE, {"showLocalzaxis": "b"}),
        ("ViewAngle", ("top", TypeError, "DrawModel: ViewAngle must be"), {}),
        ("NodeTagFontSize", SIZE, {}),
    ),
    *refusals(
        "drawDeformedShape",
        *[(size, SIZE, {}) for size in TEXTS],
        ("SupTitleFontSize", SIZE, TITLED),
        ("NodeTagFontSize", SIZE, {"AnnotateSwitch": "All"}),
        ("linecolor", (None, ValueError, "x, y, and format string must not be None"), {}),
        ("linecolor", (5, ValueError, "drawDeformedShape: linecolor must be a colour"), {}),
        ("linewidth", ("zz", ValueError, "could not convert string to float: 'zz'"), {}),
        ("undeformedLineWidth", ("zz", ValueError, "could not convert string to float: 'zz'"), {}),
        ("Title", (None, TypeError, "unsupported operand type(s) for +: 'NoneType' and 'str'"), {}),
        ("TitleAppend", (None, TypeError, "can only concatenate str"), {}),
        ("ampFactor", ("x", TypeError, "can't multiply sequence by non-int of type 'float'"), {}),
        complex_amplitude("ampFactor"),
        complex_amplitude("ampFactor", np.complex64(1), kind="numpy.complex64"),
        ("OpenSeesPyPath", (5, TypeError, ""), {}),
        ("setAspectRatio", BOOL, {}),
        ("showAxes", BOOL, {}),
        ("drawUndeformed", BOOL, {}),
        ("SupTitle", EQ, {}),
        ("AnnotateSwitch", EQ, {}),
    ),
    *refusals(
        "drawDeformedShape 3-D",
        ("VerticalAxis", ("up", ValueError, "drawDeformedShape: VerticalAxis"), {}),
        ("ViewAngle", ("top", TypeError, "drawDeformedShape: ViewAngle must be"), {}),
        ("NodeTagFontSize", SIZE, {"AnnotateSwitch": "All"}),
    ),
    *refusals(
        "DrawElementResponse",
        *[(size, SIZE, {}) for size in TEXTS],
        ("SupTitleFontSize", SIZE, TITLED),
        ("ResponseQuantity", (5, TypeError, ""), {}),
        ("Action", ("Mx", ValueError, "DrawElementResponse: Action 'Mx'"), {}),
        ("SectionActionList", (5, AttributeError, "index"), {}),
        ("ampFactor", ("x", TypeError, "unsupported operand type(s) for /"), {}),
        (
            "ampFactorDefo",
            ("x", TypeError, "can't multiply sequence by non-int of type 'float'"),
            {},
        ),
        complex_amplitude("ampFactor"),
        complex_amplitude("ampFactorDefo"),
        ("VerticalAxis", ("up", ValueError, "DrawElementResponse: VerticalAxis"), {}),
        ("OpenSeesPyPath", (5, TypeError, ""), {}),
        ("ShowEndsOnly", BOOL, {}),
        ("showSectionTag", BOOL, {}),
        ("showMinMax", BOOL, {}),
        ("setAspectRatio", BOOL, {}),
        ("showAxes", BOOL, {}),
        ("SupTitle", EQ, {}),
    ),
    *[
        row
        for name in ("drawBMD", "drawAFD", "drawSFD")
        for row in refusals(
            name,
            ("TitleFontSize", SIZE, {}),
            ("tickFontSize", SIZE, {}),
            ("SupTitleFontSize", SIZE, TITLED),
            ("ampFactor", TIMES_NONE, {}),
            complex_amplitude("ampFactor"),
            ("linewidth", ("zz", ValueError, "could not convert string to float: 'zz'"), {}),
            ("Title", (None, TypeError, "unsupported operand type(s) for +"), {}),
            ("TitleAppend", (None, TypeError, "can only concatenate str"), {}),
            ("OpenSeesPyPath", (5, TypeError, ""), {}),
            ("drawUndeformed", BOOL, {}),
            ("annotate", BOOL, {}),
            ("showMinMax", BOOL, {}),
            ("setAspectRatio", BOOL, {}),
            ("showAxes", BOOL, {}),
            ("SupTitle", EQ, {}),
        )
    ],
    *refusals(
        "drawBMD",
        (
            "ElementDataArray",
            ({12: {"DistributedGravityLoad": "x"}}, TypeError, "unsupported operand type(s) for /"),
            {},
        ),
        (
            "ElementDataArray",
            ([{}], AttributeError, "drawBMD: ElementDataArray must be a dict"),
            {},
        ),
        ("VerticalAxis", ("up", ValueError, "drawBMD: VerticalAxis"), {}),
    ),
    *refusals(
        "drawAFD",
        (
            "ElementDataArray",
            ({}, KeyError, "drawAFD: ElementDataArray has no record of element 11"),
            {},
        ),
        ("NodeDataArray", ({}, KeyError, "drawAFD: NodeDataArray has no record of node 1"), {}),
    ),
    *refusals(
        "DrawStoryDrift",
        ("TitleFontSize", SIZE, {}),
        ("tickFontSize", SIZE, {}),
        ("SupTitleFontSize", SIZE, TITLED),
        ("linewidth", TIMES_NONE, {}),
        ("linewidth", ("zz", ValueError, "could not convert string to float: 'zz'"), {}),
        ("linestyle", ("zz", ValueError, "'zz' is not a valid value for ls"), {}),
        ("linecolor", ("zz", ValueError, "'zz' is not a valid value for color"), {}),
        ("TitleAppend", (None, TypeError, "can only concatenate str"), {}),
        ("OpenSeesPyPath", (5, TypeError, ""), {}),
        ("annotate", BOOL, {}),
        ("annotateValue", BOOL, {}),
        ("SupTitle", EQ, {}),
    ),
    *refusals("drawFiberSection", ("showFig", BOOL, {})),
]


@pytest.mark.parametrize(
    "drawing, option, value, context, error, fragment",
    REFUSED,
    ids=[f"{r[0]} {r[1]}={type(r[2]).__name__}" for r in REFUSED],
)
def test_a_refused_option_leaves_the_callers_axes_as_they_were(
    rv, request, drawing, option, value, context, error, fragment
):
    model, three_d, call = DRAWINGS[drawing]
    if model:
        request.getfixturevalue(model)
    fig = plt.figure()
    ax = fig.add_subplot(projection="3d" if three_d else None)
    before = ax.get_children()
    with pytest.raises(error) as raised:
        call(rv, **{"FigAx": [fig, ax], "showFig": False, **context, option: value})
    assert fragment in str(raised.value)
    assert (
        ax.get_children() == before and fig.axes == [ax] and not fig.texts and ax.get_title() == ""
    )


# ---- what FigAx must hold ------------------------------------------------------------------------

FLAT = {  # the drawings that draw in 2-D whatever the model, and their models
    "drawBMD": "portal_2d",
    "drawAFD": "portal_2d",
    "drawSFD": "portal_2d",
    "DrawStoryDrift": "three_floors_with_drifts",
    "drawFiberSection": None,
}


@pytest.mark.parametrize("drawing", list(FLAT))
def test_a_flat_drawing_refuses_3d_axes_and_the_callers_figure_still_saves(
    rv, request, tmp_path, capsys, drawing
):
    model = FLAT[drawing]
    if model:
        request.getfixturevalue(model)
    fig = plt.figure()
    ax = fig.add_subplot(projection="3d")
    before = ax.get_children()
    with pytest.raises(
        ValueError, match=f"^{drawing} draws in 2D only, and the axes given in FigAx are 3-D"
    ):
        DRAWINGS[drawing][2](rv, FigAx=[fig, ax], showFig=False)
    assert ax.get_children() == before and capsys.readouterr().out == ""
    fig.savefig(tmp_path / "mine.png")


TWO_AXES = plt.Figure()
WRONG_FIGAX = [
    ([1, 2], "FigAx[0] is not a figure (int has no 'savefig')"),
    ("xy", "FigAx must be a list or tuple [figure, axes], not str"),
    ((plt.Figure(), object()), "FigAx[1] is not axes this drawing can draw into (object has no '"),
    ([object(), object()], "FigAx[0] is not a figure (object has no 'savefig')"),
    (
        [TWO_AXES, TWO_AXES.add_subplot(121), TWO_AXES.add_subplot(122)],
        "FigAx holds 3 items, not the two of a figure and its axes: give [figure, axes]",
    ),
]


@pytest.mark.parametrize("drawing", list(DRAWINGS))
@pytest.mark.parametrize(
    "FigAx, message", WRONG_FIGAX, ids=["ints", "a text", "no axes", "no figure", "three items"]
)
def test_figax_of_wrong_things_is_refused_before_any_print_or_figure(
    rv, request, capsys, drawing, FigAx, message
):
    model, _, call = DRAWINGS[drawing]
    if model:
        request.getfixturevalue(model)
    capsys.readouterr()
    with pytest.raises(TypeError) as raised:
        call(rv, FigAx=FigAx, showFig=False)
    assert str(raised.value).startswith(f"{drawing.split()[0]}: {message}")
    assert plt.get_fignums() == [] and capsys.readouterr().out == ""


class StandIn:
    """Something that acts like the object it wraps, as a caller's own stand-in would."""

    def __init__(self, wrapped):
        self._wrapped = wrapped

    def __getattr__(self, name):
        return getattr(self._wrapped, name)


@pytest.mark.parametrize(
    "drawing",
    ["DrawModel", "drawDeformedShape", "drawBMD", "drawAFD", "DrawStoryDrift", "drawFiberSection"],
)
def test_a_stand_in_for_figure_and_axes_keeps_working(rv, request, capsys, drawing):
    model, _, call = DRAWINGS[drawing]
    if model:
        request.getfixturevalue(model)
    fig, ax = plt.subplots()
    call(rv, FigAx=[StandIn(fig), StandIn(ax)], showFig=False)
    assert ax.get_children() and plt.get_fignums() == [fig.number]
