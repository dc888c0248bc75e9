"""The model views and the response drawings make exactly the artists of their Python references
(tests/reference_views.py) drawn with matplotlib's own calls on the same live model: every figure,
axes, limit and artist property, in order. A second table holds the references' constructor-made
artists (the benchmarks' floor) equal to matplotlib's own."""
import matplotlib.pyplot as plt
import pytest

import reference_views
import RirevaziroVa as rv
from artist_makers import ConstructorMaker, PyplotMaker
from artist_signature import first_difference, signature

pytestmark = [
    pytest.mark.usefixtures("view_env"),
    # The colour bar's invisible source passes both c and facecolors; matplotlib says so each time.
    pytest.mark.filterwarnings("ignore:You passed both c and facecolor"),
]



class Given:
    """Stands in a case for the caller's figure and axes, made afresh for each drawing."""

    def __init__(self, three_d=False, axes_only=False):
        self.three_d, self.axes_only = three_d, axes_only

    def __repr__(self):
        return "given axes"

    def make(self):
        fig = plt.figure("Given", figsize=(6, 5), dpi=100)
        ax = fig.add_subplot(1, 1, 1, **({"projection": "3d"} if self.three_d else {}))
        return ax if self.axes_only else [fig, ax]


FIG_AX, FIG_AX_3D, AXES = Given(), Given(three_d=True), Given(axes_only=True)

# The portal P2 in the frame tool's record form, for the end-force diagrams.
P2_RECORDS = dict(
    NodeDataArray={1: {"Xcoord": 0.0, "Ycoord": 0.0}, 2: {"Xcoord": 0.0, "Ycoord": 3.0},
                   3: {"Xcoord": 4.0, "Ycoord": 3.0}, 4: {"Xcoord": 4.0, "Ycoord": 0.0}},
    ElementDataArray={11: {"NodeI": 1, "NodeJ": 2, "StructuralElement": "Column"},
                      12: {"NodeI": 2, "NodeJ": 3, "StructuralElement": "Beam"},
                      13: {"NodeI": 4, "NodeJ": 3, "StructuralElement": "Column"}})
SECTION_LABELS = {12: {"SectionLabel": {"shape": "W14", "weight": "x90"}}, 11: {"SectionLabel": {"shape": "C1"}}}
BEAM_LOAD = {12: {"DistributedGravityLoad": 2.0}}
S3_FLOORS = {k: {"FirstNodeTag": k + 1, "FloorYcoord": 120.0 * k} for k in range(3)}
AGGREGATOR_CANTILEVER = ("force_cantilever", dict(aggregator=True, M=2.0))


def case(name, model, args=(), **kwargs):
    """A row: the drawing `name` on the live model `model` (a fixture, or (fixture, builder keywords))."""
    return name, model, args, kwargs


def _id(name, model, args, kwargs):
    words = [name, model if isinstance(model, str) else model[0]] + ["{...}" if isinstance(a, dict) else repr(a) for a in args]
    return " ".join(words + [k if isinstance(v, dict) else f"{k}={v!r}" for k, v in kwargs.items()])[:100]


CASES = [
    # the model view
    case("DrawModel", "p2"),
    case("DrawModel", "p2", AnnotateSwitch=False),
    case("DrawModel", "p2", AnnotateSwitch="All", ElementDataArray=SECTION_LABELS),
    case("DrawModel", "p2", AnnotateSwitch=["node", 1, 3, 99]),
    case("DrawModel", "p2z", DrawNodes=True, SpiralAmp=1),
    case("DrawModel", "p2z", zeroLengthdXYZi=[0.5, 0.25, 0], AnnotateSwitch="elements"),
    case("DrawModel", "p2", thisMode=1, AnnotateSwitch="Nodes", DrawNodes=True),
    case("DrawModel", "p2", thisMode=-2, ModeAmp=50, DrawNodes=True),
    case("DrawModel", "p2q"),
    case("DrawModel", "p1", DrawNodes=True),
    case("DrawModel", "p1", thisMode=-1, AnnotateSwitch="nodes"),
    case("DrawModel", "p2", FigAx=FIG_AX, TitleAppend="B", SupTitle="S", showAxes=False),
    case("DrawModel", "p2", setAspectRatio=False, Dim="2DX"),
    case("DrawModel", "p3"),
    case("DrawModel", "p3", AnnotateSwitch=False),
    case("DrawModel", "p3", thisMode=1, DrawNodes=True, showLocalxaxis="r", showLocalzaxis="g"),
    case("DrawModel", "p3", Dim="3DZ", FigAx=FIG_AX_3D, thisMode=-1, DrawNodes=True),
    case("DrawModeShape", "p2", (1,)),
    case("DrawModeShapes", "p2", (2,)),
    case("drawModel", "p2"),
    case("drawModel", "p2", ("2D", "Portal", 1, 50)),
    # the deformed shape
    case("drawDeformedShape", "p2z", (10,), lineLabel="first", AnnotateSwitch="All"),
    case("drawDeformedShape", "p2", (20,), drawUndeformed=False, Title="D", TitleAppend="x"),
    case("drawDeformedShape", "p2q", (5,)),
    case("drawDeformedShape", "p1", (100,), AnnotateSwitch="nodes"),
    case("drawDeformedShape", "p2", (2.5,), FigAx=FIG_AX, SupTitle="S", showAxes=False),
    case("DrawDeformedShape", "p2", (5,)),
    case("drawDeformedShape", "p3", (20,), AnnotateSwitch="All"),
    case("drawDeformedShape", "p3", (20,), ViewAngle=0, VerticalAxis="Z"),
    # the quick sketches and the sketches into given axes
    case("drawQuick2DModelFrame", "p2"),
    case("drawQuick3DModelFrame", "p3"),
    case("drawDeformedShape3D", "p3", (50,)),
    case("displayOSmodel", "p2", (AXES,)),
    case("displayOSmodelWithHinges", "p2q", (AXES,)),
    # the force diagrams
    case("drawBMD", "p2"),
    case("drawBMD", "p2", ElementDataArray=BEAM_LOAD, annotate=True, ampFactor=0.05),
    case("drawBMD", "p2z", drawUndeformed=False),
    case("drawBMD", "c2h", annotate=True),
    case("drawBMD", "p1"),
    case("drawBMD", "p3", showMinMax=False),
    case("drawBMD", "p2", FigAx=FIG_AX, Title="M", TitleAppend="a", SupTitle="S", showAxes=False),
    case("drawAFD", "p2", annotate=True, **P2_RECORDS),
    case("drawAFD", "p2", FigAx=FIG_AX, drawUndeformed=False, ampFactor=0.1, **P2_RECORDS),
    case("drawSFD", "p2", annotate=True, **P2_RECORDS),
    case("drawSFD", "p2", setAspectRatio=False, showMinMax=False, **P2_RECORDS),
    # the element-response map and its front ends
    case("DrawElementResponse", "c2"),
    case("DrawCurvatures", "c2", ShowEndsOnly=True, showSectionTag=True),
    case("drawCurvatures", "c2", FigAx=FIG_AX, Title="k", SupTitle="S", showAxes=True, setAspectRatio=False),
    case("DrawRotations", "c2h"),
    case("drawRotations", "c2h", ElementClassMap={9: "BeamHingeNodeI"}, ampFactorDefo=100, showMinMax=False),
    case("DrawElementResponse", AGGREGATOR_CANTILEVER, ResponseQuantity="stress", Action="Mzy"),
    case("DrawPlasticRotations", "p2"),
    case("DrawMUy", "c2"),
    case("DrawCurvatures", "p3f", showSectionTag=True),
    # the story-drift profile
    case("DrawStoryDrift", "s3", (S3_FLOORS,), annotate=True, annotateValue=True),
    case("DrawStoryDrift", "s3", (S3_FLOORS,), FigAx=FIG_AX, linestyle="--", Title="T", SupTitle="S"),
]


ROWS = [pytest.param(*row, id=_id(*row)) for row in CASES]


def _build(request, model):
    if isinstance(model, str):
        return request.getfixturevalue(model)
    fixture, kw = model
    return request.getfixturevalue(fixture)(**kw)


def _drawn(draw, args, kwargs):
    """Signatures of every figure that draw(*args, **kwargs) leaves open, given axes made afresh."""
    plt.close("all")
    args = [a.make() if isinstance(a, Given) else a for a in args]
    kwargs = {k: v.make() if isinstance(v, Given) else v for k, v in kwargs.items()}
    draw(*args, **kwargs)
    out = [signature(plt.figure(n)) for n in plt.get_fignums()]
    plt.close("all")
    return out


def _compare(a, b):
    assert len(a) == len(b), f"{len(a)} figures != {len(b)} figures"
    for k, (x, y) in enumerate(zip(a, b)):
        d = first_difference(x, y, f"figure[{k}]")
        assert d is None, d


def _module_and_reference(request, name, model, args, kwargs, rand):
    _build(request, model)
    rand(7)
    made = _drawn(getattr(rv, name), args, kwargs)
    expected = _drawn(lambda *a, **kw: getattr(reference_views, name)(PyplotMaker, *a, **kw), args, kwargs)
    assert made and len(made[0]["axes"][0]["artists"]) > 0
    return made, expected


@pytest.mark.parametrize("name, model, args, kwargs", ROWS)
def test_the_module_makes_the_artists_of_matplotlibs_own_calls(request, name, model, args, kwargs, rand, shows):
    _compare(*_module_and_reference(request, name, model, args, kwargs, rand))


FLOORS = [pytest.param(name, model, args, kwargs, id=f"{name} {model if isinstance(model, str) else model[0]}")
          for name, model, args, kwargs in [
              ("DrawModel", "p2z", (), dict(DrawNodes=True, ElementDataArray=SECTION_LABELS)),
              ("DrawModel", "p3", (), dict(thisMode=1, DrawNodes=True, showLocalxaxis="r")),
              ("DrawModeShapes", "p2", (2,), {}),
              ("drawDeformedShape", "p2z", (10,), dict(AnnotateSwitch="All")),
              ("drawDeformedShape", "p3", (10,), dict(AnnotateSwitch="All")),
              ("drawQuick2DModelFrame", "p2", (), {}),
              ("drawQuick3DModelFrame", "p3", (), {}),
              ("drawDeformedShape3D", "p3", (5,), {}),
              ("displayOSmodel", "p2", (AXES,), {}),
              ("displayOSmodelWithHinges", "p2", (AXES,), {}),
              ("drawBMD", "p2", (), dict(ElementDataArray=BEAM_LOAD, annotate=True)),
              ("drawAFD", "p2", (), dict(annotate=True, **P2_RECORDS)),
              ("drawSFD", "p2", (), dict(annotate=True, **P2_RECORDS)),
              ("DrawElementResponse", "c2", (), dict(showSectionTag=True)),
              ("DrawRotations", "c2h", (), dict(ElementClassMap={9: "BeamHingeNodeI"})),
              ("DrawCurvatures", "p3f", (), {}),
              ("DrawStoryDrift", "s3", (S3_FLOORS,), dict(annotate=True, annotateValue=True)),
          ]]


@pytest.mark.parametrize("name, model, args, kwargs", FLOORS)
def test_the_constructor_floor_makes_matplotlibs_artists(request, name, model, args, kwargs, rand, shows):
    _build(request, model)
    rand(7)
    reference = getattr(reference_views, name)
    expected = _drawn(lambda *a, **kw: reference(PyplotMaker, *a, **kw), args, kwargs)
    made = _drawn(lambda *a, **kw: reference(ConstructorMaker, *a, **kw), args, kwargs)
    _compare(made, expected)
