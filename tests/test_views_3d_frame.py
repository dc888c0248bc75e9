"""Every view of the model and response drawings on a 3-D RC-like frame of its own (rigid
diaphragms, force-based fiber columns, Z up, after a short transient: `rc_frame_3d` of
tests/live_models.py). Views on 3-D axes keep every line they draw inside the axes' limits, whatever
the vertical axis; the 2-D drawings draw what applies to a 3-D model."""

import matplotlib.pyplot as plt
import numpy as np
import pytest

pytestmark = pytest.mark.usefixtures("clean_drawing_env", "shows")


def ops():
    import openseespy.opensees as o

    return o


def outside(ax):
    """The lines of a 3-D axes with a point outside its limits: (line index, axis, value)."""
    limits = (ax.get_xlim3d(), ax.get_ylim3d(), ax.get_zlim3d())
    return [
        (k, "xyz"[a], float(v))
        for k, line in enumerate(ax.lines)
        for a, (values, (low, high)) in enumerate(zip(line.get_data_3d(), limits))
        for v in np.asarray(values, dtype=float)
        if not low <= v <= high
    ]


def marker_sizes(ax):
    return [size for c in ax.collections[:-1] for size in c.get_sizes()]


# (drawing, how many lines it draws on this frame: 16 members, their moved or mode-shape twins,
# and the crosses of the section markers where there are any)
VIEWS = [
    ("DrawModel", lambda rv, v: rv.DrawModel(VerticalAxis=v), 16),
    ("DrawModeShape", lambda rv, v: rv.DrawModeShape(1, VerticalAxis=v), 32),
    ("drawDeformedShape", lambda rv, v: rv.drawDeformedShape(20, VerticalAxis=v), 32),
    ("DrawCurvatures", lambda rv, v: rv.DrawCurvatures(VerticalAxis=v, ampFactorDefo=20), 33),
    ("DrawRotations", lambda rv, v: rv.DrawRotations(VerticalAxis=v, ShowEndsOnly=True), 33),
    (
        "DrawElementResponse",
        lambda rv, v: rv.DrawElementResponse(VerticalAxis=v, ResponseQuantity="Rotation"),
        33,
    ),
    # The fiber sections answer no plastic rotation and no "MUy": the members alone.
    ("DrawPlasticRotations", lambda rv, v: rv.DrawPlasticRotations(VerticalAxis=v), 32),
    ("DrawMUy", lambda rv, v: rv.DrawMUy(VerticalAxis=v), 32),
]


# Z up, as the model is built; the default Y up moves every axis, once per way of drawing.
CASES = [(*view, "Z") for view in VIEWS] + [(*view, "Y") for view in VIEWS[:4]]


@pytest.mark.parametrize(
    "name, draw, lines, vertical", CASES, ids=[f"{c[0]}-{c[3]}" for c in CASES]
)
# The two maps that find nothing to draw on the fiber sections say so: here only the lines count.
@pytest.mark.filterwarnings(
    "ignore:Draw(PlasticRotations|MUy). no section of the model has:UserWarning"
)
def test_3d_views_keep_every_line_in_view(rv, rc_frame_3d, name, draw, lines, vertical):
    draw(rv, vertical)
    fig = plt.gcf()
    ax = fig.axes[0]
    assert ax.name == "3d" and len(ax.lines) == lines
    assert outside(ax) == []
    # Scales stay equal on the three axes.
    spans = [np.diff(lim)[0] for lim in (ax.get_xlim3d(), ax.get_ylim3d(), ax.get_zlim3d())]
    assert spans == pytest.approx([spans[0]] * 3)


@pytest.mark.parametrize(
    "name, sketch",
    [
        ("drawQuick3DModelFrame", lambda rv: rv.drawQuick3DModelFrame()),
        ("drawDeformedShape3D", lambda rv: rv.drawDeformedShape3D(20)),
    ],
)
def test_quick_3d_sketches_keep_every_line_in_view(rv, rc_frame_3d, name, sketch):
    sketch(rv)
    ax = plt.gcf().axes[0]
    assert ax.name == "3d" and len(ax.lines) in (16, 32) and outside(ax) == []


def test_every_mode_of_draw_mode_shapes_is_in_view(rv, rc_frame_3d):
    figMap = rv.DrawModeShapes(2, VerticalAxis="Z")
    assert [outside(figMap[m]["Ax"]) for m in (1, 2)] == [[], []]


def test_curvature_markers_are_the_fiber_sections(rv, rc_frame_3d):
    # Four sections per column, sized by |curvature about local z| over the largest.
    columns = [t for t, (kind, _) in rc_frame_3d.elements.items() if kind == "ForceBeamColumn3d"]
    kappa = [
        abs(ops().eleResponse(t, "section", n, "deformation")[1])
        for t in columns
        for n in range(1, 5)
    ]
    rv.DrawCurvatures(VerticalAxis="Z")
    fig = plt.gcf()
    ax = fig.axes[0]
    assert marker_sizes(ax) == pytest.approx([10 * k / max(kappa) for k in kappa], rel=1e-12)
    fig.canvas.draw()


def test_the_2d_drawings_on_the_3d_frame(rv, rc_frame_3d):
    m = rc_frame_3d
    # The bending-moment diagram: chords in projection (Z up: the plane x, y), no diagram of the
    # twelve-component end forces, and so no extremes.
    ax = rv.drawBMD(VerticalAxis="Z").axes[0]
    assert len(ax.lines) == 16 and not ax.patches and not ax.texts
    # The frame tool's record form of the same members, in the x-z elevation.
    records = {
        "NodeDataArray": {t: {"Xcoord": x, "Ycoord": z} for t, (x, y, z) in m.nodes.items()},
        "ElementDataArray": {
            t: {"NodeI": i, "NodeJ": j, "StructuralElement": "Column" if t < 100 else "Beam"}
            for t, (_, (i, j)) in m.elements.items()
        },
    }
    for draw in (rv.drawAFD, rv.drawSFD):
        draw(showFig=False, **records)
        ax = plt.gcf().axes[0]
        assert len(ax.lines) == 16 and not ax.patches and not ax.texts
    # Story drifts: the differences of the floors' X displacements.
    rv.DrawStoryDrift(m.facts["floors"], annotateValue=True)
    u = [ops().nodeDisp(100 * f + 1)[0] for f in (0, 1, 2)]
    ax = plt.gcf().axes[0]
    assert [t.get_text() for t in ax.texts] == [
        str(rv.round_to_N(u[k + 1] - u[k], 4)) for k in (0, 1)
    ]
    assert [p[0] for p in ax.lines[-2].get_xydata()[1::4]] == pytest.approx(
        [u[1] - u[0], u[2] - u[1]], rel=1e-12
    )
    assert u[2] != 0  # the transient moved the frame
