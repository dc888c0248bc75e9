"""The live-model fuzz: seven live OpenSees models, one valid call of every function of the module,
the mutations of one argument, and the child process that runs a batch of such calls.

A case is (function, model, argument, mutation): the function's valid call on a freshly built model
with that one argument replaced (argument "-" is the valid call itself). A case that answers wrongly
(see run_case) is reported as "FAULT <what>". `test_live_fuzz.py` hands
batches of cases to children (`python live_fuzz.py CASES PROGRESS`, the cases a JSON file); a
child writes "> i" before and "< i seconds outcome" after case i to PROGRESS, so a child that dies
or hangs names the case it was on.
"""

import itertools
import json
import math
import operator
import os
import signal
import sys
import time

from shared_fixtures import linear_static_step, refusing

# ---- the seven live models ----------------------------------------------------------------------

MATERIAL, SECTION, NEW_SECTION = 901, 901, 902  # tags every live model keeps free for the calls


def _ops():
    import openseespy.opensees as ops

    return ops


def _static_setup(ops, integrator):
    ops.constraints("Plain")
    ops.numberer("RCM")
    ops.system("BandGeneral")
    ops.test("NormDispIncr", 1e-8, 25)
    ops.algorithm("Newton")
    ops.integrator(*integrator)
    ops.analysis("Static")


def build_empty_domain():
    _ops().wipe()


def build_portal_2d_elastic():
    from live_models import build_portal_2d

    build_portal_2d()
    _material_and_section(_ops(), ndm=2)


LOST_NODE = {"NodeTag": 3, "Xcoord": 4.0, "Ycoord": 3.0}  # the portal's node the next model removes


def build_portal_2d_lost_node():
    """The 2-D elastic portal after ops.remove("node", 3) while elements 12 (2-3) and 13 (4-3) still
    use node 3: OpenSees ends the process when it analyses this model or computes those elements'
    forces (eleForce, their "force" and "localForce" responses, reactions)."""
    build_portal_2d_elastic()
    _ops().remove("node", LOST_NODE["NodeTag"])


def build_fiber_frame_pushed():
    """A 2-D portal of force-based members on a Steel01 fiber section (columns 1, 2; beam 3; bases
    1 and 4 fixed, masses at 2 and 3), pushed by displacement control of node 2 in X past yield."""
    ops = _ops()
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    for tag, x, y in [(1, 0.0, 0.0), (2, 0.0, 120.0), (3, 240.0, 120.0), (4, 240.0, 0.0)]:
        ops.node(tag, x, y)
    ops.fix(1, 1, 1, 1)
    ops.fix(4, 1, 1, 1)
    ops.mass(2, 1.0, 1.0, 0.0)
    ops.mass(3, 1.0, 1.0, 0.0)
    ops.uniaxialMaterial("Steel01", 1, 50.0, 29000.0, 0.02)
    ops.section("Fiber", 1, "-GJ", 1.0e6)
    ops.patch("rect", 1, 8, 1, -5.0, -5.0, 5.0, 5.0)
    ops.beamIntegration("Lobatto", 1, 1, 4)
    ops.geomTransf("Linear", 1)
    for tag, i, j in [(1, 1, 2), (2, 4, 3), (3, 2, 3)]:
        ops.element("forceBeamColumn", tag, i, j, 1, 1)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(2, 1.0, 0.0, 0.0)
    _static_setup(ops, ("DisplacementControl", 2, 1, 0.25))
    assert ops.analyze(8) == 0
    _material_and_section(ops, ndm=2, section=False)


def build_frame_3d_after_eigen():
    from live_models import build_frame_3d

    build_frame_3d()
    _material_and_section(_ops(), ndm=3)


def build_zero_length_spring():
    """Node 2 on node 1 (fixed, both at the origin, ndm 2, ndf 3), joined by zeroLength 1 of three
    Elastic materials in directions 1 2 3; mass and a load at 2; one static step, eigen(2); then the
    load pattern is removed (the state stays): the one live model a test rig may join."""
    ops = _ops()
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.node(1, 0.0, 0.0)
    ops.node(2, 0.0, 0.0)
    ops.fix(1, 1, 1, 1)
    ops.mass(2, 1.0, 1.0, 1.0)
    for mat in (1, 2, 3):
        ops.uniaxialMaterial("Elastic", mat, 100.0 * mat)
    ops.element("zeroLength", 1, 1, 2, "-mat", 1, 2, 3, "-dir", 1, 2, 3)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(2, 1.0, 0.5, 0.1)
    linear_static_step(ops)
    ops.eigen(2)
    ops.remove("loadPattern", 1)
    _material_and_section(ops, ndm=2)


def build_truss_1d():
    import live_models

    live_models.build_truss_1d()
    _material_and_section(_ops(), ndm=1)


def _material_and_section(ops, ndm, section=True):
    """The Elastic material and section the section and material calls take (none in 1-D, where
    OpenSees has no Elastic section)."""
    ops.uniaxialMaterial("Elastic", MATERIAL, 29000.0)
    if section and ndm == 2:
        ops.section("Elastic", SECTION, 29000.0, 10.0, 100.0)
    elif section and ndm == 3:
        ops.section("Elastic", SECTION, 29000.0, 10.0, 100.0, 100.0, 11000.0, 50.0)


MODELS = {
    "empty_domain": build_empty_domain,
    "portal_2d_elastic": build_portal_2d_elastic,
    "portal_2d_lost_node": build_portal_2d_lost_node,
    "fiber_frame_pushed": build_fiber_frame_pushed,
    "frame_3d_after_eigen": build_frame_3d_after_eigen,
    "zero_length_spring": build_zero_length_spring,
    "truss_1d": build_truss_1d,
}


def _floors(low, high, y):
    return {
        1: {"FirstNodeTag": low, "FloorYcoord": 0.0},
        2: {"FirstNodeTag": high, "FloorYcoord": y},
    }


# What the valid calls need of each model: a free node with mass, controlled in `dof`; the mode
# a drawing shows (0 where no eigen has run); modes for damping; the dimension texts; the floors.
_PORTAL = dict(
    node=2,
    dof=1,
    mode=1,
    modes=2,
    dim="2D",
    mc_dim="2D",
    section=SECTION,
    floors=_floors(1, 2, 3.0),
)
FACTS = {
    "empty_domain": _PORTAL,
    "portal_2d_elastic": _PORTAL,
    "portal_2d_lost_node": dict(_PORTAL, lost=[LOST_NODE]),
    "fiber_frame_pushed": dict(_PORTAL, mode=0, section=1, floors=_floors(1, 2, 120.0)),
    "frame_3d_after_eigen": dict(
        _PORTAL, node=5, dim="3D", mc_dim="3Dz", floors=_floors(1, 5, 3.0)
    ),
    "zero_length_spring": dict(_PORTAL, floors=_floors(1, 2, 1.0)),
    "truss_1d": dict(
        _PORTAL, node=3, mode=1, modes=2, dim="1D", mc_dim="1D", floors=_floors(1, 3, 5.0)
    ),
}
LIVE = tuple(MODELS)  # calls that read or change the live domain run on every model
ONE = ("portal_2d_elastic",)  # calls that do not read the domain run on one


# ---- placeholders of the valid calls, resolved in the child -------------------------------------


class Fact:
    """A value of the model's FACTS."""

    def __init__(self, key):
        self.key = key


class _Facts:
    def __getattr__(self, key):
        return Fact(key)


F = _Facts()


class Make:
    """A value made in the child right before the call (figures, files, records of the live model);
    `kind` is what it is, for the mutations that fit it."""

    def __init__(self, make, kind="object"):
        self.make, self.kind = make, kind


def resolve(value, facts):
    if isinstance(value, Fact):
        return facts[value.key]
    if isinstance(value, Make):
        return value.make(facts)
    if isinstance(value, list):
        return [resolve(v, facts) for v in value]
    if isinstance(value, dict):
        return {k: resolve(v, facts) for k, v in value.items()}
    return value


def kind_of(value, facts):
    """The kind of a valid value ("int", "float", "bool", "str", "seq", "dict", "object") without
    making it."""
    if isinstance(value, Make):
        return value.kind
    if isinstance(value, Fact):
        value = facts[value.key]
    for kind, types in [
        ("bool", bool),
        ("int", int),
        ("float", float),
        ("str", str),
        ("seq", (list, tuple)),
        ("dict", dict),
    ]:
        if isinstance(value, types):
            return kind
    return "object"


def _axes(projection=None):
    def make(facts):
        import matplotlib.pyplot as plt

        fig = plt.figure(figsize=(2, 2), dpi=20)
        return fig.add_subplot(projection=projection)

    return Make(make)


def _fig_ax(facts):
    import matplotlib.pyplot as plt

    fig = plt.figure(figsize=(2, 2), dpi=20)
    return [fig, fig.add_subplot(projection="3d" if facts["dim"] == "3D" else None)]


AX2D, AX3D, FIGAX = _axes(), _axes("3d"), Make(_fig_ax, "seq")


def _frame_description(facts=None):
    """A one-bay, one-story frame description for the frame tool (sections C and B)."""
    return {
        "StoryHeights": [12.0],
        "BayWidths": [20.0],
        "ColumnSectionStoryArray": {1: ["C", "C"]},
        "BeamSectionFloorArray": {1: ["B"]},
        "SectionLibrary": {
            "C": {"A": 20.0, "E": 29000.0, "Iz": 800.0},
            "B": {"A": 15.0, "E": 29000.0, "Iz": 1200.0},
        },
        "DistributedGravityLoad": {1: [1.0]},
        "NodalLoad": {(1, 0, "FX"): 5.0},
    }


_FRAME_CACHE = {}


def _frame_records(facts):
    """The completed description and the analysis record of the frame tool's frame, analysed once
    per child (the analysis wipes the domain) and copied for every call."""
    import copy

    import RirevaziroVa as rv

    if not _FRAME_CACHE:
        md = rv.buildModelData(_frame_description())
        _FRAME_CACHE.update(md=md, results=rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md))
        MODELS_DIRTY.add("frame tool")
    return copy.deepcopy(_FRAME_CACHE["md"]), copy.deepcopy(_FRAME_CACHE["results"])


def _board(facts):
    """A drawing board holding one small figure under each of the nine view keys."""
    import matplotlib.pyplot as plt

    fig = plt.figure(figsize=(1, 1), dpi=10)
    keys = [
        "Model",
        "NodeTags",
        "ElementTags",
        "ElementSections",
        "Loads",
        "Defo",
        "BMD",
        "SFD",
        "AFD",
    ]
    return {"fig" + key: fig for key in keys}


def _live_records(facts):
    """NodeDataArray and ElementDataArray records of the live model as the frame tool writes them
    (first two coordinates; columns where the ends differ in Y), with the records of the nodes the
    model lost, which the caller's records still hold."""
    ops = _ops()
    nodes = {record["NodeTag"]: dict(record) for record in facts.get("lost", [])}
    for tag in ops.getNodeTags():
        xy = (list(ops.nodeCoord(tag)) + [0.0, 0.0])[:2]
        nodes[tag] = {"NodeTag": tag, "Xcoord": xy[0], "Ycoord": xy[1]}
    elements = {}
    for tag in ops.getEleTags():
        ends = ops.eleNodes(tag)
        if len(ends) == 2:
            kind = "Beam" if nodes[ends[0]]["Ycoord"] == nodes[ends[1]]["Ycoord"] else "Column"
            elements[tag] = {"StructuralElement": kind, "NodeI": ends[0], "NodeJ": ends[1]}
    return nodes, elements


NODE_RECORDS = Make(lambda facts: _live_records(facts)[0], "dict")
ELEMENT_RECORDS = Make(lambda facts: _live_records(facts)[1], "dict")
FRAME_DESCRIPTION = Make(_frame_description, "dict")
COMPLETED_FRAME = Make(lambda facts: _frame_records(facts)[0], "dict")
FRAME_RESULTS = Make(lambda facts: _frame_records(facts)[1], "dict")
BOARD = Make(_board, "dict")
ELEMENT_FORCES = Make(lambda facts: __import__("RirevaziroVa").getAllElementForces(), "dict")
LATER = Make(lambda facts: _ops().getTime() + 0.03, "float")  # a time 3 steps of 0.01 ahead


def _record_file(facts):
    with open("record.AT2", "w") as out:
        out.write(
            "PEER record\nfuzz\nACCELERATION TIME HISTORY IN UNITS OF G\nNPTS=  4, DT= .0100 SEC\n"
        )
        out.write("0.0 0.1 -0.1 0.0\n")
    return "record.AT2"


RECORD_FILE = Make(_record_file, "record")  # a file the module reads
OUT_FILE = Make(lambda facts: "out.txt", "file")  # a file OpenSees writes

# A command map of every component kind, on material MATERIAL.
COMMAND_MAP = {
    "sectionCall": ["section", "Fiber", NEW_SECTION, "-GJ", 1.0e6],
    "Core": ["patch", "rect", MATERIAL, 2, 2, -1.0, -1.0, 1.0, 1.0],
    "Skew": ["patch", "quad", MATERIAL, 2, 1, -1.0, 1.0, -1.0, 2.0, 1.0, 2.0, 1.0, 1.0],
    "Ring": ["patch", "circ", MATERIAL, 4, 1, 0.0, 0.0, 2.0, 3.0, 0.0, 180.0],
    "Bars": ["layer", "straight", MATERIAL, 3, 0.1, -0.5, 0.0, 0.5, 0.0],
    "Hoop": ["layer", "circ", MATERIAL, 4, 0.1, 0.0, 0.0, 2.5, 0.0, 360.0],
    "Strain": ["fiber", 0.0, 0.0, 0.0, MATERIAL, {"yield": [-0.002, 0.002]}],
}
FIBER_DATA = {
    "GJ": 1.0e6,
    "fiberData": {"f": [0.0, 0.0, 0.5, MATERIAL]},
    "layerData": {"l": ["straight", MATERIAL, 2, 0.1, -0.5, 0.0, 0.5, 0.0]},
    "patchData": {"p": ["rect", MATERIAL, 2, 2, -1.0, -1.0, 1.0, 1.0]},
}
GENERAL_FIBER_DATA = {
    "GJ": 1.0e6,
    "FiberInputData": {
        "f": {"FiberType": "fiber", "CoordData": [0.0, 0.0], "Area": 0.5, "MaterialTag": MATERIAL},
        "l": {
            "FiberType": "layer",
            "LayerType": "straight",
            "MaterialTag": MATERIAL,
            "LayerData": [2, 0.1],
            "CoordData": [-0.5, 0.0, 0.5, 0.0],
        },
        "p": {
            "FiberType": "patch",
            "PatchType": "rect",
            "MaterialTag": MATERIAL,
            "SubDivData": [2, 2],
            "CoordData": [-1.0, -1.0, 1.0, 1.0],
        },
    },
}

# ---- one valid call of every function -----------------------------------------------------------


class Row:
    """One valid call: positional `args`, keyword `kwargs` (the options of a drawing), the models it
    runs on, whether it changes the domain (the model is built anew after it), and the arguments
    that count work (steps, points, subplots): those are not given counts no run can finish.
    `numbers` are the arguments handed to OpenSees as numbers: a call given None, a text or a
    complex number there must not report success, and one given another type of the same number
    (numpy's, a Decimal) must answer as the same call given the Python number (checked on the models
    of COMPARED). `computed` are the arguments the module computes with, held to the same two rules
    for complex numbers and numpy's scalars of every width; `sequences` those that must be sequences
    of numbers (a call given a mapping, a set, bytes or a text there must not report success).
    `variant` names a second valid call of the same function (its key in CALL)."""

    def __init__(
        self,
        name,
        *args,
        on=ONE,
        changes=False,
        counts=(),
        numbers=(),
        computed=(),
        sequences=(),
        variant="",
        **kwargs,
    ):
        self.name, self.args, self.kwargs = name, args, kwargs
        self.on, self.changes, self.counts, self.numbers = on, changes, counts, numbers
        self.computed, self.sequences = computed, sequences
        self.key = f"{name} ({variant})" if variant else name

    def arguments(self):
        """(key, valid value) of every argument: its position, or its keyword."""
        return [*enumerate(self.args), *self.kwargs.items()]


R = Row
CALLS = [
    # units, plotting helpers, colours, buttons
    R("setMyUnits", "inch", "kip", "sec", 0),
    R("round_to_N", 12345.6, 2, computed=(0, 1)),
    R("reverseDictionaryLookup", 1, {"a": 1, "b": 2}),
    R("getLocalsDictNumbers", {"a": 1, "b": "t", "_c": 2.0}),
    R("getLocalsDict", {"a": 1, "b": 2}, ["a"]),
    R("getKWargsDefaultsModelView"),
    R("setKWarg", "Title", {"Title": "t"}, {"Title": "d"}),
    R(
        "createFigBucket",
        counts=("nRowSubplot", "nColSubplot"),
        FigName="bucket",
        facecolor="w",
        edgecolor="k",
        nRowSubplot=1,
        nColSubplot=2,
        iSubplot=1,
        figSizeH=2,
        figSizeV=2,
        DPI=20,
    ),
    R("set_aspect_equal_3d", AX3D),
    R("removePlotBorder", AX2D),
    R("removeAxisLabels", AX2D, ["x", "y"]),
    R("clearPlotExtras", AX2D),
    R("setDarkBackground"),
    R("reverseXaxis", AX2D),
    R("reverseYaxis", AX2D),
    R("transformAxes3D", [1.0, 2.0, 3.0], "Y"),
    R("transformAxes3DTitles", ["x", "y", "z"], "X"),
    R("rotateVector3D", [1.0, 0.0, 0.0], 10.0, 20, 30.0, "deg", computed=(1, 2, 3)),
    R("plotYoneList", [1.0, 2.0, 3.0], "t", "Y", True),
    R("plotXYoneList", [1.0, 2.0, 3.0], [4.0, 5.0, 6.0], "t", "X", "Y", True),
    R("plotXY", [[1.0, 2.0], [3.0, 4.0]], [[1.0, 2.0], [3.0, 4.0]], "t", "X", "Y", True),
    R("makeFigAx", "f", 2, 2),
    R("makeFigAxSized", "f", 2, 2, 20),
    R("formatAx", AX2D, "T", "x", "y", 12, 10, "best", "w", 0, 1),
    R("formatAx3D", AX3D, "T", "x", "y", "z", 12, 10, "best", "w", 0),
    R("evalFx", "x**2", 0.5, 1.0, 10, counts=(3,), computed=(1, 2, 3)),
    R("plotFx", "x**2", 0.5, 1.0, 10, counts=(3,), computed=(1, 2, 3)),
    R("getColorList"),
    R("getColorListGrays"),
    R("getColorListBlueGrays"),
    R("getAllColorList"),
    R("getAllColorList_Light"),
    R("demoAllColors_Spyder"),
    R("demoAllColors"),
    R("makeCommandButton", "b", "lambda button: None"),
    R("makeCommandButtonWithLabel", "b", "lambda button: None"),
    # the frame-analysis tool
    R("buildModelData", FRAME_DESCRIPTION),
    R("RunStaticElasticFrameAnalysisInOpenSeesPy", COMPLETED_FRAME, changes=True),
    R("getAnalysisResults", on=LIVE),
    R("DrawThis", ["Model", "Loads", "BMD"], COMPLETED_FRAME, {}, FRAME_RESULTS, 1),
    R("SavePlotFigures", BOARD),
    R("initializeOutputSwitches"),
    R("InitializeAll"),
    R("DisplayModelDataTables"),
    R("DisplayOutputTables", FRAME_RESULTS),
    # model views
    R(
        "DrawModel",
        on=LIVE,
        Title="m",
        thisMode=F.mode,
        ModeAmp=10,
        AnnotateSwitch="All",
        SpiralAmp=1,
        DrawNodes=True,
        ViewAngle=[30, 30],
        Dim="none",
        showLocalxaxis="r",
        ElementDataArray={1: {"SectionLabel": {"a": "s"}}},
    ),
    R("drawModel", "none", "m", F.mode, 10, "All", on=LIVE),
    R("DrawModeShape", 1, on=LIVE, ModeAmp=10, FigAx=FIGAX),
    R("DrawModeShapes", 2, on=LIVE, usePlotly=False, drawUndeformed=True),
    R("getSpiralPoints"),
    R(
        "drawDeformedShape",
        10,
        on=LIVE,
        Title="d",
        AnnotateSwitch="All",
        ViewAngle=[20, 40],
        FigAx=FIGAX,
    ),
    R("DrawDeformedShape", 10, on=LIVE, drawUndeformed=True, lineLabel="d", SupTitle="s"),
    R("drawQuick3DModelFrame", "q", on=LIVE),
    R("drawQuick2DModelFrame", "q", on=LIVE),
    R("drawDeformedShape3D", 10, "d", on=LIVE),
    R("displayOSmodel", AX2D, on=LIVE),
    R("displayOSmodelWithHinges", AX2D, on=LIVE),
    # element responses, force diagrams, story drift
    R(
        "DrawElementResponse",
        on=LIVE,
        ResponseQuantity="Curvature",
        Action="Mz",
        ampFactor=5,
        showSectionTag=True,
        ElementClassMap={1: "BeamHingeNodeI"},
        ResponseIndex=0,
        ShowEndsOnly=False,
    ),
    R("DrawCurvatures", on=LIVE, ampFactor=5, Action="Mzy"),
    R("drawCurvatures", on=LIVE, ShowEndsOnly=True, FigAx=FIGAX),
    R("DrawRotations", on=LIVE, ampFactor=5, SectionActionList=["P", "Mz", "My", "T", "Vy", "Vz"]),
    R("drawRotations", on=LIVE, ampFactorDefo=10),
    R("DrawPlasticRotations", on=LIVE, ResponseIndex=0),
    R("drawPlasticRotations", on=LIVE, Action="Mz"),
    R("DrawMUy", on=LIVE, ampFactor=5),
    R(
        "drawBMD",
        on=LIVE,
        ampFactor=0.1,
        annotate=True,
        ElementDataArray={3: {"DistributedGravityLoad": 1.0}},
    ),
    R(
        "drawAFD",
        on=LIVE,
        ampFactor=0.1,
        NodeDataArray=NODE_RECORDS,
        ElementDataArray=ELEMENT_RECORDS,
        annotate=True,
    ),
    R(
        "drawSFD",
        on=LIVE,
        ampFactor=0.1,
        NodeDataArray=NODE_RECORDS,
        ElementDataArray=ELEMENT_RECORDS,
    ),
    R("DrawStoryDrift", F.floors, on=LIVE, annotate=True, annotateValue=True),
    # model queries and beam-integration rules
    R("getAllNodeDisp", "", on=LIVE),
    R("getAllElementForces", "", on=LIVE),
    R("getElementForces", on=LIVE),
    R("getAllElementForcesMax", ELEMENT_FORCES, on=LIVE),
    R("getModelNodeData", "", on=LIVE),
    R("getModelElementData", "", on=LIVE),
    R("getModelElementData_df", "", on=LIVE),
    R("getAllElementResponse_AllSectionDefo", "", on=LIVE),
    R("GetPeriods", 1, True, "", False, on=LIVE, changes=True, numbers=(0,)),
    R("getPeriods", 2, False, "", on=LIVE, changes=True, numbers=(0,)),
    R(
        "ops_recorder",
        "Node",
        "-file",
        OUT_FILE,
        "-node",
        F.node,
        "-dof",
        1,
        "disp",
        on=LIVE,
        changes=True,
        numbers=(4, 6),
    ),
    R(
        "ops_recorder",
        "Element",
        "-file",
        OUT_FILE,
        "-ele",
        1,
        "section",
        1,
        "force",
        on=LIVE,
        changes=True,
        numbers=(4,),
        variant="element recorder",
    ),
    R("getIntegrationGaussLobattoQuadratureWts", 5),
    R("getIntegrationGaussLobattoQuadratureLocs", 5),
    R("getSectionLocationsHingeRadauBeamIntegration", 10.0, 1.0, 1.5, computed=(0, 1, 2)),
    R("getWeightsHingeRadauBeamIntegration", 10.0, 1.0, 1.5, computed=(0, 1, 2)),
    R("getSectionLocationsHingeRadauTwoBeamIntegration", 10.0, 1.0, 1.5, computed=(0, 1, 2)),
    R("getWeightsHingeRadauTwoBeamIntegration", 10.0, 1.0, 1.5, computed=(0, 1, 2)),
    R(
        "getIntegrationWeights_LowOrderBeamIntegration",
        [0.0, 0.3, 0.6, 1.0],
        [0.2],
        computed=(0, 1),
    ),
    # analysis runners and records
    R(
        "getAnalysisParametersStatic",
        F.node,
        F.dof,
        0.01,
        "",
        on=LIVE,
        changes=True,
        numbers=(0, 1, 2),
    ),
    R("getAnalysisParametersDynamic", "", on=LIVE, changes=True),
    R("runQuickGravityAnalysis", 2, "", on=LIVE, changes=True, counts=(0,), numbers=(0,)),
    R(
        "runQuickStaticAnalysis",
        [0.01, -0.01],
        1.0,
        2,
        F.node,
        F.dof,
        True,
        "",
        on=LIVE,
        changes=True,
        counts=(2,),
        numbers=(0, 1, 2, 3, 4),
        sequences=(0,),
    ),
    R(
        "RunCyclicStaticAnalysis",
        F.node,
        F.dof,
        1.0,
        [0.01],
        2,
        "",
        F.node,
        0,
        "t",
        on=LIVE,
        changes=True,
        counts=(4,),
        numbers=(0, 1, 2, 3, 4),
        sequences=(3,),
    ),
    R("RunEQDynamicAnalysis", LATER, 0.01, "", on=LIVE, changes=True, numbers=(0, 1)),
    R(
        "ApplyDamping",
        0.05,
        1,
        F.modes,
        1.0,
        0.0,
        1.0,
        0.0,
        "",
        on=LIVE,
        changes=True,
        numbers=(0, 1, 2, 3, 4, 5, 6),
    ),
    R("ReadSMDFileToList", RECORD_FILE, 1.5, computed=(1,)),
    R(
        "runOpenSees_SDOF_Transient",
        1.0,
        6.28,
        0.05,
        0.01,
        [0.0, 0.1, -0.1, 0.0],
        0.01,
        1.0,
        "Elastic",
        [100.0],
        1.0,
        True,
        True,
        False,
        changes=True,
        numbers=(0, 1, 2, 3, 4, 5, 6, 8, 9),
        sequences=(4, 8),
    ),
    R(
        "runOpenSeesSDOF_elastic",
        [0.0, 0.1, -0.1, 0.0],
        0.01,
        1.0,
        0.05,
        1,
        -999,
        "valueList",
        "",
        changes=True,
        counts=(5,),
        numbers=(0, 1, 2, 3, 4, 5),
        sequences=(0,),
    ),
    # fiber sections, materials, moment-curvature
    R("buildSection", NEW_SECTION, {"FiberSectionCommandData": COMMAND_MAP}, on=LIVE, changes=True),
    R("buildFiberSection", NEW_SECTION, FIBER_DATA, on=LIVE, changes=True),
    R("getFiberSectionCommandData", NEW_SECTION, FIBER_DATA, on=LIVE, changes=True),
    R("buildGeneralizedFiberSection", NEW_SECTION, GENERAL_FIBER_DATA, on=LIVE, changes=True),
    R(
        "getFiberCommands_Wsection",
        NEW_SECTION,
        MATERIAL,
        "W14X90",
        1.0e9,
        2,
        2,
        1,
        2,
        1,
        computed=(3, 4),
    ),
    R(
        "buildStandardWsectionFiber",
        NEW_SECTION,
        MATERIAL,
        "W14X90",
        2,
        2,
        1,
        2,
        1,
        1.0e9,
        on=LIVE,
        changes=True,
        computed=(3,),
    ),
    R(
        "buildWsectionFiber",
        NEW_SECTION,
        MATERIAL,
        10.0,
        5.0,
        1.0,
        0.5,
        2,
        1,
        2,
        1,
        1.0e9,
        on=LIVE,
        changes=True,
        computed=(2, 3, 4, 5, 10),
    ),
    R(
        "getCommandDataRectPatchCoreWithCover",
        1,
        2,
        10.0,
        20.0,
        1.0,
        1.0,
        1.5,
        1.5,
        4,
        4,
        4,
        2,
        computed=(2, 3, 4, 5, 6, 7),
    ),
    R(
        "BuildRCrectSection",
        NEW_SECTION,
        20.0,
        10.0,
        1.5,
        1.5,
        MATERIAL,
        MATERIAL,
        MATERIAL,
        2,
        0.5,
        2,
        0.5,
        2,
        0.5,
        4,
        4,
        2,
        2,
        1.0e9,
        on=LIVE,
        changes=True,
        counts=(12,),
        computed=(1, 2, 3, 4, 9, 11, 13, 18),
    ),
    R("getMaterialInputArray", {"MaterialModelLabel": "TrilinearHysteretic", "E": 1.0}),
    R("getInputArray_AggregatorSection", {"P": 1, "Mz": 2, "-section": 3}),
    R(
        "runMomentCurvature",
        F.section,
        0.0,
        [0.001, -0.001],
        3,
        F.mc_dim,
        1.0,
        "",
        False,
        "",
        True,
        False,
        on=LIVE,
        changes=True,
        counts=(3,),
        numbers=(0, 1, 2, 3, 5),
    ),
    R("printMomentCurvatureExample"),
    R(
        "defineStrainHistory",
        [0.001, 0.002],
        1,
        3,
        2,
        "Full",
        counts=(1, 2),
        computed=(0, 1, 2, 3),
        sequences=(0,),
    ),
    R(
        "getMaterialStressStrain",
        F.dim,
        MATERIAL,
        [0.001, -0.001],
        1,
        3,
        "",
        on=LIVE,
        changes=True,
        counts=(4,),
        numbers=(1, 2, 3, 4),
    ),
    R(
        "testMaterial",
        "t",
        MATERIAL,
        [0.001, -0.001],
        1,
        "",
        on=LIVE,
        changes=True,
        numbers=(1, 2, 3),
        sequences=(2,),
    ),
    R("drawFiberSection", COMMAND_MAP, "s", FigAx=FIGAX, showFig=True, figSizeH=2, DPI=20),
    R("drawOneFiber", None, AX2D, "r", ["fiber", 0.0, 0.0, 0.5, MATERIAL]),
    R("drawStraightLayer", None, AX2D, "r", COMMAND_MAP["Bars"]),
    R("drawCircLayer", None, AX2D, "r", COMMAND_MAP["Hoop"]),
    R("drawQuadPatch", AX2D, "r", COMMAND_MAP["Skew"]),
    R("drawRectPatch", AX2D, "r", COMMAND_MAP["Core"]),
    R("drawQuadrilateralPatch", AX2D, "r", [[-1.0, 1.0, 1.0, -1.0], [-1.0, -1.0, 1.0, 1.0], 2, 2]),
    R("drawCircularPatch", AX2D, "r", COMMAND_MAP["Ring"]),
    # steel-shape tables
    R("getWsectionData", "W14X90", "A"),
    R("getHSSsectionData", "HSS20X12X5o8", "A"),
    R("getWsectionDict", 1.5, computed=(0,)),
]
CALL = {row.key: row for row in CALLS}

# ---- hostile values -----------------------------------------------------------------------------


def wipe():
    _ops().wipe()
    MODELS_DIRTY.add("wiped by an argument")


class Hostile(Exception):
    pass


# Comparisons, truth, length and arithmetic raise; it hashes, so it can be a key.
RaisesOnUse = refusing(
    "__eq__",
    "__ne__",
    "__lt__",
    "__le__",
    "__gt__",
    "__ge__",
    "__bool__",
    "__len__",
    "__abs__",
    "__neg__",
    "__add__",
    "__radd__",
    "__sub__",
    "__rsub__",
    "__mul__",
    "__rmul__",
    "__truediv__",
    "__rtruediv__",
    "__pow__",
    error=Hostile,
    hashable=True,
    name="RaisesOnUse",
)
FloatRaises = refusing("__float__", error=Hostile, name="FloatRaises")
IndexRaises = refusing("__index__", "__int__", error=Hostile, name="IndexRaises")
IterRaises = refusing("__iter__", "__len__", "__getitem__", error=Hostile, name="IterRaises")
FspathRaises = refusing("__fspath__", error=Hostile, name="FspathRaises")


class ConvertsAfter:
    """Runs `action` (wipe, rebuild) when converted, then answers the valid number (as an index only
    when it is an int): a caller's own number whose conversion runs code of its own."""

    def __init__(self, value, action):
        self.value, self.action = value, action
        if isinstance(value, int):
            self.__class__ = ConvertsAfterAsIndex

    def __float__(self):
        self.action()
        return float(self.value)


class ConvertsAfterAsIndex(ConvertsAfter):
    def __index__(self):
        self.action()
        return self.value

    __int__ = __index__


class WipesSequence:
    """Wipes the domain on every read, then answers as the valid sequence."""

    def __init__(self, value):
        self.value = list(value)

    def __iter__(self):
        wipe()
        return iter(self.value)

    def __len__(self):
        wipe()
        return len(self.value)

    def __getitem__(self, key):
        wipe()
        return self.value[key]


def rebuild():
    """Builds the case's live model anew: another model, in OpenSees' eyes."""
    MODELS[CURRENT["model"]]()
    MODELS_DIRTY.add("rebuilt by an argument")


def _rebuilding(value):
    """The value with every number in it (in lists, tuples and dict values, not keys) one whose
    conversion rebuilds the model."""
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return ConvertsAfter(value, rebuild)
    if isinstance(value, (list, tuple)):
        return type(value)(_rebuilding(v) for v in value)
    if isinstance(value, dict):
        return {k: _rebuilding(v) for k, v in value.items()}
    return value


def _set_of(values):
    try:
        return set(values)
    except TypeError:  # unhashable items
        return {repr(v) for v in values}


class WipesDict(dict):
    """A dictionary that wipes the domain on every read through its methods."""

    def __getitem__(self, key):
        wipe()
        return dict.__getitem__(self, key)

    def get(self, *args):
        wipe()
        return dict.get(self, *args)

    def items(self):
        wipe()
        return dict.items(self)

    def keys(self):
        wipe()
        return dict.keys(self)

    def __iter__(self):
        wipe()
        return dict.__iter__(self)

    def __contains__(self, key):
        wipe()
        return dict.__contains__(self, key)


def _np():
    import numpy

    return numpy


# ---- mutations: name -> (kinds it applies to, or None for every kind; maker of the value) --------

ALL = None
NUMBERS = ("int", "float", "bool")
FILES = ("file", "record")  # names of files OpenSees writes, of files the module reads
TEXTS = ("str", *FILES)  # a file name is a text too


# An iterable as good as endless: ten million times the first item, from a C iterator, which looks
# for no signal of its own; Ctrl-C comes after CTRL_C_SECONDS (see run_case), long before a reader
# could get to its end.
ENDLESS_ITEMS = 10**7
CTRL_C_SECONDS = 0.02


ENDLESS_IMPORTS = (
    "mpl_toolkits.mplot3d",
    "pandas",
    "scipy.linalg",
    "plotly.graph_objects",
    "plotly.offline",
    "ipywidgets",
    "IPython.display",
    "difflib",
    "tempfile",
)


def _endless(v):
    return itertools.repeat(v[0] if len(v) else 0.0, ENDLESS_ITEMS)


def _float32_items(v):
    return [_np().float32(x) if isinstance(x, float) else x for x in v]


MUTATIONS = {
    "None": (ALL, lambda v: None),
    "text": (ALL, lambda v: "nonsense"),
    "object": (ALL, lambda v: object()),
    "empty list": (ALL, lambda v: []),
    "empty dict": (ALL, lambda v: {}),
    "raises on use": (ALL, lambda v: RaisesOnUse()),
    "__float__ raises": (ALL, lambda v: FloatRaises()),
    "__index__ raises": (ALL, lambda v: IndexRaises()),
    "__iter__ raises": (ALL, lambda v: IterRaises()),
    "nan": (ALL, lambda v: math.nan),
    "inf": (ALL, lambda v: math.inf),
    "-inf": (NUMBERS, lambda v: -math.inf),
    "negative": (ALL, lambda v: -1.5 if isinstance(v, float) else -1),
    "huge int": (ALL, lambda v: 10**30),
    "huge float": (ALL, lambda v: 1.0e308),
    "2-d array": (ALL, lambda v: _np().ones((2, 2))),
    "zero": (NUMBERS, lambda v: 0.0 if isinstance(v, float) else 0),
    "missing tag": (("int",), lambda v: 999),
    "past int32": (("int",), lambda v: 2**31),
    "below int32": (("int",), lambda v: -(2**31) - 1),
    "float for int": (("int",), lambda v: v + 0.5),
    "numpy scalar": (NUMBERS, lambda v: _np().array(v)[()]),
    "numpy float32": (("float",), lambda v: _np().float32(v)),
    "numpy int32": (("int",), lambda v: _np().int32(v)),
    "Decimal": (("float",), lambda v: __import__("decimal").Decimal(repr(v))),
    "number as text": (NUMBERS, lambda v: str(v)),
    "tiny": (("float",), lambda v: 5e-324),
    "wipes in __float__/__index__": (NUMBERS, lambda v: ConvertsAfter(v, wipe)),
    "rebuilds in __float__/__index__": (NUMBERS, lambda v: ConvertsAfter(v, rebuild)),
    "numpy uint8": (("int",), lambda v: _np().uint8(v % 256)),
    "numpy uint64": (("int",), lambda v: _np().uint64(v % 2**64)),
    "numpy float32 nan": (NUMBERS, lambda v: _np().float32("nan")),
    "complex": (NUMBERS, lambda v: complex(v, 0)),
    "numpy complex": (NUMBERS, lambda v: _np().complex128(v)),
    "numpy text": (("int",), lambda v: _np().str_(v)),
    "number as bytes": (("int",), lambda v: str(v).encode()),
    "number in an array": (("int",), lambda v: _np().array([v])),
    # Arrays of no dimension: the scalar they hold, wherever a number is read.
    "numpy 0-d array": (NUMBERS, lambda v: _np().array(v)),
    "numpy 0-d float32 array": (("float",), lambda v: _np().array(v, dtype=_np().float32)),
    "numpy 0-d uint8 array": (("int",), lambda v: _np().array(v % 256, dtype=_np().uint8)),
    "numpy 0-d complex array": (NUMBERS, lambda v: _np().array(complex(v, 0))),
    "empty text": (TEXTS, lambda v: ""),
    "nul in text": (TEXTS, lambda v: v + "\0x"),
    "lone surrogate": (TEXTS, lambda v: v + "\udcff"),
    "long text": (TEXTS, lambda v: v * 2 + "x" * 100_000),
    # OpenSees prints a text it complains about as a printf format, and copies words into buffers of
    # 128 bytes.
    "% in text": (TEXTS, lambda v: v + "%s%n%s"),
    # OpenSees strips whitespace at either end of a file name, and writes another file.
    "trailing whitespace": (TEXTS, lambda v: v + " "),
    "word of 128 bytes": (TEXTS, lambda v: v + "w" * (128 - len(v.encode("utf-8")))),
    "bytes": (TEXTS, lambda v: v.encode()),
    "PathLike": (FILES, lambda v: __import__("pathlib").Path(v)),
    "__fspath__ raises": (FILES, lambda v: FspathRaises()),
    "folder name": (FILES, lambda v: "."),
    "missing folder": (FILES, lambda v: os.path.join("no-such-folder", v)),
    "unwritable": (("file",), lambda v: "/sys/rv-fuzz-" + v),
    "name too long": (FILES, lambda v: "n" * 300 + v),
    "first item only": (("seq",), lambda v: v[:1]),
    "doubled": (("seq",), lambda v: v + v),
    "nested": (("seq",), lambda v: [v]),
    "items None": (("seq",), lambda v: [None] * len(v)),
    "items nan": (("seq",), lambda v: [math.nan] * len(v)),
    "items text": (("seq",), lambda v: ["x"] * len(v)),
    "items numpy float32": (("seq",), _float32_items),
    "tuple": (("seq",), lambda v: tuple(v)),
    "numpy array": (("seq",), lambda v: _np().array(v, dtype=object)),
    "wipes in __iter__": (("seq",), WipesSequence),
    "items rebuild in __float__/__index__": (("seq",), _rebuilding),
    "endless iterable": (("seq",), lambda v: _endless(v)),
    "dict of the items": (("seq",), lambda v: dict(enumerate(v))),
    "set of the items": (("seq",), _set_of),
    "bytes for the items": (("seq",), lambda v: bytes(len(v))),
    "one key dropped": (("dict",), lambda v: dict(list(v.items())[1:])),
    "values None": (("dict",), lambda v: {k: None for k in v}),
    "items list": (("dict",), lambda v: list(v.items())),
    "wipes on read": (("dict",), WipesDict),
    "numbers rebuild in __float__/__index__": (("dict",), _rebuilding),
}


# Counts of work a run cannot finish or hold (2**31 load steps, subplots, points or bars); 999
# subplots take long.
ENDLESS = ("missing tag", "past int32", "huge int")

# Mutations that give the same value as another type: mutation -> the Python value it stands for.
# A runner given one must answer as the same call given that value.
EQUIVALENT = {
    "numpy scalar": lambda v: v,
    "numpy float32": lambda v: float(_np().float32(v)),
    "numpy int32": lambda v: v,
    "numpy uint8": lambda v: v % 256,
    "numpy uint64": lambda v: v % 2**64,
    "Decimal": lambda v: v,
    "items numpy float32": lambda v: [float(x) for x in _float32_items(v)],
    "numpy 0-d array": lambda v: v,
    "numpy 0-d float32 array": lambda v: float(_np().float32(v)),
    "numpy 0-d uint8 array": lambda v: v % 256,
    "tuple": lambda v: list(v),
    "PathLike": lambda v: v,
}

# The equivalent mutations an argument the module computes with is held to: numpy's scalars of every
# width (a Decimal or a caller's own number computes by its own arithmetic).
NUMPY_WIDTHS = ("numpy", "items numpy")

# Mutations after which a call must not report success: where a number (or a list of numbers) goes
# to OpenSees, something it cannot read as one; where a file goes, a name that cannot be written
# (OpenSees takes no bytes) or read. OpenSees warns, replaces or does nothing, and the run reports
# success all the same.
_NO_FILE = ("None", "nul in text", "folder name", "missing folder", "name too long")
_COMPLEX = ("complex", "numpy complex", "numpy 0-d complex array")
REFUSED = {
    "number": ("None", "text", "number as text", "numpy text", "number as bytes", *_COMPLEX),
    "seq": ("None", "text", "items None", "items text"),
    "file": (*_NO_FILE, "bytes", "unwritable", "trailing whitespace"),
    "record": _NO_FILE,
    "sequence": ("text", "dict of the items", "set of the items", "bytes for the items"),
    "computed": _COMPLEX,
}


def mutations_for(kind):
    return [name for name, (kinds, _) in MUTATIONS.items() if kinds is None or kind in kinds]


def cases_of(row, share=1.0, seed=24):
    """Every case of one row: the valid call and each argument mutated one at a time, on each of
    its models; with `share` below 1 a fixed, seeded part of the mutations of each model."""
    import random

    cases = []
    for model in row.on:
        facts = FACTS[model]
        mutated = [
            (key, name)
            for key, value in row.arguments()
            for name in mutations_for(kind_of(value, facts))
            if not (key in row.counts and name in ENDLESS)
        ]
        if share < 1.0:
            mutated = random.Random(f"{seed}:{row.key}:{model}").sample(
                mutated, math.ceil(share * len(mutated))
            )
        cases += [(row.key, model, "-", "-")] + [
            (row.key, model, key, name) for key, name in mutated
        ]
    return cases


# ---- the child ----------------------------------------------------------------------------------

MODELS_DIRTY = set()  # why the live model is no longer the one built, if it is not
CURRENT = {"model": None}  # the live model of the case running
# where an equivalent value is held to the Python one
COMPARED = ("portal_2d_elastic", "fiber_frame_pushed")


def call_of(row, facts, key, mutation, plain=False):
    """The arguments of a case: the valid ones resolved, the one of `key` mutated (or, with `plain`,
    given the Python value the mutated one stands for)."""
    args = [resolve(v, facts) if k != key else None for k, v in enumerate(row.args)]
    kwargs = {k: resolve(v, facts) if k != key else None for k, v in row.kwargs.items()}
    if mutation != "-":
        valid = resolve(row.args[key] if isinstance(key, int) else row.kwargs[key], facts)
        value = EQUIVALENT[mutation](valid) if plain else MUTATIONS[mutation][1](valid)
        if isinstance(key, int):
            args[key] = value
        else:
            kwargs[key] = value
    return args, kwargs


def kind_of_argument(row, facts, key):
    return kind_of(row.args[key] if isinstance(key, int) else row.kwargs[key], facts)


def refused_mutations(row, facts, key):
    """The mutations of `key` after which the call must not report success."""
    if key == "-":
        return ()
    kind = kind_of_argument(row, facts, key)
    if kind in FILES:
        return REFUSED[kind]
    refused = REFUSED["sequence"] if key in row.sequences else ()
    if key in row.computed and kind in NUMBERS:
        refused += REFUSED["computed"]
    if key not in row.numbers:
        return refused
    return refused + (
        REFUSED["seq"] if kind == "seq" else REFUSED["number"] if kind in NUMBERS else ()
    )


def digest(value, widths=False):
    """What a call returned, as plain data to compare (numbers as floats, NaN equal to itself;
    figures and other objects by their type); with `widths`, a numpy floating scalar other than
    float64 as its type and value (a float32 is no float, however close its value)."""
    import numpy as np

    if isinstance(value, (bool, int, float, np.number)):
        number = float(value)
        if widths and isinstance(value, np.floating) and not isinstance(value, float):
            return (type(value).__name__, digest(number))
        return ("nan",) if number != number else number
    if isinstance(value, (str, bytes)):
        return value
    if isinstance(value, os.PathLike):
        return os.fspath(value)
    if isinstance(value, dict):
        return {repr(digest(k)): digest(v, widths) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [digest(v, widths) for v in value]
    if isinstance(value, np.ndarray):
        return digest(value.tolist(), widths)
    if type(value).__name__ in ("DataFrame", "Series"):
        return digest(value.to_dict(), widths)
    return ("object", type(value).__name__)


def same(a, b):
    """Digests equal, numbers to 1e-7 of their size: an eigen solver's last digits vary from run to
    run, a number OpenSees replaced does not come close."""
    if isinstance(a, float) and isinstance(b, float):
        return math.isclose(a, b, rel_tol=1e-7, abs_tol=1e-12)
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)
    if isinstance(a, (list, tuple)) and isinstance(b, (list, tuple)):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b


def outcome_of(result, widths=False):
    """The call's answer (digest, with `widths`) and what it left: the domain's time and every
    node's displacements, then, with the domain wiped (recorders close their files), the names of
    the files in the working folder (emptied before the call)."""
    ops = _ops()
    tags = ops.getNodeTags() or []  # one tag comes as an int
    state = [digest(ops.getTime())] + [
        [tag, digest(ops.nodeDisp(tag))] for tag in ([tags] if isinstance(tags, int) else tags)
    ]
    wipe()
    return digest(result, widths), state, sorted(os.listdir("."))


def empty_folder():
    for name in os.listdir("."):
        if os.path.isfile(name):
            os.remove(name)


def run_case(function, row, model, key, mutation):
    """Runs one case; returns "returned", the name of the exception raised, "ESCAPED <type>" for an
    exception that would end the caller's script, or "FAULT <what>" for a wrong answer."""
    facts = FACTS[model]
    compared = (
        model in COMPARED
        and mutation in EQUIVALENT
        and (
            key in row.numbers
            or kind_of_argument(row, facts, key) in FILES
            or key in row.computed
            and mutation.startswith(NUMPY_WIDTHS)
        )
    )
    if compared:
        empty_folder()
    path = list(sys.path)
    endless = mutation == "endless iterable"
    args, kwargs = [], {}
    try:
        args, kwargs = call_of(row, facts, key, mutation)
        try:
            if endless:
                CTRL_C[0] = True
                signal.setitimer(signal.ITIMER_REAL, CTRL_C_SECONDS)
            result = function(*args, **kwargs)
        finally:  # no Ctrl-C once the call is over, in the handlers below
            CTRL_C[0] = False
            signal.setitimer(signal.ITIMER_REAL, 0)
        outcome = "returned"
    except Exception as e:
        outcome = type(e).__name__
        # pybind11's texts for an error it lost (a caller's exception dropped on the way)
        if (
            isinstance(e, SystemError)
            or "error_already_set" in str(e)
            or "Internal error" in str(e)
        ):
            outcome = f"FAULT {type(e).__name__}: {' '.join(str(e).split())[:200]}"
    except BaseException as e:  # SystemExit, KeyboardInterrupt: would end the caller's script
        outcome = "ESCAPED " + type(e).__name__
        if endless and isinstance(e, KeyboardInterrupt):
            outcome = "KeyboardInterrupt"  # the Ctrl-C the case sent
    if endless and key in (kwargs if isinstance(key, str) else range(len(args))):
        series = kwargs[key] if isinstance(key, str) else args[key]
        if operator.length_hint(series) == 0:
            return "FAULT an endless iterable was read to its end, deaf to Ctrl-C"
    if sys.path != path:
        sys.path[:] = path
        return "FAULT sys.path changed"
    if outcome == "returned" and mutation in refused_mutations(row, facts, key):
        return "FAULT success reported for a value that must be refused"
    # A file name is read through os.fspath: the caller's own error there is the one to report.
    if mutation == "__fspath__ raises" and outcome != "Hostile":
        return f"FAULT the caller's own exception did not reach it ({outcome})"
    if outcome == "returned" and compared:
        widths = key in row.computed  # numbers computed with: a float32 result is another answer
        got = outcome_of(result, widths)
        MODELS[model]()
        empty_folder()
        args, kwargs = call_of(row, facts, key, mutation, plain=True)
        try:
            want = outcome_of(function(*args, **kwargs), widths)
        except Exception as e:
            return (
                f"FAULT success where the same call given Python values raises {type(e).__name__}"
            )
        if not same(got, want):
            return "FAULT success with another answer than the same call given Python values"
    return outcome


def _quiet_environment(folder):
    """Agg, pyplot.show and plotly's show replaced, no browser, the working directory a temporary
    folder: nothing a call does leaves the child."""
    import webbrowser

    import matplotlib
    import plotly.io

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    plt.show = plotly.io.show = lambda *args, **kwargs: None
    webbrowser.open = webbrowser.open_new = webbrowser.open_new_tab = lambda *args, **kwargs: True
    os.chdir(folder)
    import warnings

    warnings.simplefilter("ignore")


CTRL_C = [False]  # whether a case's Ctrl-C is due


def _ctrl_c(signum, frame):
    """SIGALRM: the Ctrl-C of a case that gives an endless iterable, while its call runs."""
    if CTRL_C[0]:
        CTRL_C[0] = False
        raise KeyboardInterrupt


def child_main(cases_path, progress_path):
    import tempfile

    sys.setrecursionlimit(10_000)
    signal.signal(signal.SIGALRM, _ctrl_c)
    with tempfile.TemporaryDirectory() as folder:
        _quiet_environment(folder)
        import matplotlib.pyplot as plt

        import RirevaziroVa as rv

        with open(cases_path) as given:
            cases = json.load(given)
        if any(case[3] == "endless iterable" for case in cases):
            # What the calls import when first called, imported before any Ctrl-C can cut an import
            # short (a module left half made, the later calls would meet it as an ImportError).
            import importlib

            for name in ENDLESS_IMPORTS:
                importlib.import_module(name)
        out = os.open(progress_path, os.O_WRONLY | os.O_APPEND | os.O_CREAT)
        built = None
        for i, (name, model, key, mutation) in enumerate(cases):
            os.write(out, b"> %d\n" % i)
            if built != model or MODELS_DIRTY:
                MODELS[model]()
                MODELS_DIRTY.clear()
                built = model
            CURRENT["model"] = model
            row = PROBES.get(name) or CALL[name]
            function = PROBES.get(name) or getattr(rv, row.name)
            start = time.perf_counter()
            outcome = run_case(function, row, model, key, mutation)
            if row.changes:
                MODELS_DIRTY.add(name)
            plt.close("all")
            os.write(out, b"< %d %.4f %s\n" % (i, time.perf_counter() - start, outcome.encode()))
            # A C++ exception from OpenSees may have unwound through the interpreter: the rest of
            # the batch goes to a new child, so a crash it leaves behind is charged to this case.
            if outcome == "MemoryError":
                break
        os.close(out)


# Stand-ins that fail as a faulty call would, to show that the driver reports each failure.
class Probe(Row):
    def __init__(self, name, action, *args, numbers=(), computed=()):
        super().__init__(name, *args, numbers=numbers, computed=computed)
        self.action = action

    def __call__(self, *args, **kwargs):
        return self.action(*args)


def _segfault():
    import ctypes

    ctypes.string_at(0)


def _hang():
    while True:
        pass


PROBES = {
    p.name: p
    for p in [
        Probe("probe_exits", lambda: os._exit(3)),
        Probe("probe_segfaults", _segfault),
        Probe("probe_hangs", _hang),
        Probe("probe_escapes", lambda: sys.exit(0)),
        Probe("probe_raises", lambda: 1 / 0),
        Probe("probe_aborts_at_exit", lambda: __import__("atexit").register(os.abort) and None),
        Probe("probe_changes_sys_path", lambda: sys.path.append("nowhere")),
        Probe(
            "probe_loses_an_error",
            lambda: exec(
                "raise RuntimeError('Internal error: pybind11::error_already_set called "
                "while Python error indicator not set.')"
            ),
        ),
        # takes any value as its number, and reads a float32 as something else
        Probe("probe_takes_anything", lambda x: x, 0.5, numbers=(0,)),
        Probe(
            "probe_misreads_float32", lambda x: x if type(x) is float else 13.33, 0.5, numbers=(0,)
        ),
        # computes with its number as it comes: numpy's float32, and complex numbers too
        Probe("probe_computes_as_given", lambda x: x + x, 0.5, computed=(0,)),
        # reads a series to its end without looking for Ctrl-C, and with a look (the interpreter's
        # loop)
        Probe("probe_reads_deaf", lambda x: list(x) and None, [0.5]),
        Probe("probe_reads_listening", lambda x: [v for v in x] and None, [0.5]),
    ]
}


if __name__ == "__main__":
    child_main(sys.argv[1], sys.argv[2])
