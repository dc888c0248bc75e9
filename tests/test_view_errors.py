"""Errors a user can act on: a view that cannot draw what it is given keeps the exception type its
description names, says what is wrong and what to do, and raises before making a figure when it can
tell first. The caller's model is left as it was."""
import matplotlib.pyplot as plt
import openseespy.opensees as ops
import pytest

pytestmark = pytest.mark.usefixtures("clean_drawing_env")

EMPTY = "the OpenSees domain has no nodes: build a model before drawing it"
FLOORS = {0: {"FirstNodeTag": 1, "FloorYcoord": 0.0}, 1: {"FirstNodeTag": 99, "FloorYcoord": 120.0}}


def axes_2d():
    return list(plt.subplots())


def column_11():
    """The record of the portal's column 11, without node records."""
    return {11: {"NodeI": 1, "NodeJ": 2, "StructuralElement": "Column"}}


# (model fixture or None for an empty domain, call, exception type, message, figures left open)
CASES = {
    "DrawModel, empty domain": (None, lambda rv: rv.DrawModel(), IndexError, f"DrawModel: {EMPTY}", 0),
    "DrawModeShape, empty domain": (None, lambda rv: rv.DrawModeShape(1), IndexError, f"DrawModel: {EMPTY}", 0),
    "drawDeformedShape, empty domain": (None, lambda rv: rv.drawDeformedShape(), IndexError, f"drawDeformedShape: {EMPTY}", 0),
    "DrawCurvatures, empty domain": (None, lambda rv: rv.DrawCurvatures(), IndexError, f"DrawElementResponse: {EMPTY}", 0),
    "drawBMD, empty domain": (None, lambda rv: rv.drawBMD(), IndexError, f"drawBMD: {EMPTY}", 0),
    "DrawStoryDrift, empty domain": (None, lambda rv: rv.DrawStoryDrift(FLOORS), IndexError, f"DrawStoryDrift: {EMPTY}", 0),
    "mode 5 after eigen(2)": ("portal_2d", lambda rv: rv.DrawModeShape(5), ops.OpenSeesError,
                              "mode 5 was not computed: eigen was asked for 2 modes; run eigen with at least 5 modes "
                              "before drawing mode 5", 0),
    "3-D model, drawQuick2DModelFrame": ("rc_frame_3d", lambda rv: rv.drawQuick2DModelFrame(), ValueError,
                                         "drawQuick2DModelFrame draws 2D models, and this model is 3D (node 1 has 3 "
                                         "coordinates): use drawQuick3DModelFrame for a 3D model, or DrawModel", 0),
    "3-D model, displayOSmodel": ("rc_frame_3d", lambda rv: rv.displayOSmodel(axes_2d()[1]), ValueError,
                                  "displayOSmodel draws 2D models, and this model is 3D (node 1 has 3 coordinates): "
                                  "use DrawModel with FigAx for a model in 1D or 3D", 1),
    "1-D model, displayOSmodel": ("truss_1d", lambda rv: rv.displayOSmodel(axes_2d()[1]), ValueError,
                                  "displayOSmodel draws 2D models, and this model is 1D (node 1 has 1 coordinate): "
                                  "use DrawModel with FigAx for a model in 1D or 3D", 1),
    "3-D model, displayOSmodelWithHinges": ("rc_frame_3d", lambda rv: rv.displayOSmodelWithHinges(axes_2d()[1]),
                                            ValueError, "displayOSmodelWithHinges draws 2D models, and this model is 3D", 1),
    "2-D model, drawQuick3DModelFrame": ("portal_2d", lambda rv: rv.drawQuick3DModelFrame(), ValueError,
                                         "drawQuick3DModelFrame draws 3D models, and this model is 2D (node 1 has 2 "
                                         "coordinates): use drawQuick2DModelFrame for a 2D model, or DrawModel", 0),
    "2-D model, drawDeformedShape3D": ("portal_2d", lambda rv: rv.drawDeformedShape3D(), ValueError,
                                       "drawDeformedShape3D draws 3D models, and this model is 2D (node 1 has 2 "
                                       "coordinates): use drawDeformedShape for a model in 1D or 2D", 0),
    "Dim 2D, 3-D model": ("rc_frame_3d", lambda rv: rv.DrawModel(Dim="2D"), ValueError,
                          "DrawModel: Dim '2D' does not draw in 3D, and this model is 3D (node 1 has 3 coordinates): "
                          "leave Dim at 'none', or give '3D'", 0),
    "Dim 2DX, 3-D model": ("rc_frame_3d", lambda rv: rv.DrawModel(Dim="2DX"), ValueError,
                           "DrawModel: Dim '2DX' does not draw in 3D", 0),
    "2-D axes, 3-D model, DrawModel": ("rc_frame_3d", lambda rv: rv.DrawModel(FigAx=axes_2d()), ValueError,
                                       "DrawModel draws this model in 3D, and the axes given in FigAx are not 3-D: give "
                                       "axes made with projection='3d', or leave FigAx empty for a figure of its own", 1),
    "2-D axes, Dim 3D, DrawModel": ("portal_2d", lambda rv: rv.DrawModel(Dim="3D", FigAx=axes_2d()), ValueError,
                                    "DrawModel draws this model in 3D, and the axes given in FigAx are not 3-D", 1),
    "2-D axes, 3-D model, drawDeformedShape": ("rc_frame_3d", lambda rv: rv.drawDeformedShape(FigAx=axes_2d()), ValueError,
                                               "drawDeformedShape draws this model in 3D, and the axes given in FigAx "
                                               "are not 3-D", 1),
    "2-D axes, 3-D model, DrawRotations": ("rc_frame_3d", lambda rv: rv.DrawRotations(FigAx=axes_2d()), ValueError,
                                           "DrawElementResponse draws this model in 3D, and the axes given in FigAx "
                                           "are not 3-D", 1),
    "DrawStoryDrift, node the model lacks": ("three_floors_with_drifts", lambda rv: rv.DrawStoryDrift(FLOORS),
                                             ValueError, "DrawStoryDrift: floor 1 names node 99 as its FirstNodeTag, "
                                             "and the OpenSees model has no node 99: give the tag of a node on that floor",
                                             1),
    "DrawElementResponse, Action Mx": ("portal_2d", lambda rv: rv.DrawElementResponse(Action="Mx"), ValueError,
                                       "DrawElementResponse: Action 'Mx' is not a section action of SectionActionList: "
                                       "give one of 'P', 'Mz', 'My', 'T', 'Vy', 'Vz', 'Mzy', 'Myz', 'Vzy', 'Vyz'", 0),
    "drawAFD without records": ("portal_2d", lambda rv: rv.drawAFD(), KeyError,
                                "drawAFD: ElementDataArray has no record of element 11: pass the element records that "
                                "buildModelData makes (ModelData['ElementDataArray']), one for every element of the model", 1),
    "drawSFD without node records": ("portal_2d", lambda rv: rv.drawSFD(ElementDataArray=column_11()),
                                     IndexError, "drawSFD: NodeDataArray holds no node records: pass the node records that "
                                     "buildModelData makes (ModelData['NodeDataArray']), one for every node of the model", 1),
    "drawSFD, a node record missing": ("portal_2d", lambda rv: rv.drawSFD(ElementDataArray=column_11(),
                                                                          NodeDataArray={1: {"Xcoord": 0.0, "Ycoord": 0.0}}),
                                       KeyError, "drawSFD: NodeDataArray has no record of node 2: pass the node records", 1),
    "drawAFD, a record without its member kind": ("portal_2d",
                                                  lambda rv: rv.drawAFD(ElementDataArray={11: {"NodeI": 1, "NodeJ": 2}}),
                                                  KeyError, "drawAFD: the record of element 11 in ElementDataArray has no "
                                                  "'StructuralElement': pass the element records", 1),
    "a response word OpenSees cannot read": ("cantilever_2d_with_hinge",
                                             lambda rv: rv.DrawElementResponse(ResponseQuantity="Curvature\udcff"),
                                             UnicodeEncodeError, "utf-8", 1),
    "a response word too long for OpenSees": ("cantilever_2d_with_hinge",
                                              lambda rv: rv.DrawElementResponse(ResponseQuantity="x" * 128), ValueError,
                                              "OpenSees reads a word of at most 127 bytes, and 'xxxx", 1),
    "drawFiberSection, a list": (None, lambda rv: rv.drawFiberSection([["fiber", 0.0, 0.0, 1.0, 1]]), TypeError,
                                 "drawFiberSection: FiberSectionCommandData must be a dict of command records "
                                 "(label -> ['patch', ...], as the section builders make it), not list", 0),
}


@pytest.mark.parametrize("model, call, error, message, figures", CASES.values(), ids=list(CASES))
def test_errors_name_the_cause_and_what_to_do(rv, request, shows, model, call, error, message, figures):
    ops.wipe()
    if model:
        request.getfixturevalue(model)
    nodes = ops.getNodeTags()
    with pytest.raises(error) as raised:
        call(rv)
    assert type(raised.value) is error
    text = raised.value.args[0]
    assert text.startswith(message), text
    assert len(plt.get_fignums()) == figures and shows.count == 0
    assert ops.getNodeTags() == nodes
