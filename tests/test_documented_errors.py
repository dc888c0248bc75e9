"""Every exception docs/functions.md names, raised by a small call on the real OpenSees: one row per
"Raises" sentence and exception type it names, the rules of "What holds for every function"
included. Each row builds its own model first, so the rows hold in any order, and a failing call
leaves no figure of its own open (the quick plots excepted, as the reference says). Rows that need
a fresh interpreter, or whose call would end the process if the module did not refuse it first (an
eigen analysis, a mode shape, a rig that does not fit), run in a child process."""

import math
import os
import subprocess
import sys
import textwrap

import pytest

import live_fuzz
import live_models
from test_function_reference import frame_records

TESTS = os.path.dirname(os.path.abspath(__file__))  # put on the path of a child


def build_coincident_ends():
    """The force-based cantilever (five sections), analysed, then its free node moved onto its
    base."""
    live_models.build_force_cantilever()
    live_models._ops().setNodeCoord(2, 1, 0.0)


def build_one_dof(E=-100.0):
    """A mass on a spring of stiffness E (1-D): a negative E gives a negative eigenvalue."""
    ops = live_models._ops()
    ops.wipe()
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.node(1, 0.0)
    ops.node(2, 0.0)
    ops.fix(1, 1)
    ops.mass(2, 1.0)
    ops.uniaxialMaterial("Elastic", 1, E)
    ops.element("zeroLength", 1, 1, 2, "-mat", 1, "-dir", 1)


def build_penalty_spring():
    """A mass on a spring (1-D) under a transient analysis of the caller's with the Penalty
    handler: the default eigen solver finds no mode of one degree of freedom, and the full one
    would answer the handler's eigenvalues."""
    build_one_dof(100.0)
    ops = live_models._ops()
    ops.constraints("Penalty", 1e12, 1e12)
    ops.numberer("Plain")
    ops.system("BandGen")
    ops.test("NormDispIncr", 1e-8, 10)
    ops.algorithm("Newton")
    ops.integrator("Newmark", 0.5, 0.25)
    ops.analysis("Transient")


def build_chain(links=700, masses=10):
    """A 1-D chain of `links` trusses fixed at node 0, the last `masses` nodes with mass: more free
    degrees of freedom than the full eigen solver is tried on."""
    ops = live_models._ops()
    ops.wipe()
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.uniaxialMaterial("Elastic", 1, 100.0)
    for k in range(links + 1):
        ops.node(k, float(k))
    ops.fix(0, 1)
    for k in range(1, links + 1):
        ops.element("Truss", k, k - 1, k, 1.0, 1)
        if k > links - masses:
            ops.mass(k, 1.0)


def build_nan_column():
    """A 2-D column whose modulus is NaN, with mass at its top."""
    ops = live_models._ops()
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.node(1, 0.0, 0.0)
    ops.node(2, 0.0, 3.0)
    ops.fix(1, 1, 1, 1)
    ops.mass(2, 1.0, 1.0, 1.0)
    ops.geomTransf("Linear", 1)
    ops.element("elasticBeamColumn", 1, 1, 2, 1.0, math.nan, 1.0, 1)


def build_unloaded_portal():
    """The 2-D elastic portal without its load patterns: a model a test rig may be added to."""
    live_fuzz.build_portal_2d_elastic()
    ops = live_models._ops()
    for pattern in ops.getPatterns():
        ops.remove("loadPattern", pattern)


MODELS = {
    None: lambda: None,
    "empty": live_fuzz.build_empty_domain,
    # 2-D elastic portal 1-2-3-4, analysed, eigen(2); material 901
    "portal": live_fuzz.build_portal_2d_elastic,
    "unloaded": build_unloaded_portal,  # the same without load patterns
    "fiber": live_fuzz.build_fiber_frame_pushed,  # 2-D fiber portal, pushed, no eigen
    "frame_3d": live_fuzz.build_frame_3d_after_eigen,  # 3-D frame of nodes 1-8, eigen(2)
    "truss_1d": live_fuzz.build_truss_1d,  # 1-D truss of nodes 1-3
    "floors": live_models.build_three_floors_with_drifts,  # three free nodes, no element, no mass
    "coincident": build_coincident_ends,
    "negative": build_one_dof,
    "penalty_spring": build_penalty_spring,
    "chain": build_chain,
    "nan_column": build_nan_column,
}

# The frame tool's smallest frame: one story, one bay.
FRAME = {
    "StoryHeights": [3.0],
    "BayWidths": [4.0],
    "ColumnSectionStoryArray": {1: ["C", "C"]},
    "BeamSectionFloorArray": {1: ["C"]},
    "SectionLibrary": {"C": {"A": 0.01, "E": 2.0e8, "Iz": 1.0e-4}},
    "NodalLoad": {(1, 0, "FX"): 10.0},
}
# The quick plots make their figure before matplotlib refuses what they draw.
KEEP_THEIR_FIGURE = {"plotFx"}


def namespace():
    """What the calls of the table are written with."""
    import copy
    import signal
    import threading

    import matplotlib.pyplot as plt
    import openseespy.opensees as ops

    import RirevaziroVa as rv

    made = []  # figures the helpers below made for a call

    def axes(projection=None):
        fig = plt.figure(figsize=(2, 2), dpi=20)
        made.append(fig.number)
        return fig.add_subplot(projection=projection)

    def figax(projection=None):
        ax = axes(projection)
        return [ax.figure, ax]

    def frame(**changes):
        return rv.buildModelData(dict(copy.deepcopy(FRAME), **changes))

    def failing_opensees():
        # An `opensees` on a caller's path whose library cannot be loaded, failing as openseespy
        # does.
        os.makedirs("own", exist_ok=True)
        with open("own/opensees.py", "w") as f:
            f.write(
                "try:\n"
                "    raise ImportError('libgfortran.so.5: cannot open shared object file')\n"
                "except ImportError:\n"
                "    raise RuntimeError('Failed to import openseespy on Linux.')\n"
            )
        return os.path.abspath("own")

    def refusing_opensees():
        # An `opensees` on a caller's path that is the installed one, but refuses every eigen
        # analysis the way OpenSees does: its reasons on stderr, "See stderr output" as the error.
        os.makedirs("refusing", exist_ok=True)
        with open("refusing/opensees.py", "w") as f:
            f.write(
                "import sys\nfrom openseespy.opensees import *\n"
                "from openseespy.opensees import OpenSeesError\ndef eigen(*args):\n"
                "    sys.stderr.write('the solver refuses this model\\n')\n"
                "    raise OpenSeesError('See stderr output')\n"
            )
        return os.path.abspath("refusing")

    def record(header):
        with open("record.AT2", "w") as f:
            f.write(f"PEER record\ntest\n{header}\n0.0 0.1 -0.1 0.0\n")
        return "record.AT2"

    def ctrl_c_in(seconds):
        # a child may start with SIGINT ignored
        signal.signal(signal.SIGINT, signal.default_int_handler)
        threading.Timer(seconds, os.kill, (os.getpid(), signal.SIGINT)).start()

    def undecodable_record():
        with open("undecodable.AT2", "wb") as f:
            f.write(b"PEER record\ntest\nNPTS=  4, DT= .0100 SEC\n0.0 0.1 -0.1 \xff\n")
        return "undecodable.AT2"

    def symbolic_link_loop():
        if not os.path.islink("loop"):
            os.symlink("loop", "loop")
        return "loop/out.txt"

    def ground_motion():
        ops.timeSeries("Path", 7, "-dt", 0.01, "-values", 0.0, 1.0)
        ops.pattern("UniformExcitation", 7, 1, "-accel", 7)

    def peak_drawing_removes(node):
        # The caller's DrawDeformedShape, for its next call only: it removes `node`.
        own = rv.DrawDeformedShape

        def removes(*args, **kwargs):
            rv.DrawDeformedShape = own
            ops.remove("node", node)

        rv.DrawDeformedShape = removes

    return dict(
        rv=rv,
        ops=ops,
        math=math,
        axes=axes,
        figax=figax,
        frame=frame,
        made=made,
        records=frame_records,
        failing_opensees=failing_opensees,
        refusing_opensees=refusing_opensees,
        record=record,
        ctrl_c_in=ctrl_c_in,
        ground_motion=ground_motion,
        peak_drawing_removes=peak_drawing_removes,
        undecodable_record=undecodable_record,
        symbolic_link_loop=symbolic_link_loop,
        section=["section", "Fiber", 902, "-GJ", 1.0],
    )


def outcome(function, model, call):
    """Builds the row's model, makes the call and returns what it raised ("returned" when it did
    not), with " (figure left open)" when it failed with a figure of its own open."""
    import matplotlib.pyplot as plt

    names = namespace()
    MODELS[model]()
    before = set(plt.get_fignums())
    try:
        # Compiled first: the interpreter's eval of a text marks a Ctrl-C passing through it as
        # unhandled, and the process would then end by SIGINT.
        eval(compile(call, function, "eval"), names)
        return "returned"
    except BaseException as e:  # a KeyboardInterrupt row runs in a child
        raised = type(e).__name__
    left = set(plt.get_fignums()) - before - set(names["made"])
    return raised + (" (figure left open)" if left else "")


def row(function, error, model, call, child=False, marks=()):
    return pytest.param(function, error, model, call, child, id=f"{function}-{error}", marks=marks)


# The section builders look a designation up in the steel-shape table, whose miss is said (its
# designations come back) before the builder refuses it: only the refusal counts here.
SHAPE_MISS_SAID = pytest.mark.filterwarnings(
    "ignore:getWsectionData. inSectionLabel .* is no designation:UserWarning"
)


SDOF = "6.28, 0.05, 0.01, [0.0, 0.1, -0.1, 0.0], 0.01, 1.0, 'Elastic', [100.0]"
RC = "902, 20.0, 10.0, 1.5, 1.5, 901, 901, 901, 2, 0.5, 2, 0.5, 2, 0.5, 4, 4, 2, 2"
RECORDER = "'Node', '-file', {}, '-node', {}, '-dof', 1, 'disp'"
ROWS = [
    # What holds for every function
    row("arguments", "TypeError", None, "rv.round_to_N(1.0)"),
    row("OpenSeesPyPath", "TypeError", "portal", "rv.getAllNodeDisp(5)"),
    row("OpenSeesPyPath", "ValueError", "portal", "rv.getAllNodeDisp('fold\\0er')"),
    row("OpenSeesPyPath", "UnicodeEncodeError", "portal", "rv.getAllNodeDisp('fold\\udcffer')"),
    row("OpenSeesPyPath", "ModuleNotFoundError", "portal", "rv.getAllNodeDisp('no-such-folder')"),
    row(
        "OpenSeesPyPath",
        "ImportError",
        "portal",
        "rv.getAllNodeDisp(failing_opensees())",
        child=True,
    ),
    row("Figures", "TypeError", "portal", "rv.drawBMD(FigAx=5)"),
    row(
        "Figures",
        "IndexError",
        "floors",
        "rv.DrawStoryDrift({0: {'FirstNodeTag': 1, 'FloorYcoord': 0.0}}, FigAx=[1])",
    ),
    row(
        "Errors",
        "KeyboardInterrupt",
        "fiber",
        "(ground_motion(), ctrl_c_in(0.5), rv.RunEQDynamicAnalysis(1e5, 0.01))",
        child=True,
    ),
    row(
        "Tags",
        "OverflowError",
        "portal",
        "rv.buildSection(902, {'FiberSectionCommandData': {'sectionCall': section, "
        "'core': ['patch', 'rect', 901, 2**31, 1, -1.0, -1.0, 1.0, 1.0]}})",
    ),
    row(
        "Texts",
        "UnicodeEncodeError",
        "portal",
        "rv.ops_recorder('Node', '-file', 'out.txt', '-node', 2, '-dof', 1, 'disp\\udcff')",
    ),
    row(
        "Errors",
        "ValueError",
        "portal",
        "(ops.remove('node', 3), rv.runQuickGravityAnalysis(1))",
        child=True,
    ),
    row("Numbers", "TypeError", None, "rv.getWeightsHingeRadauBeamIntegration(10.0, 1j, 1.5)"),
    row("Numbers", "TypeError", None, "rv.round_to_N(12345.6, __import__('numpy').array(2j))"),
    row("Numbers", "TypeError", "portal", "rv.runQuickStaticAnalysis({0: 0.01}, 1.0, 2, 2, 1)"),
    # units, plotting helpers, colours, buttons
    row("setMyUnits", "ValueError", None, "rv.setMyUnits('furlong')"),
    row("round_to_N", "TypeError", None, "rv.round_to_N(12345.6, 2.0)"),
    row("reverseDictionaryLookup", "AttributeError", None, "rv.reverseDictionaryLookup(1, [1])"),
    row("getLocalsDict", "KeyError", None, "rv.getLocalsDict({}, ['a'])"),
    row("setKWarg", "KeyError", None, "rv.setKWarg('Title', {}, {})"),
    row("createFigBucket", "KeyError", None, "rv.createFigBucket(FigName='b', facecolor='w')"),
    row(
        "createFigBucket",
        "TypeError",
        None,
        "rv.createFigBucket(FigName=5, facecolor='w', edgecolor='k')",
    ),
    row(
        "createFigBucket",
        "ValueError",
        None,
        "rv.createFigBucket(FigName='b', facecolor='w', edgecolor='k', nRowSubplot=1001)",
    ),
    row("set_aspect_equal_3d", "AttributeError", None, "rv.set_aspect_equal_3d(axes())"),
    row("transformAxes3D", "IndexError", None, "rv.transformAxes3D([1.0, 2.0], 'Y')"),
    row("rotateVector3D", "TypeError", None, "rv.rotateVector3D([1.0, 0.0, 0.0], 1j, 0.0, 0.0)"),
    row("rotateVector3D", "ValueError", None, "rv.rotateVector3D([1.0, 0.0], 0.0, 0.0, 0.0)"),
    row("formatAx", "ValueError", None, "rv.formatAx(axes(), 'T', 'x', 'y', ncol=1001)"),
    row("formatAx", "TypeError", None, "rv.formatAx(axes(), 'T', 'x', 'y', ncol=2.0)"),
    row("formatAx3D", "AttributeError", None, "rv.formatAx3D(axes(), 'T', 'x', 'y', 'z')"),
    row("evalFx", "ZeroDivisionError", None, "rv.evalFx('x', 0.0, 1.0, 1)"),
    row("evalFx", "ValueError", None, "rv.evalFx('x', 0.0, 1.0, 10**7 + 1)"),
    row("evalFx", "NameError", None, "rv.evalFx('y', 0.0)"),
    row("evalFx", "TypeError", None, "rv.evalFx('x', 0.0, 1j)"),
    row(
        "evalFx",
        "KeyboardInterrupt",
        None,
        "(ctrl_c_in(0.2), rv.evalFx('sum(range(10**8)) * x', 0.0, 1.0, 1000))",
        child=True,
    ),
    row("plotFx", "ValueError", None, "rv.plotFx('[x, x]', 0.0, 1.0, 3)"),
    row("makeCommandButton", "SyntaxError", None, "rv.makeCommandButton('b', 'lambda:')"),
    row("makeCommandButton", "NameError", None, "rv.makeCommandButton('b', 'no_such_handler')"),
    # frame-analysis tool
    row(
        "buildModelData",
        "KeyError",
        None,
        "rv.buildModelData({'StoryHeights': [3.0], 'BayWidths': [4.0], "
        "'NodeFixity': {(5, 0, 'dX'): 1}})",
    ),
    row("buildModelData", "IndexError", None, "frame(BayWidths=[4.0, 4.0])"),
    row("buildModelData", "ValueError", None, "frame(StoryHeights=[3.0] * 100)"),
    row(
        "RunStaticElasticFrameAnalysisInOpenSeesPy",
        "KeyError",
        None,
        "rv.RunStaticElasticFrameAnalysisInOpenSeesPy(frame(NodalLoad={(1, 0, 'F X'): 1.0}))",
    ),
    row(
        "RunStaticElasticFrameAnalysisInOpenSeesPy",
        "KeyError",
        "portal",
        "rv.RunStaticElasticFrameAnalysisInOpenSeesPy({'StoryHeights': [3.0], 'BayWidths': [4.0]})",
    ),
    row(
        "RunStaticElasticFrameAnalysisInOpenSeesPy",
        "ValueError",
        None,
        "rv.RunStaticElasticFrameAnalysisInOpenSeesPy(frame(StoryHeights=[0.0]))",
    ),
    row("getAnalysisResults", "RuntimeError", "empty", "rv.getAnalysisResults()"),
    row("getAnalysisResults", "ValueError", "truss_1d", "rv.getAnalysisResults()"),
    row("DrawThis", "KeyError", None, "rv.DrawThis('BMD', frame(), {}, {})"),
    row("DrawThis", "ValueError", None, "rv.DrawThis('Modle', frame(), {})"),
    row("SavePlotFigures", "KeyError", None, "rv.SavePlotFigures({})"),
    row("DisplayModelDataTables", "NameError", None, "rv.DisplayModelDataTables()", child=True),
    row("DisplayOutputTables", "KeyError", None, "rv.DisplayOutputTables({})"),
    # model views
    row("DrawModel", "IndexError", "empty", "rv.DrawModel(showFig=False)"),
    row(
        "DrawModel", "RuntimeError", "fiber", "rv.DrawModel(thisMode=1, showFig=False)", child=True
    ),
    row(
        "DrawModel",
        "OpenSeesError",
        "portal",
        "rv.DrawModel(thisMode=3, showFig=False)",
        child=True,
    ),
    row("DrawModel", "ValueError", "portal", "rv.DrawModel(Dim='3D', showFig=False)"),
    row("DrawModel", "ValueError", "frame_3d", "rv.DrawModel(FigAx=figax(), showFig=False)"),
    row("DrawModel", "TypeError", "portal", "rv.DrawModel(thisMode=1.5, showFig=False)"),
    row("DrawModel", "IndexError", "portal", "rv.DrawModel(FigAx=[1], showFig=False)"),
    row(
        "DrawModel",
        "AttributeError",
        "portal",
        "rv.DrawModel(ElementDataArray={11: 5}, showFig=False)",
    ),
    row(
        "DrawModel",
        "TypeError",
        "portal",
        "rv.DrawModel(ElementDataArray={11: {'SectionLabel': {'a': 1}}}, showFig=False)",
    ),
    row("DrawModel", "AttributeError", "portal", "rv.DrawModel(usePlotly=True)"),
    row("DrawModeShapes", "TypeError", "portal", "rv.DrawModeShapes(2.0, showFig=False)"),
    row("drawDeformedShape", "IndexError", "empty", "rv.drawDeformedShape(showFig=False)"),
    row(
        "drawDeformedShape",
        "ValueError",
        "frame_3d",
        "rv.drawDeformedShape(FigAx=figax(), showFig=False)",
    ),
    row(
        "drawDeformedShape",
        "TypeError",
        "frame_3d",
        "rv.drawDeformedShape(ViewAngle='top', showFig=False)",
    ),
    row("drawQuick3DModelFrame", "IndexError", "empty", "rv.drawQuick3DModelFrame()"),
    row("drawQuick3DModelFrame", "ValueError", "portal", "rv.drawQuick3DModelFrame()"),
    row("drawQuick2DModelFrame", "IndexError", "empty", "rv.drawQuick2DModelFrame()"),
    row("drawQuick2DModelFrame", "ValueError", "frame_3d", "rv.drawQuick2DModelFrame()"),
    row("drawDeformedShape3D", "IndexError", "empty", "rv.drawDeformedShape3D()"),
    row("drawDeformedShape3D", "ValueError", "portal", "rv.drawDeformedShape3D()"),
    row("displayOSmodel", "IndexError", "empty", "rv.displayOSmodel(axes())"),
    row("displayOSmodel", "ValueError", "frame_3d", "rv.displayOSmodel(axes())"),
    row("displayOSmodelWithHinges", "IndexError", "empty", "rv.displayOSmodelWithHinges(axes())"),
    row(
        "displayOSmodelWithHinges", "ValueError", "truss_1d", "rv.displayOSmodelWithHinges(axes())"
    ),
    # element responses, force diagrams, story drift
    row("DrawElementResponse", "IndexError", "empty", "rv.DrawElementResponse(showFig=False)"),
    row(
        "DrawElementResponse",
        "ValueError",
        "fiber",
        "rv.DrawElementResponse(FigAx=figax('3d'), showFig=False)",
    ),
    row(
        "DrawElementResponse",
        "ValueError",
        "fiber",
        "rv.DrawElementResponse(Action='Mx', showFig=False)",
    ),
    row(
        "DrawElementResponse",
        "UnicodeEncodeError",
        "fiber",
        "rv.DrawElementResponse(ResponseQuantity='theta\\udcff', showFig=False)",
    ),
    row(
        "DrawElementResponse",
        "ZeroDivisionError",
        "coincident",
        "rv.DrawElementResponse(showFig=False)",
    ),
    row("drawBMD", "IndexError", "empty", "rv.drawBMD()"),
    row("drawBMD", "AttributeError", "portal", "rv.drawBMD(ElementDataArray={12: [1.0]})"),
    row("drawBMD", "ValueError", "portal", "rv.drawBMD(FigAx=figax('3d'))"),
    row("drawBMD", "ValueError", "portal", "rv.drawBMD(linewidth='thick')"),
    row("drawBMD", "TypeError", "portal", "rv.drawBMD(linewidth=[1])"),
    row("drawAFD", "IndexError", "empty", "rv.drawAFD(showFig=False)"),
    row("drawAFD", "KeyError", "portal", "rv.drawAFD(showFig=False)"),
    row(
        "drawAFD",
        "ValueError",
        "portal",
        "rv.drawAFD(FigAx=figax('3d'), showFig=False, **records())",
    ),
    row(
        "drawAFD",
        "IndexError",
        "portal",
        "rv.drawAFD(ElementDataArray=records()['ElementDataArray'], showFig=False)",
    ),
    row(
        "drawSFD",
        "IndexError",
        "portal",
        "rv.drawSFD(ElementDataArray=records()['ElementDataArray'], showFig=False)",
    ),
    row(
        "DrawStoryDrift",
        "IndexError",
        "empty",
        "rv.DrawStoryDrift({0: {'FirstNodeTag': 1, 'FloorYcoord': 0.0}})",
    ),
    row("DrawStoryDrift", "ValueError", "floors", "rv.DrawStoryDrift({})"),
    row(
        "DrawStoryDrift",
        "ValueError",
        "floors",
        "rv.DrawStoryDrift({0: {'FirstNodeTag': 1, 'FloorYcoord': 0.0}}, FigAx=figax('3d'))",
    ),
    row("DrawStoryDrift", "KeyError", "floors", "rv.DrawStoryDrift({0: {'FirstNodeTag': 1}})"),
    row(
        "DrawStoryDrift",
        "TypeError",
        "floors",
        "rv.DrawStoryDrift({0: {'FirstNodeTag': 1.5, 'FloorYcoord': 0.0}})",
    ),
    # model queries and beam-integration rules
    row("GetPeriods", "TypeError", "portal", "rv.GetPeriods(1.5)"),
    row("GetPeriods", "RuntimeError", "floors", "rv.GetPeriods(1)", child=True),
    row("GetPeriods", "ValueError", "portal", "rv.GetPeriods(0)", child=True),
    row("GetPeriods", "ValueError", "portal", "rv.GetPeriods(5)", child=True),
    row("GetPeriods", "ValueError", "chain", "rv.GetPeriods(8)", child=True),
    row(
        "GetPeriods",
        "RuntimeError",
        "nan_column",
        "rv.GetPeriods(1, fullGenLapack=True)",
        child=True,
    ),
    row(
        "GetPeriods",
        "OpenSeesError",
        "portal",
        "rv.GetPeriods(1, False, refusing_opensees())",
        child=True,
    ),
    row("GetPeriods", "RuntimeError", "penalty_spring", "rv.GetPeriods(1, True)", child=True),
    row("getPeriods", "ValueError", "portal", "rv.getPeriods(13)", child=True),
    row(
        "ops_recorder",
        "FileNotFoundError",
        "portal",
        f"rv.ops_recorder({RECORDER.format(repr('no/out.txt'), 2)})",
    ),
    row("ops_recorder", "TypeError", "portal", f"rv.ops_recorder({RECORDER.format(None, 2)})"),
    row(
        "ops_recorder",
        "ValueError",
        "portal",
        f"rv.ops_recorder({RECORDER.format(repr('out.txt'), 'math.nan')})",
    ),
    row(
        "ops_recorder",
        "IsADirectoryError",
        "portal",
        f"rv.ops_recorder({RECORDER.format(repr('.'), 2)})",
    ),
    row(
        "ops_recorder",
        "OverflowError",
        "portal",
        f"rv.ops_recorder({RECORDER.format(repr('out.txt'), 2**31)})",
    ),
    row("ops_recorder", "IndexError", "portal", "rv.ops_recorder('Node', '-file')"),
    row(
        "ops_recorder",
        "OSError",
        "portal",
        f"rv.ops_recorder({RECORDER.format('symbolic_link_loop()', 2)})",
    ),
    row(
        "ops_recorder",
        "TypeError",
        "portal",
        "rv.ops_recorder('Element', '-file', 'out.txt', '-ele', b'1', 'localForce')",
    ),
    row(
        "ops_recorder",
        "ValueError",
        "portal",
        "rv.ops_recorder('Element', '-file', 'out.txt', '-ele', 'section', 1, 'force')",
    ),
    row(
        "ops_recorder",
        "ValueError",
        "portal",
        f"rv.ops_recorder({RECORDER.format(repr('out.txt '), 2)})",
    ),
    row(
        "getIntegrationGaussLobattoQuadratureWts",
        "ValueError",
        None,
        "rv.getIntegrationGaussLobattoQuadratureWts(11)",
    ),
    row(
        "getIntegrationGaussLobattoQuadratureLocs",
        "ValueError",
        None,
        "rv.getIntegrationGaussLobattoQuadratureLocs(1)",
    ),
    row(
        "getIntegrationGaussLobattoQuadratureWts",
        "TypeError",
        None,
        "rv.getIntegrationGaussLobattoQuadratureWts(4.0)",
    ),
    row(
        "getIntegrationGaussLobattoQuadratureLocs",
        "TypeError",
        None,
        "rv.getIntegrationGaussLobattoQuadratureLocs(4.0)",
    ),
    row(
        "getSectionLocationsHingeRadauBeamIntegration",
        "TypeError",
        None,
        "rv.getSectionLocationsHingeRadauBeamIntegration(10.0, 1.0, 1j)",
    ),
    *[
        row(rule, "ZeroDivisionError", None, f"rv.{rule}(0.0, 1.0, 1.0)")
        for rule in [
            "getSectionLocationsHingeRadauBeamIntegration",
            "getWeightsHingeRadauBeamIntegration",
            "getSectionLocationsHingeRadauTwoBeamIntegration",
            "getWeightsHingeRadauTwoBeamIntegration",
        ]
    ],
    row(
        "getIntegrationWeights_LowOrderBeamIntegration",
        "ValueError",
        None,
        "rv.getIntegrationWeights_LowOrderBeamIntegration([0.0, 1.0], [0.5, 0.5, 0.5])",
    ),
    row(
        "getIntegrationWeights_LowOrderBeamIntegration",
        "TypeError",
        None,
        "rv.getIntegrationWeights_LowOrderBeamIntegration([0.0, 1.0, 0.5j], [])",
    ),
    row(
        "getIntegrationWeights_LowOrderBeamIntegration",
        "LinAlgError",
        None,
        "rv.getIntegrationWeights_LowOrderBeamIntegration([0.0, 0.5, 0.5], [])",
    ),
    row(
        "getIntegrationWeights_LowOrderBeamIntegration",
        "ValueError",
        None,
        "rv.getIntegrationWeights_LowOrderBeamIntegration([k / 2999 for k in range(3000)], [])",
    ),
    # analysis runners and records
    row(
        "getAnalysisParametersStatic",
        "ValueError",
        "portal",
        "rv.getAnalysisParametersStatic(99, 1, 0.01)",
    ),
    row(
        "getAnalysisParametersStatic",
        "TypeError",
        "portal",
        "rv.getAnalysisParametersStatic(2, 1, 'a')",
    ),
    row("runQuickGravityAnalysis", "ValueError", "portal", "rv.runQuickGravityAnalysis(-1)"),
    row("runQuickGravityAnalysis", "ZeroDivisionError", "portal", "rv.runQuickGravityAnalysis(0)"),
    row("runQuickGravityAnalysis", "TypeError", "portal", "rv.runQuickGravityAnalysis(10.0)"),
    row(
        "runQuickStaticAnalysis",
        "ValueError",
        "unloaded",
        "rv.runQuickStaticAnalysis([0.01], 1.0, 10, 2, 1)",
    ),
    row(
        "runQuickStaticAnalysis",
        "ValueError",
        "portal",
        "rv.runQuickStaticAnalysis([], 1.0, 2, 2, 1)",
    ),
    row(
        "runQuickStaticAnalysis",
        "TypeError",
        "portal",
        "rv.runQuickStaticAnalysis([0.01], 'a', 2, 2, 1)",
    ),
    row(
        "runQuickStaticAnalysis",
        "TypeError",
        "portal",
        "rv.runQuickStaticAnalysis({0.01, 0.02}, 1.0, 2, 2, 1)",
    ),
    row(
        "runQuickStaticAnalysis",
        "TypeError",
        "portal",
        "rv.runQuickStaticAnalysis(0.01, 1.0, 2, 2, 1)",
    ),
    row(
        "RunCyclicStaticAnalysis",
        "ValueError",
        "portal",
        "rv.RunCyclicStaticAnalysis(2, 7, 1.0, [0.01], 2)",
    ),
    row(
        "RunCyclicStaticAnalysis",
        "ValueError",
        "portal",
        "rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01], 2, '', 99)",
    ),
    row(
        "RunCyclicStaticAnalysis",
        "TypeError",
        "portal",
        "rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01], 2, '', 2.0)",
    ),
    row(
        "RunCyclicStaticAnalysis",
        "TypeError",
        "portal",
        "rv.RunCyclicStaticAnalysis(2, 1, 1.0, ['a'], 2)",
    ),
    row(
        "RunCyclicStaticAnalysis",
        "TypeError",
        "portal",
        "rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01], 2, DrawShapeAtPeaks='yes')",
    ),
    row(
        "RunCyclicStaticAnalysis",
        "ValueError",
        "portal",
        "rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01], 2, '', 0, math.nan)",
    ),
    row(
        "RunCyclicStaticAnalysis",
        "RuntimeError",
        "portal",
        "(peak_drawing_removes(3), rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01, -0.01], 2, '', 0, "
        "-1))",
        child=True,
    ),
    row("RunEQDynamicAnalysis", "ValueError", "portal", "rv.RunEQDynamicAnalysis(1.0, 0.0)"),
    row("RunEQDynamicAnalysis", "TypeError", "portal", "rv.RunEQDynamicAnalysis('1.0', 0.01)"),
    row("ApplyDamping", "ValueError", "portal", "rv.ApplyDamping(math.nan, 1, 2)"),
    row("ApplyDamping", "TypeError", "portal", "rv.ApplyDamping(0.05, 1, 2, 'on')"),
    row("ApplyDamping", "IndexError", "portal", "rv.ApplyDamping(0.05, 2, 1)"),
    row("ApplyDamping", "ValueError", "portal", "rv.ApplyDamping(0.05, 0, 2)"),
    row("ApplyDamping", "RuntimeError", "empty", "rv.ApplyDamping(0.05)", child=True),
    row("ApplyDamping", "ValueError", "portal", "rv.ApplyDamping(0.05, 1, 13)", child=True),
    row("ApplyDamping", "ValueError", "negative", "rv.ApplyDamping(0.05, 1, 1)", child=True),
    row(
        "ApplyDamping",
        "RuntimeError",
        "penalty_spring",
        "rv.ApplyDamping(0.05, 1, 1, 1.0)",
        child=True,
    ),
    row("ReadSMDFileToList", "TypeError", None, "rv.ReadSMDFileToList(0)"),
    row(
        "ReadSMDFileToList", "FileNotFoundError", None, "rv.ReadSMDFileToList('no-such-record.AT2')"
    ),
    row(
        "ReadSMDFileToList",
        "ValueError",
        None,
        "rv.ReadSMDFileToList(record('NPTS=  4, DT= 0.0 SEC'))",
    ),
    row(
        "ReadSMDFileToList",
        "UnicodeDecodeError",
        None,
        "rv.ReadSMDFileToList(undecodable_record())",
    ),
    row(
        "runOpenSees_SDOF_Transient",
        "ValueError",
        "portal",
        f"rv.runOpenSees_SDOF_Transient(0.0, {SDOF})",
    ),
    row(
        "runOpenSees_SDOF_Transient",
        "TypeError",
        "portal",
        f"rv.runOpenSees_SDOF_Transient('1.0', {SDOF})",
    ),
    row(
        "runOpenSees_SDOF_Transient",
        "TypeError",
        "portal",
        "rv.runOpenSees_SDOF_Transient(1.0, 6.28, 0.05, 0.01, "
        "[0.0, 0.1], 0.01, 1.0, 'Elastic', {'E': 100.0})",
    ),
    row(
        "runOpenSees_SDOF_Transient",
        "ValueError",
        "portal",
        "rv.runOpenSees_SDOF_Transient(1.0, 6.28, 0.05, 0.01, [0.0, 0.1], 0.01, 1.0, 'Elastic', "
        "[100.0])",
    ),
    row(
        "runOpenSeesSDOF_elastic",
        "ValueError",
        "portal",
        "rv.runOpenSeesSDOF_elastic([0.0, 0.1], 0.0)",
    ),
    row(
        "runOpenSeesSDOF_elastic",
        "ValueError",
        "portal",
        "rv.runOpenSeesSDOF_elastic([0.0, 0.1], 5e-324)",
    ),
    row(
        "runOpenSeesSDOF_elastic",
        "ValueError",
        "portal",
        "rv.runOpenSeesSDOF_elastic([0.0, 0.1], 0.01, recordSwitch='d.out ')",
    ),
    row(
        "runOpenSeesSDOF_elastic",
        "UnicodeEncodeError",
        "portal",
        "rv.runOpenSeesSDOF_elastic([0.0, 0.1], 0.01, "
        "recordSwitch='d.out', EnvelopeRecorderSwitch='e\\udcff.out')",
    ),
    row(
        "runOpenSeesSDOF_elastic",
        "TypeError",
        "portal",
        "rv.runOpenSeesSDOF_elastic([0.0, 'a'], 0.01)",
    ),
    row(
        "runOpenSeesSDOF_elastic",
        "TypeError",
        "portal",
        "rv.runOpenSeesSDOF_elastic(b'\\x00\\x01', 0.01)",
    ),
    row(
        "runOpenSeesSDOF_elastic",
        "FileNotFoundError",
        "portal",
        "rv.runOpenSeesSDOF_elastic([0.0, 0.1], 0.01, recordSwitch='no/disp.txt')",
    ),
    row(
        "runOpenSeesSDOF_elastic",
        "IsADirectoryError",
        "portal",
        "rv.runOpenSeesSDOF_elastic([0.0, 0.1], 0.01, recordSwitch='.')",
    ),
    row(
        "runOpenSeesSDOF_elastic", "ValueError", "portal", "rv.runOpenSeesSDOF_elastic([0.1], 0.01)"
    ),
    # fiber sections, materials, moment-curvature
    row(
        "buildSection",
        "KeyError",
        "portal",
        "rv.buildSection(902, {'FiberSectionCommandData': {}})",
    ),
    row(
        "buildSection",
        "IndexError",
        "portal",
        "rv.buildSection(902, {'FiberSectionCommandData': {'sectionCall': section, "
        "'short': ['layer', 'straight', 901]}})",
    ),
    row(
        "buildSection",
        "OverflowError",
        "portal",
        "rv.buildSection(902, {'FiberSectionCommandData': {'sectionCall': section, "
        "'core': ['patch', 'rect', 901, 2, -2**31 - 1, -1.0, -1.0, 1.0, 1.0]}})",
    ),
    row(
        "buildSection",
        "OpenSeesError",
        "portal",
        "rv.buildSection(0, {'FiberSectionCommandData': {'sectionCall': ['section', 'Fiber', 901, "
        "'-GJ', 1.0], 'core': ['patch', 'rect', 901, 2, 2, -1.0, -1.0, 1.0, 1.0]}})",
    ),
    row(
        "buildSection",
        "TypeError",
        "portal",
        "rv.buildSection(902, {'FiberSectionCommandData': {'sectionCall': section, "
        "'core': ['patch', 'rect', 901, 4.0, 2, -1.0, -1.0, 1.0, 1.0]}})",
    ),
    row(
        "buildSection",
        "ValueError",
        "portal",
        "rv.buildSection(902, {'FiberSectionCommandData': {'sectionCall': section, "
        "'core': ['patch', 'rect', 901, 0, 2, -1.0, -1.0, 1.0, 1.0]}})",
    ),
    row(
        "buildFiberSection",
        "KeyError",
        "portal",
        "rv.buildFiberSection(902, {'-torsion': 1, 'fiberData': {}})",
    ),
    row("buildFiberSection", "ValueError", "portal", "rv.buildFiberSection(2**31, {'GJ': 1.0})"),
    row(
        "buildFiberSection",
        "TypeError",
        "portal",
        "rv.buildFiberSection(902, {'GJ': 1.0, 'fiberData': {5: [0.0, 0.0, 0.5, 901]}})",
    ),
    row(
        "buildGeneralizedFiberSection",
        "KeyError",
        "portal",
        "rv.buildGeneralizedFiberSection(902, {'GJ': 1.0})",
    ),
    row(
        "buildGeneralizedFiberSection",
        "TypeError",
        "portal",
        "rv.buildGeneralizedFiberSection(902.0, {'GJ': 1.0, 'FiberInputData': {}})",
    ),
    row(
        "buildGeneralizedFiberSection",
        "ValueError",
        "portal",
        "rv.buildGeneralizedFiberSection(-1, {'GJ': 1.0, 'FiberInputData': {}})",
    ),
    row(
        "getFiberCommands_Wsection",
        "KeyError",
        None,
        "rv.getFiberCommands_Wsection(902, 901, 'W14X91')",
        marks=SHAPE_MISS_SAID,
    ),
    row(
        "getFiberCommands_Wsection",
        "TypeError",
        None,
        "rv.getFiberCommands_Wsection(902, 901, 'W14X90', inchFactor=1j)",
    ),
    row(
        "getCommandDataRectPatchCoreWithCover",
        "TypeError",
        None,
        "rv.getCommandDataRectPatchCoreWithCover(1, 2, 10j, 20.0, 1.0, 1.0, 1.0, 1.0, 4, 4, 4)",
    ),
    row(
        "buildStandardWsectionFiber",
        "KeyError",
        "portal",
        "rv.buildStandardWsectionFiber(902, 901, 'W14X91')",
        marks=SHAPE_MISS_SAID,
    ),
    row(
        "buildStandardWsectionFiber",
        "ValueError",
        "portal",
        "rv.buildStandardWsectionFiber(902, 901, 'W14X90', nfbf=10**6 + 1)",
    ),
    row(
        "buildStandardWsectionFiber",
        "TypeError",
        "portal",
        "rv.buildStandardWsectionFiber(902, 901, 'W14X90', nfdw=0.6 / 0.05)",
    ),
    row(
        "buildWsectionFiber",
        "TypeError",
        "portal",
        "rv.buildWsectionFiber(902, 901, '10', 5.0, 1.0, 0.5)",
    ),
    row(
        "buildWsectionFiber",
        "ValueError",
        "portal",
        "rv.buildWsectionFiber(902, 901, math.inf, 5.0, 1.0, 0.5)",
    ),
    row("BuildRCrectSection", "TypeError", "portal", f"rv.BuildRCrectSection({RC}, GJ='stiff')"),
    row("BuildRCrectSection", "ValueError", "portal", f"rv.BuildRCrectSection({RC}, GJ=math.nan)"),
    row(
        "BuildRCrectSection",
        "ValueError",
        "portal",
        "rv.BuildRCrectSection(902, 20.0, 10.0, 1.5, 1.5, 901, 78, 901, 2, 0.5, 2, 0.5, 2, 0.5, "
        "4, 4, 2, 2)",
    ),
    row(
        "getMaterialInputArray",
        "KeyError",
        None,
        "rv.getMaterialInputArray({'MaterialModelLabel': 'Elastic'})",
    ),
    row(
        "runMomentCurvature",
        "ValueError",
        "portal",
        "rv.runMomentCurvature(901, 0.0, [0.001], DimIn='3Dz')",
        child=True,
    ),
    row("runMomentCurvature", "TypeError", "portal", "rv.runMomentCurvature(901, 'a', [0.001])"),
    row(
        "runMomentCurvature",
        "OpenSeesError",
        "unloaded",
        "rv.runMomentCurvature(777, 0.0, [0.001])",
    ),
    row("runMomentCurvature", "ValueError", "portal", "rv.runMomentCurvature(901, 0.0, [0.001])"),
    row("defineStrainHistory", "TypeError", None, "rv.defineStrainHistory([0.001], 1.5)"),
    row("defineStrainHistory", "ValueError", None, "rv.defineStrainHistory([0.001] * 100, 10**4)"),
    row(
        "getMaterialStressStrain",
        "ValueError",
        "portal",
        "rv.getMaterialStressStrain('3D', 901, [0.001])",
        child=True,
    ),
    row(
        "getMaterialStressStrain",
        "TypeError",
        "portal",
        "rv.getMaterialStressStrain('2D', 901, [0.001], 'a')",
    ),
    row(
        "getMaterialStressStrain",
        "OpenSeesError",
        "unloaded",
        "rv.getMaterialStressStrain('2D', 777, [0.001])",
    ),
    row(
        "getMaterialStressStrain",
        "ValueError",
        "portal",
        "rv.getMaterialStressStrain('2D', 901, [0.001])",
    ),
    row("testMaterial", "TypeError", "portal", "rv.testMaterial('t', 901, [0.001, 'a'], 1.0)"),
    row("testMaterial", "ValueError", "portal", "rv.testMaterial('t', 901, [0.001], math.nan)"),
    row("testMaterial", "TypeError", "portal", "rv.testMaterial('t', None, [0.001], 1.0)"),
    row("testMaterial", "ValueError", "portal", "rv.testMaterial('t', 2**31, [0.001], 1.0)"),
    row("drawFiberSection", "TypeError", None, "rv.drawFiberSection([1, 2], showFig=False)"),
    row(
        "drawFiberSection",
        "IndexError",
        None,
        "rv.drawFiberSection({'p': ['patch', 'rect', 1]}, showFig=False)",
    ),
    row(
        "drawFiberSection",
        "ValueError",
        None,
        "rv.drawFiberSection({'l': ['layer', 'straight', 1, 2, 0.1, 0.0, 0.0, 1.0]}, "
        "showFig=False)",
    ),
    row(
        "drawFiberSection",
        "ValueError",
        None,
        "rv.drawFiberSection({}, FigAx=figax('3d'), showFig=False)",
    ),
    row(
        "drawOneFiber",
        "ValueError",
        None,
        "rv.drawOneFiber(None, axes(), 'r', ['fiber', 0.0, 0.0, -1.0, 1])",
    ),
    row(
        "drawStraightLayer",
        "TypeError",
        None,
        "rv.drawStraightLayer(None, axes(), 'b', ['layer', 'straight', 1, 2.0, 0.1, 0, 0, 1, 1])",
    ),
    row(
        "drawQuadrilateralPatch",
        "TypeError",
        None,
        "rv.drawQuadrilateralPatch(axes(), 'b', [[0, 0, 1, 1], [0, 2, 2, 0], 2.0, 1])",
    ),
    row(
        "drawCircularPatch",
        "TypeError",
        None,
        "rv.drawCircularPatch(axes(), 'b', ['patch', 'circ', 1, 4.0, 2, 0, 0, 1, 2, 0, 90])",
    ),
    # steel-shape tables
    row("getWsectionData", "AttributeError", None, "rv.getWsectionData(123)"),
    row("getHSSsectionData", "AttributeError", None, "rv.getHSSsectionData(5)"),
    row("getWsectionDict", "TypeError", None, "rv.getWsectionDict(1j)"),
]


@pytest.fixture(scope="module")
def in_a_child(tmp_path_factory):
    """{call: outcome} of the rows marked child, run one after another in one fresh interpreter (no
    frame analysis among them); a call the child did not live through, and those after it, answer
    how it ended."""
    rows = [param.values for param in ROWS if param.values[-1]]
    folder = tmp_path_factory.mktemp("documented-errors")
    code = textwrap.dedent(f"""
        import os, sys
        os.chdir({str(folder)!r})
        sys.path.insert(0, {TESTS!r})
        from test_documented_errors import outcome
        for function, error, model, call, child in {rows!r}:
            print("CALL", call, flush=True)
            print("OUTCOME", outcome(function, model, call), flush=True)
        """)
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=600)
    outcomes, call = {}, None
    for line in done.stdout.splitlines():
        if line.startswith(("CALL ", "OUTCOME ")):
            kind, text = line.split(" ", 1)
            if kind == "CALL":
                call = text
            else:
                outcomes[call] = text
    ended = f"the child ended with status {done.returncode} in {call!r}: {done.stderr[-1000:]}"
    return {row[3]: outcomes.get(row[3], ended) for row in rows}


@pytest.mark.parametrize("function, error, model, call, child", ROWS)
def test_a_documented_error_is_raised(request, function, error, model, call, child):
    expected = error + (" (figure left open)" if function in KEEP_THEIR_FIGURE else "")
    if child:
        assert request.getfixturevalue("in_a_child")[call] == expected
    else:
        request.getfixturevalue("clean_drawing_env")
        assert outcome(function, model, call) == expected
