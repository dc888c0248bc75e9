"""The element-response map DrawElementResponse and its seven front ends. Numbers come from live
force-based models in the real OpenSees (curvatures against beam theory, rotations against the
Gauss-Lobatto weights and statics); the recording fake OpenSees drives the query ladders and odd
answers. Drawings are checked through matplotlib's artists."""

import contextlib
import math
import re
import sys

import matplotlib.pyplot as plt
import pytest
from matplotlib import cm
from matplotlib.colors import same_color
from matplotlib.patches import Circle

pytestmark = [
    pytest.mark.usefixtures("clean_drawing_env"),
    # The colour bar's invisible source gives its colours one way, so matplotlib has nothing to say.
    pytest.mark.filterwarnings("error:You passed both c and facecolor"),
]

LOBATTO5 = [0.0, (1 - math.sqrt(3 / 7)) / 2, 0.5, (1 + math.sqrt(3 / 7)) / 2, 1.0]
LOBATTO5_WEIGHTS = [1 / 20, 49 / 180, 16 / 45, 49 / 180, 1 / 20]


def ops():
    import openseespy.opensees as o

    return o


def draw(rv, **kw):
    """DrawElementResponse without showing; the figure it drew into."""
    kw.setdefault("showFig", False)
    assert rv.DrawElementResponse(**kw) is None
    return plt.gcf()


def circles(ax):
    return [p for p in ax.patches if isinstance(p, Circle)]


def crosses(ax):
    return [
        line for line in ax.lines if line.get_linestyle() == "None" and line.get_marker() == "x"
    ]


def texts(ax):
    return [t.get_text() for t in ax.texts]


def source(ax):
    """The colour bar's source: the last scatter of the axes."""
    return ax.collections[-1]


def sections(tag):
    """(location, weight, deformation vector) of every section of a live element."""
    n = len(ops().eleResponse(tag, "sectionTags"))
    return [
        (
            ops().sectionLocation(tag, k),
            ops().sectionWeight(tag, k),
            ops().eleResponse(tag, "section", k, "deformation"),
        )
        for k in range(1, n + 1)
    ]


# ---- curvatures, rotations and material values of live models ---------------------------------


def test_tip_loaded_cantilever_curvatures_follow_beam_theory(rv, cantilever_2d, randint_is):
    randint_is(7)
    f = cantilever_2d.facts
    L, EI = f["L"], f["E"] * f["I"]
    fig = draw(rv)
    ax = fig.axes[0]
    assert fig.get_label() == "Curvature_7" and len(ax.lines) == 2 + 1
    secs = sections(1)
    # OpenSees tabulates the Lobatto points to nine digits.
    assert [loc / L for loc, _, _ in secs] == pytest.approx(LOBATTO5, rel=1e-8, abs=1e-12)
    kappa = [abs(d[1]) for _, _, d in secs]
    assert kappa == pytest.approx(
        [f["P"] * (L - loc) / EI for loc, _, _ in secs], rel=1e-9, abs=1e-15
    )
    radii = [c.radius for c in circles(ax)]
    assert radii[:4] == pytest.approx([10 * (1 - loc / L) for loc, _, _ in secs[:4]], rel=1e-9)
    assert radii[4] == pytest.approx(0, abs=1e-12)
    assert circles(ax)[0].get_facecolor() == pytest.approx(cm.jet(1.0))
    assert max(kappa) == pytest.approx(f["P"] * L / EI, rel=1e-12)
    assert texts(ax) == ["MaxAbs: " + str(rv.round_to_N(max(kappa), 4))] == ["MaxAbs: 0.025"]
    assert source(ax).colorbar.ax.get_xlabel() == "Element Curvature Mz"
    fig.canvas.draw()


def test_rotations_are_curvature_times_the_lobatto_weight(rv, cantilever_2d):
    L = cantilever_2d.facts["L"]
    secs = sections(1)
    assert [w for _, w, _ in secs] == pytest.approx([L * w for w in LOBATTO5_WEIGHTS], rel=1e-9)
    rotations = [abs(d[1] * w) for _, w, d in secs]
    ax = draw(rv, ResponseQuantity="Rotation").axes[0]
    assert [c.radius for c in circles(ax)] == pytest.approx(
        [10 * r / max(rotations) for r in rotations], rel=1e-12
    )
    assert texts(ax) == ["MaxAbs: " + str(rv.round_to_N(max(rotations), 4))]


def test_a_soft_hinge_dominates_the_rotations(rv, force_cantilever):
    f = force_cantilever(k=10.0).facts
    theta = abs(ops().eleResponse(9, "deformation")[1])
    assert theta == pytest.approx(f["P"] * f["L"] / f["k"], rel=1e-9)
    ax = draw(rv, ResponseQuantity="Rotation").axes[0]
    hinge = circles(ax)[-1]
    assert (
        len(circles(ax)) == 6
        and hinge.center == (0.0, 0.0)
        and hinge.radius == pytest.approx(10, rel=1e-12)
    )
    assert texts(ax) == ["MaxAbs: " + str(rv.round_to_N(theta, 4))]


def test_a_material_response_under_an_action(rv, force_cantilever):
    """The "stress" of the material under "Mz" of an aggregated section is the section moment."""
    f = force_cantilever(aggregator=True).facts
    L = f["L"]
    ax = draw(rv, ResponseQuantity="stress").axes[0]
    radii = [c.radius for c in circles(ax)]
    assert radii[:4] == pytest.approx(
        [10 * (1 - loc / L) for loc, _, _ in sections(1)[:4]], rel=1e-9
    )
    assert texts(ax) == ["MaxAbs: " + str(rv.round_to_N(f["P"] * L, 4))]
    assert source(ax).colorbar.ax.get_xlabel() == "Element stress Mz"


# ---- where the markers go ---------------------------------------------------------------------


def test_markers_lie_along_the_member_with_end_circles_inside_it(rv, force_cantilever):
    force_cantilever(L=100.0, P=0.0, M=10.0)
    ax = draw(rv, ampFactorDefo=0).axes[0]
    xs = [loc for loc, _, _ in sections(1)]
    assert xs == pytest.approx([100 * x for x in LOBATTO5], rel=1e-8)
    assert [c.radius for c in circles(ax)] == pytest.approx([10] * 5, rel=1e-9)
    centres = [c.center for c in circles(ax)]
    expected = [(10, 0), (xs[1], 0), (50, 0), (xs[3], 0), (90, 0)]
    assert [c[0] for c in centres] == pytest.approx([e[0] for e in expected], rel=1e-9)
    assert [c[1] for c in centres] == [0.0] * 5
    (kx,) = crosses(ax)
    assert (
        list(kx.get_xdata()) == pytest.approx(xs, rel=1e-9, abs=1e-12)
        and list(kx.get_ydata()) == [0.0] * 5
    )
    assert kx.get_markersize() == 0.75
    assert not ax.axison and ax.get_title() == ""
    ends = draw(rv, ampFactorDefo=0, ShowEndsOnly=True).axes[0]
    assert [c.center[0] for c in circles(ends)] == pytest.approx([10, 90], rel=1e-9)


def test_element_lines_undeformed_and_deformed(rv, cantilever_2d):
    ax = draw(rv, ampFactorDefo=100).axes[0]
    grey, blue = ax.lines[:2]
    assert (list(grey.get_xdata()), list(grey.get_ydata())) == ([0.0, 5.0], [0.0, 0.0])
    assert same_color(grey.get_color(), "grey") and (grey.get_linewidth(), grey.get_zorder()) == (
        0.5,
        1,
    )
    tip = ops().nodeDisp(2)
    assert list(blue.get_ydata()) == [0.0, 100 * tip[1]]
    assert same_color(blue.get_color(), "blue") and (blue.get_linewidth(), blue.get_zorder()) == (
        1,
        2,
    )


def test_colour_bar_and_circles_share_one_normalisation(rv, force_cantilever):
    force_cantilever(P=1.0, M=2.0)
    values = [abs(d[1]) for _, _, d in sections(1)]
    assert min(values) > 0.1 * max(values)
    ax = draw(rv).axes[0]
    src = source(ax)
    assert (src.norm.vmin, src.norm.vmax) == (0, max(values))
    for circle, v in zip(circles(ax), values):
        assert circle.get_facecolor() == pytest.approx(cm.jet(src.norm(v)))
    label = src.colorbar.ax.xaxis.label
    assert (label.get_text(), label.get_fontsize()) == ("Element Curvature Mz", 6)


def fake_beam(
    fake_opensees,
    tag=1,
    ends=((0.0, 0.0), (10.0, 0.0)),
    nodes=(1, 2),
    eleType="ForceBeamColumn2d",
    locs=(),
    weights=None,
    deformations=None,
    offsets=None,
):
    for node, xy in zip(nodes, ends):
        fake_opensees.node(node, *xy)
    fake_opensees.element(tag, eleType, *nodes)
    r = fake_opensees.module.RESPONSES
    if offsets is not None:
        r[(tag, "offsets")] = list(offsets)
    if locs:
        r[(tag, "sectionTags")] = [1.0] * len(locs)
    for n, loc in enumerate(locs, 1):
        fake_opensees.module.LOCATIONS[(tag, n)] = loc
        fake_opensees.module.WEIGHTS[(tag, n)] = (weights or [1.0] * len(locs))[n - 1]
        if deformations is not None:
            r[(tag, "section", n, "deformation")] = list(deformations[n - 1])


def build_portal_on_fiber_hinges():
    """A portal 240 wide and 144 high (inches) on zeroLengthSection fiber hinges at its bases (a
    fiber section with an elastic shear), pushed sideways at its top."""
    o = ops()
    o.wipe()
    o.model("basic", "-ndm", 2, "-ndf", 3)
    for tag, x, y in [(1, 0, 0), (11, 0, 0), (2, 0, 144), (3, 240, 144), (4, 240, 0), (14, 240, 0)]:
        o.node(tag, float(x), float(y))
    o.fix(1, 1, 1, 1)
    o.fix(4, 1, 1, 1)
    o.uniaxialMaterial("Steel01", 1, 50.0, 29000.0, 0.01)
    o.uniaxialMaterial("Elastic", 2, 1.0e6)
    o.section("Fiber", 1, "-GJ", 1.0e8)
    o.patch("rect", 1, 10, 1, -6.0, -4.0, 6.0, 4.0)
    o.section("Aggregator", 2, 2, "Vy", "-section", 1)
    o.element("zeroLengthSection", 101, 1, 11, 2)
    o.element("zeroLengthSection", 104, 4, 14, 2)
    o.geomTransf("Linear", 1)
    for tag, i, j in [(1, 11, 2), (2, 14, 3), (3, 2, 3)]:
        o.element("elasticBeamColumn", tag, i, j, 96.0, 29000.0, 1152.0, 1)
    o.timeSeries("Linear", 1)
    o.pattern("Plain", 1, 1)
    o.load(2, 10.0, 0.0, 0.0)
    o.constraints("Plain")
    o.numberer("RCM")
    o.system("BandGeneral")
    o.test("NormDispIncr", 1e-8, 20)
    o.algorithm("Newton")
    o.integrator("LoadControl", 0.1)
    o.analysis("Static")
    assert o.analyze(10) == 0


@pytest.mark.parametrize("given", [False, True])
def test_hinge_circles_lie_inside_the_picture_below_the_corner_text(rv, given):
    # The hinges' circles at the bases, of a twentieth of the frame, lay half below the view, and
    # the left one covered the "MaxAbs: " text in the corner.
    build_portal_on_fiber_hinges()
    FigAx = list(plt.subplots(figsize=(6, 3), dpi=100)) if given else []
    rv.DrawCurvatures(ampFactor=12, showFig=False, FigAx=FigAx)
    ax = FigAx[1] if given else plt.gcf().axes[0]
    ax.figure.canvas.draw()
    (x0, x1), (y0, y1) = ax.get_xlim(), ax.get_ylim()
    drawn = circles(ax)
    assert [c.center for c in drawn] == [(0.0, 0.0), (240.0, 0.0)] and drawn[0].radius == 12.0
    for c in drawn:
        (x, y), r = c.center, c.radius
        assert x0 <= x - r and x + r <= x1 and y0 <= y - r and y + r <= y1
    (corner,) = [t for t in ax.texts if t.get_text().startswith("MaxAbs: ")]
    extent = corner.get_window_extent()
    assert not any(extent.overlaps(c.get_window_extent()) for c in drawn)


@pytest.mark.parametrize(
    "offsets, dx, dy",
    [
        (None, 0, 0),
        ([2.0], 2, 0),  # a short answer is padded with 0
        ([2.0, 1.0], 3, 1),
        ([2.0, 1.0, 0.5, 9.0, 9.0, 9.0], 3.5, 1),
    ],
)
def test_offsets_and_sections_at_a_tenth_of_the_length(rv, fake_opensees, offsets, dx, dy):
    # loc/L exactly 0.1 and 0.9 is no end section: not shifted.
    fake_beam(fake_opensees, locs=(1.0, 5.0, 9.0), deformations=[(0.0, 1.0)] * 3, offsets=offsets)
    ax = draw(rv, OpenSeesPyPath=fake_opensees.path).axes[0]
    assert [c.center for c in circles(ax)] == [(1.0 + dx, dy), (5.0 + dx, dy), (9.0 + dx, dy)]


@pytest.mark.parametrize(
    "class_map",
    [
        {1: "BeamHingeNodeI", 2: "BeamHingeNodeJ"},
        {"DnElementClass": 1, "BeamHingeNodeI": 1, "BeamHingeNodeJ": 2},
    ],
)
def test_one_section_elements_sit_on_their_member(rv, fake_opensees, class_map):
    # A one-section element at loc 5 of a member along x, and a zero-length hinge at x = 20.
    fake_beam(fake_opensees, locs=(5.0,), weights=[10.0], deformations=[(0.0, 0.2)])
    fake_beam(
        fake_opensees, tag=2, ends=((20.0, 0.0), (20.0, 0.0)), nodes=(3, 4), eleType="ZeroLength"
    )
    fake_opensees.module.RESPONSES[(2, "deformation")] = [0.0, 0.1]
    ax = draw(
        rv,
        OpenSeesPyPath=fake_opensees.path,
        ResponseQuantity="Rotation",
        ElementClassMap=class_map,
    ).axes[0]
    (kx,) = crosses(ax)
    beam, hinge = circles(ax)
    assert (beam.radius, hinge.radius) == (10.0, 0.5)
    assert beam.center == (15.0, 0.0) and (kx.get_xdata()[0], kx.get_ydata()[0]) == (5.0, 0.0)
    assert hinge.center == (19.5, 0.0) and (kx.get_xdata()[1], kx.get_ydata()[1]) == (20.0, 0.0)


@pytest.mark.parametrize(
    "cls, centre",
    [
        ("BeamHingeNodeI", (15.0, 0.0)),
        ("BeamHingeNodeJ", (-5.0, 0.0)),
        ("ColumnHingeNodeI", (5.0, 10.0)),
        ("ColumnHingeNodeJ", (5.0, -10.0)),
        ("Other", (5.0, 0.0)),
    ],
)
def test_a_hinge_class_shifts_its_circle_by_one_radius(rv, fake_opensees, cls, centre):
    fake_beam(fake_opensees, locs=(5.0,), deformations=[(0.0, 0.2)])
    (circle,) = circles(
        draw(rv, OpenSeesPyPath=fake_opensees.path, ElementClassMap={1: cls}).axes[0]
    )
    assert (circle.center, circle.radius) == (centre, 10.0)


def test_one_section_element_without_a_class_sits_at_its_node(rv, fake_opensees):
    fake_beam(fake_opensees, locs=(5.0,), deformations=[(0.0, 0.2)], offsets=[1.0, 2.0, 0.0])
    ax = draw(rv, OpenSeesPyPath=fake_opensees.path, ElementClassMap={7: "BeamHingeNodeI"}).axes[0]
    assert [c.center for c in circles(ax)] == [(1.0, 2.0)]


def test_a_class_divisor_of_zero_raises(rv, fake_opensees):
    fake_beam(fake_opensees, locs=(5.0,), deformations=[(0.0, 0.2)])
    with pytest.raises(ZeroDivisionError):
        draw(rv, OpenSeesPyPath=fake_opensees.path, ElementClassMap={"DnElementClass": 0})


# The same member drawn from either end: the second end left of the first walks the sections back.
@pytest.mark.parametrize(
    "ends, deformed, centres",
    [
        (
            ((0.0, 1.0), (10.0, 2.0)),
            [1.0, 12.0],
            [(1.0 + 11.0, 0), (1.0 + 5.5, 0), (1.0 + 11.0 - 11.0, 0)],
        ),
        (
            ((10.0, 2.0), (0.0, 1.0)),
            [12.0, 1.0],
            [(12.0 - 11.0, 0), (12.0 - 5.5, 0), (12.0 - 11.0 + 11.0, 0)],
        ),
    ],
    ids=["left to right", "right to left"],
)
def test_a_one_dimensional_model_is_drawn_on_y_zero(rv, fake_opensees, ends, deformed, centres):
    for node, (x, u) in enumerate(ends, 1):
        fake_opensees.node(node, x, disp=[u])
    fake_beam(
        fake_opensees,
        ends=[(x,) for x, _ in ends],
        locs=(0.0, 5.0, 10.0),
        deformations=[(1.0,)] * 3,
    )
    ax = draw(rv, OpenSeesPyPath=fake_opensees.path).axes[0]
    assert ax.name == "rectilinear"
    assert [list(line.get_ydata()) for line in ax.lines[:2]] == [[0, 0], [0, 0]]
    assert list(ax.lines[1].get_xdata()) == deformed
    # L = 10, deformed length 11: ex = 1.1.
    assert [c.center for c in circles(ax)] == centres


# ---- the query ladders (fake OpenSeesPy) ------------------------------------------------------


def asked(fake_opensees, tag):
    """The eleResponse forms asked of one element after "offsets" and "sectionTags"."""
    forms = [c[2:] for c in fake_opensees.calls("eleResponse") if c[1] == tag]
    assert forms[:2] == [("offsets",), ("sectionTags",)]
    return forms[2:]


@pytest.mark.parametrize(
    "eleType, locs, action, forms",
    [
        # A numeric section asks the secondary action of a pair only.
        (
            "ForceBeamColumn2d",
            (5.0,),
            "Mzy",
            [
                ("section", 1, "material", "Mz", "thetaP"),
                ("section", 1, "material", "My", "thetaP"),
            ],
        ),
        ("ForceBeamColumn2d", (5.0,), "Mz", [("section", 1, "material", "Mz", "thetaP")]),
        # Without sections: a ZeroLength element's material number, then "P" where no pair applies.
        (
            "ZeroLength",
            (),
            "Mz",
            [
                ("material", 2, "thetaP"),
                ("section", "material", "P", "thetaP"),
                ("material", "P", "thetaP"),
            ],
        ),
        (
            "ZeroLength",
            (),
            "Vyz",
            [
                ("material", 5, "thetaP"),
                ("section", "material", "Vz", "thetaP"),
                ("material", "Vz", "thetaP"),
            ],
        ),
        (
            "Truss",
            (),
            "Mz",
            [
                ("section", "material", "Mz", "thetaP"),
                ("section", "material", "P", "thetaP"),
                ("material", "P", "thetaP"),
            ],
        ),
        # No numeric location: the whole-element forms.
        (
            "ForceBeamColumn2d",
            (None,),
            "Mz",
            [("section", "material", "Mz", "thetaP"), ("material", "P", "thetaP")],
        ),
    ],
)
# The fake answers none of the forms, so the map says it has nothing to draw: here only the forms
# asked count.
@pytest.mark.filterwarnings(
    "ignore:DrawElementResponse. no section of the model has a 'thetaP':UserWarning"
)
def test_material_ladders(rv, fake_opensees, eleType, locs, action, forms):
    fake_beam(fake_opensees, eleType=eleType, locs=locs)
    fig = draw(rv, OpenSeesPyPath=fake_opensees.path, ResponseQuantity="thetaP", Action=action)
    assert asked(fake_opensees, 1) == forms
    assert circles(fig.axes[0]) == [] and len(fig.axes) == 1


def test_sections_without_a_numeric_location_give_a_rotation_only(rv, fake_opensees):
    fake_beam(fake_opensees, locs=(None, [1.0, 2.0]))
    fake_opensees.module.RESPONSES[(1, "deformation")] = [0.0, -0.3, 0.0]
    ax = draw(rv, OpenSeesPyPath=fake_opensees.path, ResponseQuantity="Rotation").axes[0]
    assert asked(fake_opensees, 1) == [("section", "deformation"), ("deformation",)] * 2
    # Both at loc 0 of a two-section element: one radius along the member.
    assert [(c.center, c.radius) for c in circles(ax)] == [((10.0, 0.0), 10.0)] * 2
    assert texts(ax) == ["MaxAbs: 0.3"]
    with pytest.warns(
        UserWarning, match="^DrawElementResponse: no section of the model has a 'Curvature' to draw"
    ):
        assert circles(draw(rv, OpenSeesPyPath=fake_opensees.path).axes[0]) == []


def test_a_pair_answered_under_its_second_action(rv, fake_opensees):
    fake_beam(fake_opensees, locs=(0.0, 10.0))
    fake_opensees.module.RESPONSES[(1, "section", 2, "material", "My", "thetaP")] = [0.02, 0.5]
    ax = draw(
        rv,
        OpenSeesPyPath=fake_opensees.path,
        ResponseQuantity="thetaP",
        Action="Mzy",
        ResponseIndex=1,
    ).axes[0]
    assert [c.radius for c in circles(ax)] == [10.0] and texts(ax) == ["MaxAbs: 0.5"]
    # The label names the action after the pair rule.
    assert source(ax).colorbar.ax.get_xlabel() == "Element thetaP Mz"


def test_action_not_in_the_list_raises_before_opensees_is_imported(rv, tmp_path):
    with pytest.raises(ValueError):
        rv.DrawElementResponse(Action="X", OpenSeesPyPath=str(tmp_path / "nowhere"))
    assert plt.get_fignums() == []
    with pytest.raises(ModuleNotFoundError):
        rv.DrawElementResponse(OpenSeesPyPath=str(tmp_path / "nowhere"))


# ---- a lowered index belongs to its own element -----------------------------------------------


def test_a_short_deformation_vector_lowers_the_action_for_its_own_element_only(rv, fake_opensees):
    fake_beam(fake_opensees, locs=(0.0, 10.0), deformations=[(0.1, 0.5)] * 2)
    fake_beam(
        fake_opensees,
        tag=2,
        ends=((0.0, 5.0), (10.0, 5.0)),
        nodes=(3, 4),
        locs=(0.0, 10.0),
        deformations=[(0.0, 7.0, 1.0, 0.0, 0.0, 0.0)] * 2,
    )
    ax = draw(rv, OpenSeesPyPath=fake_opensees.path, Action="My").axes[0]
    assert [c.radius for c in circles(ax)] == [5.0, 5.0, 10.0, 10.0]
    assert texts(ax) == ["MaxAbs: 1.0"]


# The fake's one answer is 0.0, which the map says is below its floor: here only the forms asked
# count.
@pytest.mark.filterwarnings(
    "ignore:DrawElementResponse. every value is below the floor:UserWarning"
)
def test_a_lowered_action_does_not_move_a_later_zero_length_material(rv, fake_opensees):
    fake_beam(fake_opensees, locs=(5.0,))
    fake_opensees.module.RESPONSES[(1, "section", 1, "material", "My", "thetaP")] = [0.0, 0.1]
    fake_beam(
        fake_opensees, tag=2, ends=((20.0, 0.0), (20.0, 0.0)), nodes=(3, 4), eleType="ZeroLength"
    )
    draw(rv, OpenSeesPyPath=fake_opensees.path, ResponseQuantity="thetaP", Action="My")
    assert asked(fake_opensees, 2)[0] == ("material", 3, "thetaP")


def test_a_lowered_response_index_and_the_limit_state_label(rv, fake_opensees):
    fake_beam(fake_opensees, eleType="Truss")
    fake_opensees.module.RESPONSES[(1, "section", "material", "Mz", "LimitStatesX")] = [
        0.1,
        0.2,
        -0.3,
    ]
    fake_beam(fake_opensees, tag=2, ends=((0.0, 5.0), (10.0, 5.0)), nodes=(3, 4), eleType="Truss")
    fake_opensees.module.RESPONSES[(2, "section", "material", "Mz", "LimitStatesX")] = [
        0.1,
        0.2,
        0.3,
        0.4,
        0.5,
        0.6,
        0.15,
    ]
    ax = draw(
        rv, OpenSeesPyPath=fake_opensees.path, ResponseQuantity="LimitStatesX", ResponseIndex=5
    ).axes[0]
    # Element 1 takes its last item; element 2 still takes item 5.
    assert [c.radius for c in circles(ax)] == pytest.approx([5.0, 10.0])
    assert source(ax).colorbar.ax.get_xlabel() == "Element LimitStatesX Mz LS3"


def test_an_index_beyond_the_vector_where_no_lowering_applies_raises(rv, fake_opensees):
    fake_beam(fake_opensees, locs=(5.0,))
    fake_opensees.module.RESPONSES[(1, "section", 1, "material", "Mz", "thetaP")] = [0.0, 0.1]
    with pytest.raises(IndexError):
        draw(rv, OpenSeesPyPath=fake_opensees.path, ResponseQuantity="thetaP", ResponseIndex=2)
    # The figure, made before the collection, is closed again.
    assert plt.get_fignums() == []


# ---- nothing to draw, and errors --------------------------------------------------------------


# What the map says when it has nothing to draw, by case (a negative ampFactor draws in silence).
NOTHING_SAID = {
    "no answers": "no section of the model has a 'Curvature' to draw",
    "negative ampFactor": None,
    "unloaded": "every value is below the floor 1e-9 (largest |value| 0)",
}


@pytest.mark.parametrize("case", NOTHING_SAID)
def test_nothing_worth_drawing_leaves_the_element_lines_only(
    rv, fake_opensees, force_cantilever, case
):
    kw = {}
    if case == "no answers":
        fake_beam(fake_opensees, locs=(0.0, 5.0, 10.0))
        kw["OpenSeesPyPath"] = fake_opensees.path
    elif case == "negative ampFactor":
        force_cantilever()
        kw["ampFactor"] = -1
    else:
        force_cantilever(P=0.0)
    said = NOTHING_SAID[case]
    with (
        pytest.warns(UserWarning, match=f"^DrawElementResponse: {re.escape(said)}, so the members")
        if said
        else contextlib.nullcontext()
    ):
        fig = draw(rv, **kw)
    ax = fig.axes[0]
    assert len(ax.lines) == 2 and not circles(ax) and not crosses(ax)
    assert len(fig.axes) == 1 and len(ax.texts) == 0 and len(ax.collections) == 0


@pytest.mark.parametrize(
    "diverged", [[0], [1], [2], [0, 1, 2]], ids=["first", "middle", "last", "all"]
)
def test_a_diverged_element_draws_nothing_and_the_text_says_nan(rv, fake_opensees, diverged):
    # Three one-section elements, one above the other; NaN for the diverged ones, wherever they
    # stand.
    values = [1.0, 4.0, 2.0]
    for k, v in enumerate(values):
        fake_beam(
            fake_opensees,
            tag=k + 1,
            ends=((0.0, 5.0 * k), (10.0, 5.0 * k)),
            nodes=(2 * k + 1, 2 * k + 2),
            locs=(0.0,),
            deformations=[(0.0, float("nan") if k in diverged else v)],
        )
    fig = draw(rv, OpenSeesPyPath=fake_opensees.path)
    ax = fig.axes[0]
    finite = {k: v for k, v in enumerate(values) if k not in diverged}
    assert [c.center[1] for c in circles(ax)] == [5.0 * k for k in finite]
    # The finite ones keep their circles, scaled by the largest finite value.
    assert [c.radius for c in circles(ax)] == pytest.approx(
        [10 * v / max(finite.values(), default=1) for v in finite.values()]
    )
    assert texts(ax) == ["MaxAbs: nan"]
    assert len(fig.axes) == (2 if finite else 1) and len(ax.lines) == 6 + (1 if finite else 0)
    fig.canvas.draw()


def test_a_diverged_inner_section_left_out_by_show_ends_only_is_not_counted(rv, fake_opensees):
    fake_beam(
        fake_opensees,
        locs=(0.0, 5.0, 10.0),
        deformations=[(0.0, 0.1), (0.0, float("nan")), (0.0, 0.2)],
    )
    ax = draw(rv, OpenSeesPyPath=fake_opensees.path, ShowEndsOnly=True).axes[0]
    assert texts(ax) == ["MaxAbs: 0.2"] and [c.radius for c in circles(ax)] == pytest.approx(
        [5.0, 10.0]
    )


def test_max_abs_is_the_largest_value_drawn_under_show_ends_only(rv, fake_opensees):
    # The inner section has the largest value: it still sets the scale, but the text names what is
    # drawn.
    fake_beam(
        fake_opensees, locs=(0.0, 5.0, 10.0), deformations=[(0.0, 0.1), (0.0, 0.5), (0.0, 0.2)]
    )
    ax = draw(rv, OpenSeesPyPath=fake_opensees.path, ShowEndsOnly=True).axes[0]
    assert [c.radius for c in circles(ax)] == pytest.approx([2.0, 4.0])
    assert texts(ax) == ["MaxAbs: 0.2"]
    assert texts(draw(rv, OpenSeesPyPath=fake_opensees.path).axes[0]) == ["MaxAbs: 0.5"]


def test_an_empty_domain_raises_index_error_before_any_figure(rv):
    ops().wipe()
    with pytest.raises(IndexError):
        draw(rv)
    assert plt.get_fignums() == []


def test_several_sections_on_coincident_nodes_raise_zero_division(rv, fake_opensees):
    fake_beam(
        fake_opensees, ends=((0.0, 0.0), (0.0, 0.0)), locs=(0.0, 1.0), deformations=[(0.0, 1.0)] * 2
    )
    with pytest.raises(ZeroDivisionError):
        draw(rv, OpenSeesPyPath=fake_opensees.path)


# ---- figure, options, show ----------------------------------------------------------------------


def test_a_new_figure_never_reuses_an_open_one_and_the_path_is_appended_once(
    rv, fake_opensees, randint_is
):
    fake_beam(fake_opensees, locs=(0.0, 10.0), deformations=[(0.0, 1.0)] * 2)
    randint_is(7)
    old = plt.figure("Rotation_7")
    for _ in range(2):
        fig = draw(rv, OpenSeesPyPath=fake_opensees.path, ResponseQuantity="Rotation")
        assert fig is not old and fig.get_label().startswith("Rotation_")
    assert old.axes == [] and sys.path.count(fake_opensees.path) == 1


def test_given_axes_are_drawn_into_and_never_shown(rv, cantilever_2d, shows):
    fig, ax = plt.subplots()
    rv.DrawElementResponse(FigAx=[fig, ax], showFig=True, Title="T", SupTitle="S", showAxes=True)
    assert shows.count == 0 and len(circles(ax)) == 5 and ax.get_title() == "T" and ax.axison
    assert fig.get_suptitle() == "S"
    rv.DrawCurvatures()
    assert shows.count == 1
    own = plt.gcf()
    assert (
        own is not fig
        and own.get_facecolor() == (1, 1, 1, 1)
        and own.get_edgecolor() == (0, 0, 0, 1)
    )


def test_section_numbers_beside_the_markers(rv, cantilever_2d):
    ax = draw(rv, showSectionTag=True, showMinMax=False).axes[0]
    assert texts(ax) == ["1", "2", "3", "4", "5"]
    assert {t.get_color() for t in ax.texts} == {"navy"}


# ---- the seven front ends -----------------------------------------------------------------------


FRONT_ENDS = [
    ("DrawMUy", "MUy"),
    ("DrawRotations", "Rotation"),
    ("DrawPlasticRotations", "thetaP"),
    ("DrawCurvatures", "Curvature"),
    ("drawRotations", "Rotation"),
    ("drawPlasticRotations", "thetaP"),
    ("drawCurvatures", "Curvature"),
]


@pytest.mark.parametrize("name, quantity", FRONT_ENDS)
def test_front_ends_forward_with_their_quantity(rv, monkeypatch, name, quantity):
    seen = []

    def recorder(**kw):
        seen.append(kw)
        return "ignored"

    monkeypatch.setattr(rv, "DrawElementResponse", recorder)
    caller = {"Title": "t", "ResponseQuantity": "x"}
    assert getattr(rv, name)(**caller) is None
    assert seen == [{"Title": "t", "ResponseQuantity": quantity}]
    assert caller == {"Title": "t", "ResponseQuantity": "x"}
    with pytest.raises(TypeError):
        getattr(rv, name)({})


def material_beam(fake_opensees, quantity):
    """A beam of the fake whose two sections answer `quantity` under "Mz": no material of the real
    OpenSees answers "thetaP" or "MUy"."""
    fake_beam(fake_opensees, locs=(0.0, 10.0))
    for n, value in ((1, 0.5), (2, 0.25)):
        fake_opensees.module.RESPONSES[(1, "section", n, "material", "Mz", quantity)] = [value]
    return {"OpenSeesPyPath": fake_opensees.path}


# Every map with a model whose sections give it values: its own 2-D and 3-D live models for the
# deformation quantities, the fake's answers for the material ones.
MAPS_WITH_MODELS = [
    (name, model)
    for name, quantity in [("DrawElementResponse", "Curvature"), *FRONT_ENDS]
    for model in (
        ["cantilever_2d", "frame_3d_force_based"]
        if quantity in ("Curvature", "Rotation")
        else [quantity]
    )
]


@pytest.mark.parametrize("name, model", MAPS_WITH_MODELS)
@pytest.mark.filterwarnings("error")
def test_the_colour_bar_goes_into_the_figure_of_the_given_axes(rv, request, name, model):
    # pyplot's colorbar works on the current figure: with another one current, matplotlib warned
    # "Adding colorbar to a different Figure".
    if model in ("thetaP", "MUy"):
        options = material_beam(request.getfixturevalue("fake_opensees"), model)
    else:
        request.getfixturevalue(model)
        options = {}
    fig = plt.figure()
    ax = fig.add_subplot(projection="3d" if model == "frame_3d_force_based" else None)
    other = plt.figure()
    getattr(rv, name)(FigAx=[fig, ax], showFig=False, **options)
    (bar,) = [c.colorbar for c in ax.collections if c.colorbar is not None]
    assert bar.ax.figure is fig and fig.axes == [ax, bar.ax]
    assert other.axes == [] and plt.gcf() is other
    assert plt.get_fignums() == [fig.number, other.number]
    fig.canvas.draw()


def fake_column_3d(fake_opensees, locs, deformations, disp_i=(0.0,) * 6, disp_j=(0.0,) * 6):
    """A 3-D member from (1, 0, 2) up the model's y axis to (1, 10, 2), one element 1."""
    fake_opensees.node(1, 1.0, 0.0, 2.0, disp=disp_i)
    fake_opensees.node(2, 1.0, 10.0, 2.0, disp=disp_j)
    fake_beam(
        fake_opensees,
        ends=((1.0, 0.0, 2.0), (1.0, 10.0, 2.0)),
        locs=locs,
        deformations=deformations,
    )


def offsets3d(collection):
    return [tuple(map(float, p)) for p in zip(*collection._offsets3d)]


def test_3d_end_sections_lie_inside_the_member_along_the_vertical(rv, fake_opensees):
    # Y up: the member runs along the plot's z; the end markers sit one size inside the member.
    fake_column_3d(fake_opensees, locs=(0.0, 5.0, 10.0), deformations=[(0.0, 1.0)] * 3)
    ax = draw(rv, OpenSeesPyPath=fake_opensees.path, ampFactor=2).axes[0]
    assert [offsets3d(c) for c in ax.collections[:-1]] == [
        [(2.0, 1.0, 2.0)],
        [(2.0, 1.0, 5.0)],
        [(2.0, 1.0, 8.0)],
    ]
    (kx,) = crosses(ax)
    assert list(kx.get_data_3d()[2]) == [0.0, 5.0, 10.0]
    assert [c.get_sizes()[0] for c in ax.collections[:-1]] == [2.0] * 3
    # A one-section element of a hinge class: its shift across (+1 in the plot's y for a column
    # hinge at I), and ten sizes up from its section.
    fake_opensees.module.RESPONSES.pop((1, "sectionTags"))
    fake_column_3d(fake_opensees, locs=(4.0,), deformations=[(0.0, 1.0)])
    ax = draw(
        rv, OpenSeesPyPath=fake_opensees.path, ampFactor=2, ElementClassMap={1: "ColumnHingeNodeI"}
    ).axes[0]
    assert offsets3d(ax.collections[0]) == [(2.0, 1.0 + 2.0, 4.0 + 10 * 2.0)]


def test_3d_displaced_members_map_both_ends_to_the_vertical(rv, fake_opensees):
    fake_column_3d(
        fake_opensees,
        locs=(0.0, 10.0),
        deformations=[(0.0, 1.0)] * 2,
        disp_i=(0.1, 0.2, 0.3, 0, 0, 0),
        disp_j=(0.4, 0.5, 0.6, 0, 0, 0),
    )
    ax = draw(rv, OpenSeesPyPath=fake_opensees.path, ampFactorDefo=10).axes[0]
    grey, blue = ax.lines[:2]
    # VerticalAxis "Y": the plot's x, y, z show the model's z, x, y.
    assert [list(d) for d in grey.get_data_3d()] == [[2.0, 2.0], [1.0, 1.0], [0.0, 10.0]]
    assert [x for d in blue.get_data_3d() for x in d] == pytest.approx(
        [2 + 3.0, 2 + 6.0, 1 + 1.0, 1 + 4.0, 0 + 2.0, 10 + 5.0]
    )


def test_draw_element_response_queries_the_path_module_when_the_installed_one_is_missing(
    rv, fake_opensees, monkeypatch
):
    monkeypatch.setitem(sys.modules, "openseespy.opensees", None)
    fake_beam(fake_opensees, locs=(0.0, 10.0), deformations=[(0.0, 1.0)] * 2)
    ax = draw(rv, OpenSeesPyPath=fake_opensees.path).axes[0]
    assert [c.radius for c in circles(ax)] == [10.0, 10.0] and fake_opensees.calls("getNodeTags")


def test_rotations_of_a_three_dimensional_frame(rv, frame_3d_force_based):
    o = ops()
    rotations = {t: [abs(d[1] * w) for _, w, d in sections(t)] for t in o.getEleTags()}
    largest = max(max(r) for r in rotations.values())
    rv.DrawRotations(ViewAngle=[0, 0], ShowEndsOnly=True, showFig=False)
    fig = plt.gcf()
    ax = fig.axes[0]
    assert ax.name == "3d" and (ax.elev, ax.azim) == (0, 0)
    expected = [
        10 * r / largest for t in o.getEleTags() for r in (rotations[t][0], rotations[t][-1])
    ]
    assert [c.get_sizes()[0] for c in ax.collections[:-1]] == pytest.approx(expected, rel=1e-12)
    assert len(ax.lines) == 2 * 8 + 1
    fig.canvas.draw()


# ---- hostile options ----------------------------------------------------------------------------


HOSTILE_PRELUDE = """
    import warnings
    warnings.simplefilter("ignore")
    import matplotlib
    matplotlib.use("Agg")
    import RirevaziroVa as rv
    import live_models, element_response_models
    from shared_fixtures import BadBool, BadEq
    {builder}

    def draw(**kw):
        return rv.DrawElementResponse(showFig=False, **kw)
"""


@pytest.mark.parametrize(
    "builder, cases",
    [
        (
            "live_models.build_cantilever_2d(hinge=True)",
            [
                ("draw(Action=[1])", "ValueError"),
                ("draw(Action=BadEq())", "ZeroDivisionError"),
                ("draw(SectionActionList=5)", "AttributeError"),
                ("draw(ResponseQuantity=5)", "TypeError"),
                ("draw(ResponseQuantity=BadEq())", "ZeroDivisionError"),
                ("draw(ResponseQuantity='stress', ResponseIndex='a')", "TypeError"),
                ("draw(ResponseQuantity='stress', ResponseIndex=BadEq())", "TypeError"),
                ("draw(ampFactor='x')", "TypeError"),
                ("draw(ampFactorDefo=None)", "TypeError"),
                ("draw(ShowEndsOnly=BadBool())", "ZeroDivisionError"),
                ("draw(showSectionTag=BadBool())", "ZeroDivisionError"),
                ("draw(ElementClassMap=5, ResponseQuantity='Rotation')", "TypeError"),
                (
                    "draw(ElementClassMap={{'DnElementClass': 'x'}}, ResponseQuantity='Rotation')",
                    "TypeError",
                ),
                ("draw(FigAx=5)", "TypeError"),
                ("draw(FigAx=[1])", "IndexError"),
                ("draw(FigAx=[None, None])", "TypeError"),
                ("draw(OpenSeesPyPath=5)", "TypeError"),
                ("draw(SupTitle=BadEq())", "ZeroDivisionError"),
                ("draw(showMinMax=BadBool())", "ZeroDivisionError"),
                ("draw(tickFontSize='big')", "ValueError"),
                ("rv.DrawRotations(1)", "TypeError"),
            ],
        ),
        (
            "element_response_models.build_frame_3d_force_based()",
            [
                ("draw(VerticalAxis=BadEq())", "ZeroDivisionError"),
                ("draw(ViewAngle=[1, 2, 3, 4, 5])", "ValueError"),
                ("draw(ViewAngle='top')", "TypeError"),
            ],
        ),
    ],
)
def test_hostile_options_raise_and_never_crash(hostile_calls, builder, cases):
    assert hostile_calls(HOSTILE_PRELUDE.format(builder=builder), cases) == []
