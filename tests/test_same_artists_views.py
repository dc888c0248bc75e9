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
    pytest.mark.usefixtures("clean_drawing_env"),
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

# The 2-D portal in the frame tool's record form, for the end-force diagrams.
PORTAL_2D_RECORDS = dict(
    NodeDataArray={
        1: {"Xcoord": 0.0, "Ycoord": 0.0},
        2: {"Xcoord": 0.0, "Ycoord": 3.0},
        3: {"Xcoord": 4.0, "Ycoord": 3.0},
        4: {"Xcoord": 4.0, "Ycoord": 0.0},
    },
    ElementDataArray={
        11: {"NodeI": 1, "NodeJ": 2, "StructuralElement": "Column"},
        12: {"NodeI": 2, "NodeJ": 3, "StructuralElement": "Beam"},
        13: {"NodeI": 4, "NodeJ": 3, "StructuralElement": "Column"},
    },
)
SECTION_LABELS = {
    12: {"SectionLabel": {"shape": "W14", "weight": "x90"}},
    11: {"SectionLabel": {"shape": "C1"}},
}
BEAM_LOAD = {12: {"DistributedGravityLoad": 2.0}}
THREE_FLOORS = {k: {"FirstNodeTag": k + 1, "FloorYcoord": 120.0 * k} for k in range(3)}
AGGREGATOR_CANTILEVER = ("force_cantilever", dict(aggregator=True, M=2.0))


def case(name, model, args=(), **kwargs):
    """A row: the drawing `name` on the live model `model` (a fixture, or (fixture, builder
    keywords))."""
    return name, model, args, kwargs


def _id(name, model, args, kwargs):
    words = [name, model if isinstance(model, str) else model[0]] + [
        "{...}" if isinstance(a, dict) else repr(a) for a in args
    ]
    return " ".join(
        words + [k if isinstance(v, dict) else f"{k}={v!r}" for k, v in kwargs.items()]
    )[:100]


CASES = [
    # the model view
    case("DrawModel", "portal_2d"),
    case("DrawModel", "portal_2d", AnnotateSwitch=False),
    case("DrawModel", "portal_2d", AnnotateSwitch="All", ElementDataArray=SECTION_LABELS),
    case("DrawModel", "portal_2d", AnnotateSwitch=["node", 1, 3, 99]),
    case("DrawModel", "portal_2d_with_spring", DrawNodes=True, SpiralAmp=1),
    case(
        "DrawModel",
        "portal_2d_with_spring",
        zeroLengthdXYZi=[0.5, 0.25, 0],
        AnnotateSwitch="elements",
    ),
    case("DrawModel", "portal_2d", thisMode=1, AnnotateSwitch="Nodes", DrawNodes=True),
    case("DrawModel", "portal_2d", thisMode=-2, ModeAmp=50, DrawNodes=True),
    case("DrawModel", "portal_2d_with_quad"),
    case("DrawModel", "truss_1d", DrawNodes=True),
    case("DrawModel", "truss_1d", thisMode=-1, AnnotateSwitch="nodes"),
    case("DrawModel", "portal_2d", FigAx=FIG_AX, TitleAppend="B", SupTitle="S", showAxes=False),
    case("DrawModel", "portal_2d", setAspectRatio=False, Dim="2DX"),
    case("DrawModel", "frame_3d"),
    case("DrawModel", "frame_3d", AnnotateSwitch=False),
    case(
        "DrawModel", "frame_3d", thisMode=1, DrawNodes=True, showLocalxaxis="r", showLocalzaxis="g"
    ),
    case("DrawModel", "frame_3d", Dim="3DZ", FigAx=FIG_AX_3D, thisMode=-1, DrawNodes=True),
    case("DrawModeShape", "portal_2d", (1,)),
    case("DrawModeShapes", "portal_2d", (2,)),
    case("drawModel", "portal_2d"),
    case("drawModel", "portal_2d", ("2D", "Portal", 1, 50)),
    # the deformed shape
    case(
        "drawDeformedShape", "portal_2d_with_spring", (10,), lineLabel="first", AnnotateSwitch="All"
    ),
    case("drawDeformedShape", "portal_2d", (20,), drawUndeformed=False, Title="D", TitleAppend="x"),
    case("drawDeformedShape", "portal_2d_with_quad", (5,)),
    case("drawDeformedShape", "truss_1d", (100,), AnnotateSwitch="nodes"),
    case("drawDeformedShape", "portal_2d", (2.5,), FigAx=FIG_AX, SupTitle="S", showAxes=False),
    case("DrawDeformedShape", "portal_2d", (5,)),
    case("drawDeformedShape", "frame_3d", (20,), AnnotateSwitch="All"),
    case("drawDeformedShape", "frame_3d", (20,), ViewAngle=0, VerticalAxis="Z"),
    # the quick sketches and the sketches into given axes
    case("drawQuick2DModelFrame", "portal_2d"),
    case("drawQuick3DModelFrame", "frame_3d"),
    case("drawDeformedShape3D", "frame_3d", (50,)),
    case("displayOSmodel", "portal_2d", (AXES,)),
    case("displayOSmodelWithHinges", "portal_2d_with_quad", (AXES,)),
    # the force diagrams
    case("drawBMD", "portal_2d"),
    case("drawBMD", "portal_2d", ElementDataArray=BEAM_LOAD, annotate=True, ampFactor=0.05),
    case("drawBMD", "portal_2d_with_spring", drawUndeformed=False),
    case("drawBMD", "cantilever_2d_with_hinge", annotate=True),
    case("drawBMD", "truss_1d"),
    case("drawBMD", "frame_3d", showMinMax=False),
    case(
        "drawBMD",
        "portal_2d",
        FigAx=FIG_AX,
        Title="M",
        TitleAppend="a",
        SupTitle="S",
        showAxes=False,
    ),
    case("drawAFD", "portal_2d", annotate=True, **PORTAL_2D_RECORDS),
    case(
        "drawAFD",
        "portal_2d",
        FigAx=FIG_AX,
        drawUndeformed=False,
        ampFactor=0.1,
        **PORTAL_2D_RECORDS,
    ),
    case("drawSFD", "portal_2d", annotate=True, **PORTAL_2D_RECORDS),
    case("drawSFD", "portal_2d", setAspectRatio=False, showMinMax=False, **PORTAL_2D_RECORDS),
    # the element-response map and its front ends
    case("DrawElementResponse", "cantilever_2d"),
    case("DrawCurvatures", "cantilever_2d", ShowEndsOnly=True, showSectionTag=True),
    case(
        "drawCurvatures",
        "cantilever_2d",
        FigAx=FIG_AX,
        Title="k",
        SupTitle="S",
        showAxes=True,
        setAspectRatio=False,
    ),
    case("DrawRotations", "cantilever_2d_with_hinge"),
    case(
        "drawRotations",
        "cantilever_2d_with_hinge",
        ElementClassMap={9: "BeamHingeNodeI"},
        ampFactorDefo=100,
        showMinMax=False,
    ),
    case("DrawElementResponse", AGGREGATOR_CANTILEVER, ResponseQuantity="stress", Action="Mzy"),
    case("DrawPlasticRotations", "portal_2d"),
    case("DrawMUy", "cantilever_2d"),
    case("DrawCurvatures", "frame_3d_force_based", showSectionTag=True),
    # the story-drift profile
    case(
        "DrawStoryDrift",
        "three_floors_with_drifts",
        (THREE_FLOORS,),
        annotate=True,
        annotateValue=True,
    ),
    case(
        "DrawStoryDrift",
        "three_floors_with_drifts",
        (THREE_FLOORS,),
        FigAx=FIG_AX,
        linestyle="--",
        Title="T",
        SupTitle="S",
    ),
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


def _module_and_reference(request, name, model, args, kwargs, randint_is):
    _build(request, model)
    randint_is(7)
    made = _drawn(getattr(rv, name), args, kwargs)
    expected = _drawn(
        lambda *a, **kw: getattr(reference_views, name)(PyplotMaker, *a, **kw), args, kwargs
    )
    assert made and len(made[0]["axes"][0]["artists"]) > 0
    return made, expected


@pytest.mark.parametrize("name, model, args, kwargs", ROWS)
# A few cases draw a model the drawing says something of (a quad left out, a response map with
# nothing to draw), as test_views_on_real_models holds word for word: here only the artists count.
@pytest.mark.filterwarnings(r"ignore:\w+. 1 element left out:UserWarning")
@pytest.mark.filterwarnings(r"ignore:\w+. no section of the model has:UserWarning")
def test_the_module_makes_the_artists_of_matplotlibs_own_calls(
    request, name, model, args, kwargs, randint_is, shows
):
    _compare(*_module_and_reference(request, name, model, args, kwargs, randint_is))


FLOORS = [
    pytest.param(
        name, model, args, kwargs, id=f"{name} {model if isinstance(model, str) else model[0]}"
    )
    for name, model, args, kwargs in [
        (
            "DrawModel",
            "portal_2d_with_spring",
            (),
            dict(DrawNodes=True, ElementDataArray=SECTION_LABELS),
        ),
        ("DrawModel", "frame_3d", (), dict(thisMode=1, DrawNodes=True, showLocalxaxis="r")),
        ("DrawModeShapes", "portal_2d", (2,), {}),
        ("drawDeformedShape", "portal_2d_with_spring", (10,), dict(AnnotateSwitch="All")),
        ("drawDeformedShape", "frame_3d", (10,), dict(AnnotateSwitch="All")),
        ("drawQuick2DModelFrame", "portal_2d", (), {}),
        ("drawQuick3DModelFrame", "frame_3d", (), {}),
        ("drawDeformedShape3D", "frame_3d", (5,), {}),
        ("displayOSmodel", "portal_2d", (AXES,), {}),
        ("displayOSmodelWithHinges", "portal_2d", (AXES,), {}),
        ("drawBMD", "portal_2d", (), dict(ElementDataArray=BEAM_LOAD, annotate=True)),
        ("drawAFD", "portal_2d", (), dict(annotate=True, **PORTAL_2D_RECORDS)),
        ("drawSFD", "portal_2d", (), dict(annotate=True, **PORTAL_2D_RECORDS)),
        ("DrawElementResponse", "cantilever_2d", (), dict(showSectionTag=True)),
        (
            "DrawRotations",
            "cantilever_2d_with_hinge",
            (),
            dict(ElementClassMap={9: "BeamHingeNodeI"}),
        ),
        ("DrawCurvatures", "frame_3d_force_based", (), {}),
        (
            "DrawStoryDrift",
            "three_floors_with_drifts",
            (THREE_FLOORS,),
            dict(annotate=True, annotateValue=True),
        ),
    ]
]


@pytest.mark.parametrize("name, model, args, kwargs", FLOORS)
def test_the_constructor_floor_makes_matplotlibs_artists(
    request, name, model, args, kwargs, randint_is, shows
):
    _build(request, model)
    randint_is(7)
    reference = getattr(reference_views, name)
    expected = _drawn(lambda *a, **kw: reference(PyplotMaker, *a, **kw), args, kwargs)
    made = _drawn(lambda *a, **kw: reference(ConstructorMaker, *a, **kw), args, kwargs)
    _compare(made, expected)
