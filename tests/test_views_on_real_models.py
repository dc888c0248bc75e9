"""The views on models nobody here wrote: numpy integers reach OpenSees as the ints they stand for,
the extremes text stays inside the axes wherever the model stands, the elements a view leaves out
are said once per call in the name of the function the user called, every tagged node stays in
view, and a truss has no rotation to draw."""

import io
import re
import warnings

import matplotlib.pyplot as plt
import numpy as np
import openseespy.opensees as ops
import plotly.graph_objects as go
import pytest
from matplotlib.colors import to_rgba
from matplotlib.patches import Circle
from matplotlib.text import Annotation

import live_models
from artist_signature import first_difference, signature
from shared_fixtures import linear_static_step

pytestmark = pytest.mark.usefixtures("clean_drawing_env", "shows")


def drawn(call):
    """The signatures of every figure call() leaves open, and the UserWarnings it gave."""
    plt.close("all")
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        call()
    figures = [signature(plt.figure(n)) for n in plt.get_fignums()]
    plt.close("all")
    return figures, [w for w in seen if issubclass(w.category, UserWarning)]


# ---- numpy integers ---------------------------------------------------------------------------

THREE_FLOORS = {k: {"FirstNodeTag": k + 1, "FloorYcoord": 120.0 * k} for k in range(3)}

NUMPY_CASES = {
    "DrawModeShape": ("portal_2d", lambda rv, n: rv.DrawModeShape(n(1))),
    "DrawModeShapes": ("portal_2d", lambda rv, n: rv.DrawModeShapes(n(2))),
    "DrawModel thisMode": ("portal_2d", lambda rv, n: rv.DrawModel(thisMode=n(-2), DrawNodes=True)),
    "drawModel": ("portal_2d", lambda rv, n: rv.drawModel("2D", "P", n(1), n(50))),
    "DrawModel 3-D": ("frame_3d", lambda rv, n: rv.DrawModel(thisMode=n(1))),
    "DrawModel listed nodes": (
        "portal_2d",
        lambda rv, n: rv.DrawModel(AnnotateSwitch=["node", n(1), n(3)]),
    ),
    "DrawStoryDrift": (
        "three_floors_with_drifts",
        lambda rv, n: rv.DrawStoryDrift(
            {
                k: {"FirstNodeTag": n(f["FirstNodeTag"]), "FloorYcoord": f["FloorYcoord"]}
                for k, f in THREE_FLOORS.items()
            },
            annotateValue=True,
        ),
    ),
}


@pytest.mark.parametrize("kind", [np.int64, np.int32])
@pytest.mark.parametrize("model, call", NUMPY_CASES.values(), ids=list(NUMPY_CASES))
def test_numpy_integers_draw_what_ints_draw(rv, request, randint_is, kind, model, call):
    request.getfixturevalue(model)
    randint_is(7)
    expected, _ = drawn(lambda: call(rv, int))
    got, _ = drawn(lambda: call(rv, kind))
    assert expected and len(got) == len(expected)
    for k, (a, b) in enumerate(zip(got, expected)):
        assert first_difference(a, b, f"figure[{k}]") is None


# ---- the extremes text ------------------------------------------------------------------------


def build_portal_at(x0):
    """A 2-D portal of force-based members (Elastic section, three Lobatto points) whose base starts
    at x = x0: nodes 1 (x0, 0), 2 (x0, 3), 3 (x0 + 4, 3), 4 (x0 + 4, 0), 1 and 4 fixed; columns 11
    (1-2), 13 (4-3), beam 12 (2-3); a lateral load at 2 and a uniform load on 12, one static step.
    Returns the frame tool's records of the same frame."""
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    coords = {1: (x0, 0.0), 2: (x0, 3.0), 3: (x0 + 4.0, 3.0), 4: (x0 + 4.0, 0.0)}
    for tag, xy in coords.items():
        ops.node(tag, *xy)
    ops.fix(1, 1, 1, 1)
    ops.fix(4, 1, 1, 1)
    ops.section("Elastic", 1, live_models.E, live_models.A, live_models.I)
    ops.beamIntegration("Lobatto", 1, 1, 3)
    ops.geomTransf("Linear", 1)
    members = {11: (1, 2, "Column"), 12: (2, 3, "Beam"), 13: (4, 3, "Column")}
    for tag, (i, j, _) in members.items():
        ops.element("forceBeamColumn", tag, i, j, 1, 1)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(2, live_models.H, 0.0, 0.0)
    ops.eleLoad("-ele", 12, "-type", "-beamUniform", -live_models.W)
    linear_static_step(ops)
    return {
        "NodeDataArray": {t: {"Xcoord": x, "Ycoord": y} for t, (x, y) in coords.items()},
        "ElementDataArray": {
            t: {"NodeI": i, "NodeJ": j, "StructuralElement": k} for t, (i, j, k) in members.items()
        },
    }


EXTREMES = {
    "drawBMD": (lambda rv, records: rv.drawBMD(), "endMin: "),
    "drawAFD": (lambda rv, records: rv.drawAFD(**records), "endMin: "),
    "drawSFD": (lambda rv, records: rv.drawSFD(**records), "endMin: "),
    "DrawCurvatures": (lambda rv, records: rv.DrawCurvatures(), "MaxAbs: "),
}


def extremes_text(ax, start):
    (text,) = [t for t in ax.texts if t.get_text().startswith(start)]
    return text


def assert_inside_the_axes(fig, ax, text):
    fig.savefig(io.BytesIO(), format="png")  # renders, at any coordinates
    box, frame = text.get_window_extent(), ax.get_window_extent()
    assert frame.x0 <= box.x0 < box.x1 <= frame.x1 and frame.y0 <= box.y0 < box.y1 <= frame.y1
    # In the lower left corner, in the axes' own coordinates.
    assert text.get_transform() == ax.transAxes and text.get_position() == (0.01, 0.01)


@pytest.mark.parametrize("x0", [0.0, 20.0, 5e5], ids=["at the origin", "base at 20", "easting 5e5"])
@pytest.mark.parametrize("draw, start", EXTREMES.values(), ids=list(EXTREMES))
def test_the_extremes_text_stays_inside_the_axes_wherever_the_model_stands(
    rv, capsys, x0, draw, start
):
    records = build_portal_at(x0)
    draw(rv, records)
    fig = plt.gcf()
    ax = fig.axes[0]
    assert_inside_the_axes(fig, ax, extremes_text(ax, start))


def test_the_extremes_text_of_a_3d_map_stands_in_the_axes_plane(rv, frame_3d_force_based):
    rv.DrawCurvatures()
    fig = plt.gcf()
    ax = fig.axes[0]
    text = extremes_text(ax, "MaxAbs: ")
    assert type(text).__name__ == "Text"  # not a 3-D text
    assert_inside_the_axes(fig, ax, text)


# ---- elements left out ------------------------------------------------------------------------

QUAD = "1 element left out: 1 FourNodeQuad ({} draws elements of two nodes only)"
SHELL = "1 element left out: 1 ShellMITC4 (the sketch draws elements of two nodes only)"

LEFT_OUT = {
    "DrawModel": (
        "portal_2d_with_quad",
        lambda rv: rv.DrawModel(),
        "DrawModel: " + QUAD.format("the model view"),
    ),
    "DrawModel plotly": (
        "portal_2d_with_quad",
        lambda rv: rv.DrawModel(usePlotly=True, PlotlyFig=go.Figure()),
        "DrawModel: " + QUAD.format("the model view"),
    ),
    "DrawModeShapes": (
        "portal_2d_with_quad",
        lambda rv: rv.DrawModeShapes(2),
        "DrawModeShapes: " + QUAD.format("the model view"),
    ),
    "drawDeformedShape": (
        "portal_2d_with_quad",
        lambda rv: rv.drawDeformedShape(5),
        "drawDeformedShape: " + QUAD.format("the deformed shape"),
    ),
    "DrawDeformedShape": (
        "portal_2d_with_quad",
        lambda rv: rv.DrawDeformedShape(5),
        "DrawDeformedShape: " + QUAD.format("the deformed shape"),
    ),
    "drawQuick2DModelFrame": (
        "portal_2d_with_quad",
        lambda rv: rv.drawQuick2DModelFrame(),
        "drawQuick2DModelFrame: " + QUAD.format("the sketch"),
    ),
    "drawQuick3DModelFrame": (
        "frame_3d_with_shell",
        lambda rv: rv.drawQuick3DModelFrame(),
        "drawQuick3DModelFrame: " + SHELL,
    ),
    "drawDeformedShape3D": (
        "frame_3d_with_shell",
        lambda rv: rv.drawDeformedShape3D(),
        "drawDeformedShape3D: " + SHELL,
    ),
    "DrawCurvatures": (
        "portal_2d_with_quad",
        lambda rv: rv.DrawCurvatures(),
        "DrawCurvatures: " + QUAD.format("the response map"),
    ),
    "DrawElementResponse": (
        "portal_2d_with_quad",
        lambda rv: rv.DrawElementResponse(),
        "DrawElementResponse: " + QUAD.format("the response map"),
    ),
}


@pytest.mark.parametrize("model, call, message", LEFT_OUT.values(), ids=list(LEFT_OUT))
def test_elements_left_out_are_said_once_per_call(rv, request, model, call, message):
    request.getfixturevalue(model)
    _, seen = drawn(lambda: call(rv))
    said = [w for w in seen if "left out" in str(w.message)]
    assert [str(w.message) for w in said] == [message]
    assert said[0].filename == __file__  # points at the caller's line


def test_a_model_of_two_node_elements_leaves_nothing_out(rv, portal_2d_with_spring):
    for call in (
        rv.DrawModel,
        lambda: rv.drawDeformedShape(5),
        rv.drawQuick2DModelFrame,
        rv.DrawRotations,
    ):
        _, seen = drawn(call)
        assert [str(w.message) for w in seen if "left out" in str(w.message)] == []


@pytest.fixture
def quads_only(clean_drawing_env):
    """Two quads side by side far from the origin (ndm 2, ndf 2): nodes 1-6 on x = 100, 101, 102 and
    y = 50, 51; the left edge fixed; a load at the right top; one static step."""
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 2)
    for k, x in enumerate([100.0, 101.0, 102.0]):
        ops.node(k + 1, x, 50.0)
        ops.node(k + 4, x, 51.0)
    ops.fix(1, 1, 1)
    ops.fix(4, 1, 1)
    ops.nDMaterial("ElasticIsotropic", 1, 1000.0, 0.3)
    ops.element("quad", 1, 1, 2, 5, 4, 0.1, "PlaneStress", 1)
    ops.element("quad", 2, 2, 3, 6, 5, 0.1, "PlaneStress", 1)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(6, 0.0, -1.0)
    linear_static_step(ops)


@pytest.mark.parametrize(
    "call, tags",
    [
        (lambda rv: rv.DrawModel(), 6),
        (lambda rv: rv.DrawModel(AnnotateSwitch=["node", 3, 6]), 2),
        (lambda rv: rv.drawDeformedShape(0, AnnotateSwitch="All"), 6),
    ],
    ids=["DrawModel", "DrawModel listed nodes", "drawDeformedShape"],
)
def test_every_tagged_node_stays_in_view(rv, quads_only, call, tags):
    with pytest.warns(UserWarning, match="2 elements left out: 2 FourNodeQuad"):
        call(rv)
    fig = plt.gcf()
    ax = fig.axes[0]
    fig.canvas.draw()
    notes = [t for t in ax.texts if isinstance(t, Annotation)]
    assert len(notes) == tags
    (x0, x1), (y0, y1) = ax.get_xlim(), ax.get_ylim()
    assert all(x0 <= t.xy[0] <= x1 and y0 <= t.xy[1] <= y1 for t in notes)
    assert x0 > 50 and y0 > 25  # around the model, not the origin


def test_a_truss_has_no_rotation_to_draw(rv, truss_1d):
    _, seen = drawn(lambda: rv.DrawRotations())
    assert [str(w.message) for w in seen] == [
        "DrawRotations: 2 elements left out: 2 Truss (a truss "
        "deforms by elongation, and has no rotation to draw)"
    ]
    with pytest.warns(UserWarning, match="left out"):
        rv.DrawRotations()
    (ax,) = plt.gcf().axes  # no colour bar
    assert not [p for p in ax.patches if isinstance(p, Circle)] and not ax.texts


# ---- a response map with nothing to draw ---------------------------------------------------------

EMPTY_MAPS = [  # the entry called, its model, the quantity and the element types its warning names
    ("DrawCurvatures", "portal_2d", "'Curvature'", "3 ElasticBeam2d"),
    ("drawCurvatures", "truss_1d", "'Curvature'", "2 Truss"),
    ("DrawRotations", "portal_2d", "'Rotation'", "3 ElasticBeam2d"),
    ("drawRotations", "portal_2d", "'Rotation'", "3 ElasticBeam2d"),
    (
        "DrawPlasticRotations",
        "portal_2d_with_spring",
        "'thetaP' of Action 'Mz'",
        "3 ElasticBeam2d, 1 ZeroLength",
    ),
    ("drawPlasticRotations", "truss_1d", "'thetaP' of Action 'Mz'", "2 Truss"),
    ("DrawMUy", "portal_2d", "'MUy' of Action 'Mz'", "3 ElasticBeam2d"),
    (
        "DrawElementResponse",
        "portal_2d_with_quad",
        "'Curvature'",
        "1 FourNodeQuad, 3 ElasticBeam2d",
    ),
]


@pytest.mark.parametrize(
    "entry, model, quantity, types", EMPTY_MAPS, ids=[f"{e} {m}" for e, m, _, _ in EMPTY_MAPS]
)
def test_an_empty_map_says_why(rv, request, entry, model, quantity, types):
    request.getfixturevalue(model)
    _, seen = drawn(lambda: getattr(rv, entry)())
    said = [str(w.message) for w in seen if "left out" not in str(w.message)]
    assert len(said) == 1
    assert said[0].startswith(
        f"{entry}: no section of the model has a {quantity} to draw, so "
        f"the members are drawn without markers (elements met: {types})"
    )
    # The quad, which the map cannot draw, is said apart.
    assert [str(w.message) for w in seen if "left out" in str(w.message)] == (
        [
            f"{entry}: 1 element left out: 1 FourNodeQuad (the "
            "response map draws elements of two nodes only)"
        ]
        if "Quad" in types
        else []
    )


@pytest.mark.parametrize(
    "entry, P, quantity, largest",
    [
        # The cantilever's largest curvature P L / (E I) at its base; its rotations are curvature x
        # weight.
        (
            "DrawCurvatures",
            1e-12,
            "'Curvature'",
            f"{1e-12 * 5.0 / (live_models.E * live_models.I):.3g}",
        ),
        ("drawRotations", 1e-12, "'Rotation'", None),
        ("DrawCurvatures", 0.0, "'Curvature'", "0"),
    ],
)
def test_values_below_the_floor_draw_no_marker_and_say_so(
    rv, force_cantilever, entry, P, quantity, largest
):
    force_cantilever(P=P)
    (fig,), seen = drawn(lambda: getattr(rv, entry)())
    assert not [a for a in fig["axes"][0]["artists"] if a["type"] in ("Circle", "Text")]
    (said,) = [str(w.message) for w in seen]
    found = re.fullmatch(
        rf"{entry}: every value is below the floor 1e-9 \(largest "
        r"\|value\| (.+?)\), so the members are drawn without markers "
        rf"\(a {quantity} below it is taken for a model at rest\)",
        said,
    )
    assert found, said
    assert found[1] == largest if largest is not None else 0 < float(found[1]) < 1e-9


def test_a_zero_length_section_hinge_gets_its_curvature(rv, randint_is):
    # The cantilever of live_models on a zeroLengthSection hinge of a tenth of its flexural
    # stiffness, whose deformation is [axial strain, curvature, shear strain]: the hinge's
    # curvature, P L / (E I / 10), is ten times the beam's largest, so its circle, at its node, is
    # the largest.
    E, A, I, L, P = live_models.E, live_models.A, live_models.I, 5.0, 1.0
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.node(1, 0.0, 0.0)
    ops.node(2, L, 0.0)
    ops.node(3, 0.0, 0.0)
    ops.fix(3, 1, 1, 1)
    ops.section("Elastic", 1, E, A, I)
    ops.section("Elastic", 2, E, A, I / 10, live_models.G, 5.0 / 6.0)
    ops.beamIntegration("Lobatto", 1, 1, 5)
    ops.geomTransf("Linear", 1)
    ops.element("forceBeamColumn", 1, 1, 2, 1, 1)
    ops.element("zeroLengthSection", 9, 3, 1, 2)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(2, 0.0, -P, 0.0)
    linear_static_step(ops)
    assert ops.eleResponse(9, "section", "deformation")[1] == pytest.approx(-P * L / (E * I / 10))
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        rv.DrawCurvatures(ampFactor=1.0)
    circles = sorted(
        (c for c in plt.gcf().axes[0].patches if isinstance(c, Circle)), key=lambda c: c.radius
    )
    hinge, base = circles[-1], circles[-2]
    assert (tuple(hinge.center), hinge.radius) == ((0.0, 0.0), 1.0)
    assert base.radius == pytest.approx(0.1)


def test_a_map_with_values_says_nothing_of_an_empty_map(rv, cantilever_2d):
    _, seen = drawn(lambda: rv.DrawCurvatures())
    assert seen == []


def test_a_hinge_beside_a_truss_keeps_its_rotation(rv, cantilever_2d_with_hinge, randint_is):
    randint_is(7)
    (alone,), _ = drawn(lambda: rv.DrawRotations())
    # A truss of its own between two fixed nodes: nothing else of the model changes.
    ops.node(60, 10.0, 0.0)
    ops.node(61, 12.0, 0.0)
    ops.fix(60, 1, 1, 1)
    ops.fix(61, 1, 1, 1)
    ops.uniaxialMaterial("Elastic", 99, 1.0e3)
    ops.element("Truss", 50, 60, 61, 1.0, 99)
    (beside,), seen = drawn(lambda: rv.DrawRotations())
    assert [str(w.message) for w in seen] == [
        "DrawRotations: 1 element left out: 1 Truss (a truss "
        "deforms by elongation, and has no rotation to draw)"
    ]
    markers = [
        [a for a in fig["axes"][0]["artists"] if a["type"] in ("Circle", "Text")]
        for fig in (alone, beside)
    ]
    assert markers[0] and markers[1] == markers[0]


# ---- slips taken as meant ---------------------------------------------------------------------


def test_a_lower_case_vertical_axis_draws_as_its_capital(rv, frame_3d, randint_is):
    randint_is(7)
    for view in (
        lambda **kw: rv.DrawModel(thisMode=1, **kw),
        lambda **kw: rv.drawDeformedShape(10, AnnotateSwitch="All", **kw),
        lambda **kw: rv.DrawCurvatures(**kw),
    ):
        (lower,), _ = drawn(lambda: view(VerticalAxis="z"))
        (upper,), _ = drawn(lambda: view(VerticalAxis="Z"))
        assert first_difference(lower, upper) is None


@pytest.mark.parametrize(
    "draw",
    [
        lambda rv, **kw: rv.DrawModel(**kw),
        lambda rv, **kw: rv.drawDeformedShape(5, **kw),
        lambda rv, **kw: rv.DrawRotations(**kw),
    ],
    ids=["DrawModel", "drawDeformedShape", "DrawRotations"],
)
def test_a_number_as_the_view_angle_is_the_elevation(rv, frame_3d_force_based, draw):
    draw(rv, ViewAngle=45)
    ax = plt.gcf().axes[0]
    assert (ax.elev, ax.azim) == (45, -60)  # the azimuth stays the axes' own
    draw(rv, ViewAngle=np.array([10, 20]))
    ax = plt.gcf().axes[0]
    assert (ax.elev, ax.azim) == (10, 20)


def test_colour_tuples_colour_the_lines(rv, portal_2d):
    rv.drawDeformedShape(5, linecolor=(1, 0, 0), drawUndeformed=False)
    assert [to_rgba(line.get_color()) for line in plt.gcf().axes[0].lines] == [(1, 0, 0, 1)] * 3
    fig, ax = plt.subplots()
    out = rv.drawStraightLayer(
        plt, ax, (0, 0.5, 0, 0.8), ["layer", "straight", 1, 3, 1.0, 0.0, 0.0, 0.0, 10.0]
    )
    circles, centres = out[0::2], [line for (line,) in out[1::2]]
    assert [c.get_facecolor() for c in circles] == [(0, 0.5, 0, 0.8)] * 3
    assert [to_rgba(line.get_color()) for line in centres] == [(0, 0.5, 0, 0.8)] * 3


def test_annotate_switch_true_is_said_once_per_call(rv, portal_2d):
    for call, name in [
        (lambda: rv.DrawModel(AnnotateSwitch=True), "DrawModel"),
        (lambda: rv.drawDeformedShape(5, AnnotateSwitch=True), "drawDeformedShape"),
        (lambda: rv.DrawDeformedShape(5, AnnotateSwitch=True), "DrawDeformedShape"),
        (lambda: rv.DrawModeShapes(2, AnnotateSwitch=True), None),
    ]:
        figures, seen = drawn(call)
        expected = (
            [
                f"{name}: AnnotateSwitch True labels nothing: give 'All', 'Nodes', "
                "'Elements' or ['node', tag, ...] for labels, or False for none"
            ]
            if name
            else []
        )
        assert [str(w.message) for w in seen] == expected
        assert all(
            not ax["artists"] or all(a["type"] != "Annotation" for a in ax["artists"])
            for fig in figures
            for ax in fig["axes"]
        )
