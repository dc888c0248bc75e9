"""Force diagrams drawBMD, drawAFD and drawSFD: on the real OpenSees against closed forms
(cantilever, fixed-end beam under a uniform load, portal frame statics) and the frame tool's own end
forces, on mixed models (springs, trusses, quads, 3-D frames, empty domains), and through the fake
OpenSees for the drawing rules and odd answers. Drawings are read through matplotlib's artists."""

import copy
import math
import sys

import matplotlib.pyplot as plt
import numpy as np
import pytest
from matplotlib.colors import same_color

import live_models
from shared_fixtures import linear_static_step

pytestmark = pytest.mark.usefixtures("clean_drawing_env")

E, A, I = live_models.E, live_models.A, live_models.I


def ops():
    import openseespy.opensees as o

    return o


# ---- reading a drawing -------------------------------------------------------------------------


def outlines(ax):
    """The black trace of every diagram, in drawing order, as lists of (x, y)."""
    return [
        [tuple(p) for p in line.get_xydata().tolist()]
        for line in ax.lines
        if same_color(line.get_color(), "k") and line.get_linewidth() == 0.2
    ]


def chords(ax):
    return [
        [tuple(p) for p in line.get_xydata().tolist()]
        for line in ax.lines
        if same_color(line.get_color(), "gray")
    ]


def fills(ax):
    """(fill colour, hatch) of every diagram."""
    return [(p.get_facecolor(), p.get_hatch()) for p in ax.patches]


def labels(ax):
    """The value labels: (text, position, vertical alignment)."""
    return [
        (t.get_text(), tuple(t.xy), t.get_verticalalignment()) for t in ax.texts if hasattr(t, "xy")
    ]


def extremes(ax):
    return [t.get_text() for t in ax.texts if t.get_text().startswith("endMin")]


def points(xy, **tolerance):
    """Points (or one point) to compare with, to 1e-9 unless told otherwise."""
    return pytest.approx(np.array(xy, dtype=float), **(tolerance or {"abs": 1e-9}))


def assert_fill(ax, k, colour, hatch):
    face, got = fills(ax)[k]
    assert same_color(face[:3], colour) and face[3] == 0.5 and got == hatch


# ---- beams on the real OpenSees ----------------------------------------------------------------


def add_element(kind, tag, i, j):
    o = ops()
    if kind == "elasticBeamColumn":
        o.element("elasticBeamColumn", tag, i, j, A, E, I, 1)
    else:
        if tag == 1:
            o.section("Elastic", 1, E, A, I)
            o.beamIntegration("Lobatto", 1, 1, 5)
        o.element("forceBeamColumn", tag, i, j, 1, 1)


def beam(kind, xs, fix_j, load):
    """A beam along x through nodes at `xs`, node 1 fully fixed, the last node fixed as `fix_j`
    (its axial movement left free, so the system keeps an equation), elements 1, 2, ... between
    neighbours; `load` is ("tip", P) (P down at the last node) or ("uniform", w) (-beamUniform w on
    every element); one linear static step."""
    o = ops()
    o.wipe()
    o.model("basic", "-ndm", 2, "-ndf", 3)
    for n, x in enumerate(xs, 1):
        o.node(n, float(x), 0.0)
    o.fix(1, 1, 1, 1)
    if fix_j:
        o.fix(len(xs), *fix_j)
    o.geomTransf("Linear", 1)
    for t in range(1, len(xs)):
        add_element(kind, t, t, t + 1)
    o.timeSeries("Linear", 1)
    o.pattern("Plain", 1, 1)
    what, value = load
    if what == "tip":
        o.load(len(xs), 0.0, -value, 0.0)
    else:
        o.eleLoad("-ele", *range(1, len(xs)), "-type", "-beamUniform", -value)
    linear_static_step(o)


KINDS = ["elasticBeamColumn", "forceBeamColumn"]


@pytest.mark.parametrize("kind", KINDS)
@pytest.mark.parametrize("a", [1, 2])
def test_cantilever_moment_is_load_times_lever_arm(rv, capsys, kind, a):
    L, P = 6.0, 1.0
    beam(kind, [0, L], None, ("tip", P))
    fig = rv.drawBMD(ampFactor=a)
    assert capsys.readouterr().out == f"ampFactor {a}\n"
    ax = fig.axes[0]
    # M = P (L - x), laid off above the beam: the top edge runs from (0, PL a) down to (L, 0).
    assert outlines(ax) == [points([(0, 0), (0, P * L * a), (L, 0), (L, 0), (0, 0)])]
    assert chords(ax) == [[(0, 0), (L, 0)]]
    assert_fill(ax, 0, "b", "||")
    assert extremes(ax) == ["endMin: 0,endMax: 6.0"]


def fixed_end_curve(x, w, L):
    """The drawn ordinate of a fixed-end beam under w: hogging wL^2/12 at the ends above the beam,
    the sagging moment w x (L - x)/2 - wL^2/12 below it."""
    return w * L**2 / 12 - w * x * (L - x) / 2


@pytest.mark.parametrize(
    "kind, text",
    [
        ("elasticBeamColumn", "endMin: -3.0,endMax: 3.0"),
        ("forceBeamColumn", "endMin: 3.0,endMax: 3.0"),
    ],
)
def test_fixed_end_beam_under_uniform_load(rv, kind, text):
    L, w = 6.0, 1.0
    beam(kind, [0, L], (0, 1, 1), ("uniform", w))
    ax = rv.drawBMD(ElementDataArray={1: {"DistributedGravityLoad": w}}, annotate=True).axes[0]
    (trace,) = outlines(ax)
    assert len(trace) == 14
    assert trace[:2] == points([(0, 0), (0, w * L**2 / 12)]) and trace[-3:] == points(
        [(L, w * L**2 / 12), (L, 0), (0, 0)]
    )
    assert trace[6] == points((L / 2, -w * L**2 / 24))
    for x, y in trace[1:12]:
        assert y == pytest.approx(fixed_end_curve(x, w, L), abs=1e-9)
    # Both ends are drawn at +wL^2/12 and labelled with the value drawn there.
    assert labels(ax) == [("3.0", (0, 0), "bottom"), ("3.0", (L, 0), "top")]
    # The extremes keep the elastic beams' sign rule.
    assert extremes(ax) == [text]
    # Without the record the diagram is the straight outline between the end moments.
    plt.close("all")
    ax = rv.drawBMD().axes[0]
    assert outlines(ax) == [points([(0, 0), (0, 3), (L, 3), (L, 0), (0, 0)])]


@pytest.mark.parametrize("kind", KINDS)
def test_mid_node_shows_mid_span_moment(rv, kind):
    L, w = 6.0, 1.0
    beam(kind, [0, L / 2, L], (0, 1, 1), ("uniform", w))
    ax = rv.drawBMD(
        ElementDataArray={1: {"DistributedGravityLoad": w}, 2: {"DistributedGravityLoad": w}}
    ).axes[0]
    left, right = outlines(ax)
    assert left[1] == points((0, w * L**2 / 12)) and left[11] == points((L / 2, -w * L**2 / 24))
    assert right[1] == points((L / 2, -w * L**2 / 24)) and right[11] == points((L, w * L**2 / 12))
    # Both halves lie on the one curve of the whole beam.
    for x, y in left[1:12] + right[1:12]:
        assert y == pytest.approx(fixed_end_curve(x, w, L), abs=1e-9)


# ---- drawing rules through the fake OpenSees ----------------------------------------------------


def fake_bmd(rv, fake_opensees, ends, forces, eleType="ElasticBeam2d", **kw):
    (xI, yI), (xJ, yJ) = ends
    fake_opensees.node(1, xI, yI)
    fake_opensees.node(2, xJ, yJ)
    fake_opensees.element(1, eleType, 1, 2)
    fake_opensees.module.RESPONSES[(1, "localForce")] = list(forces)
    return rv.drawBMD(OpenSeesPyPath=fake_opensees.path, **kw).axes[0]


def moments(mI, mJ):
    return [0.0, 0.0, mI, 0.0, 0.0, mJ]


@pytest.mark.parametrize(
    "ends, forces, kw, trace, style",
    [
        # A beam: laid off along y, +M_I at I and -M_J at J, rounded to 3 decimals, times ampFactor.
        (
            ((0, 0), (6, 0)),
            moments(2.5004, 1.4996),
            {"ampFactor": 2},
            [(0, 0), (0, 5), (6, -3), (6, 0), (0, 0)],
            ("b", "||"),
        ),
        # A column and an inclined member: laid off along x, -M_I at I and +M_J at J.
        (
            ((0, 0), (0, 3)),
            moments(1, 2),
            {},
            [(0, 0), (-1, 0), (2, 3), (0, 3), (0, 0)],
            ("r", "--"),
        ),
        (
            ((0, 0), (3, 4)),
            moments(1, 2),
            {},
            [(0, 0), (-1, 0), (5, 4), (3, 4), (0, 0)],
            ("r", "--"),
        ),
        # Ends that differ in the last bit are not level: not a beam.
        (
            ((0, 0.1), (6, math.nextafter(0.1, 1))),
            moments(1, 2),
            {},
            [(0, 0.1), (-1, 0.1), (8, 0.1), (6, 0.1), (0, 0.1)],
            ("r", "--"),
        ),
        # Ends at one point: upright first, so a column.
        (
            ((2, 3), (2, 3)),
            moments(1, 2),
            {},
            [(2, 3), (1, 3), (4, 3), (2, 3), (2, 3)],
            ("r", "--"),
        ),
    ],
)
def test_bmd_outline_rules(rv, fake_opensees, ends, forces, kw, trace, style):
    ax = fake_bmd(rv, fake_opensees, ends, forces, **kw)
    assert outlines(ax) == [points(trace)]
    assert_fill(ax, 0, *style)


def test_bmd_parabola_under_a_record_load(rv, fake_opensees):
    ax = fake_bmd(
        rv,
        fake_opensees,
        ((0, 0), (6, 0)),
        moments(2.5, 1.5),
        ampFactor=2,
        ElementDataArray={1: {"DistributedGravityLoad": 1}},
    )
    (trace,) = outlines(ax)
    assert len(trace) == 14 and trace[0] == (0, 0) and trace[-2:] == [(6, 0), (0, 0)]
    assert trace[1] == points((0, 5)) and trace[11] == points((6, -3))
    # Chord ordinate 1 at mid-span, parabola -a w L^2 / 8 = -9.
    assert trace[6] == points((3, -8))
    # A load of 0 keeps the 14 points, on the straight line.
    plt.close("all")
    ax = fake_bmd(
        rv,
        fake_opensees,
        ((0, 0), (6, 0)),
        moments(2.5, 1.5),
        ampFactor=2,
        ElementDataArray={1: {"DistributedGravityLoad": 0}},
    )
    (trace,) = outlines(ax)
    assert len(trace) == 14 and trace[6] == points((3, 1))


@pytest.mark.parametrize(
    "eleType, forces",
    [
        ("zeroLength", moments(1, 2)),
        ("CoupledZeroLength", moments(1, 2)),
        ("ElasticBeam3d", [1.0] * 12),
        ("Truss", [1.0, 0.0, -1.0, 0.0]),
        ("FourNodeQuad", []),
    ],
)
def test_bmd_elements_without_a_diagram_get_their_chord_only(rv, fake_opensees, eleType, forces):
    ax = fake_bmd(rv, fake_opensees, ((0, 0), (6, 0)), forces, eleType=eleType, annotate=True)
    assert chords(ax) == [[(0, 0), (6, 0)]]
    assert outlines(ax) == [] and len(ax.patches) == 0 and len(ax.texts) == 0


@pytest.mark.parametrize(
    "eleType, text",
    [
        ("ElasticBeam2d", "endMin: -4.0,endMax: 10.0"),
        ("ForceBeamColumn2d", "endMin: 4.0,endMax: 10.0"),
    ],
)
def test_bmd_extremes_sign_rule(rv, fake_opensees, eleType, text):
    ax = fake_bmd(
        rv, fake_opensees, ((0, 0), (6, 0)), moments(10.0, -4.0), eleType=eleType, annotate=True
    )
    assert extremes(ax) == [text]
    # The labels carry the drawn values: +M_I at I, -M_J at J, whatever the type.
    assert labels(ax) == [("10.0", (0, 0), "bottom"), ("4.0", (6, 0), "top")]


def test_bmd_queries_and_failed_run(rv, fake_opensees):
    fake_opensees.node(1, 0.0, 0.0)
    fake_opensees.node(2, 4.0, 0.0)
    fake_opensees.node(3, 8.0, 0.0)
    fake_opensees.element(1, "ElasticBeam2d", 1, 2)
    fake_opensees.element(2, "ForceBeamColumn2d", 2, 3)
    nan = float("nan")
    fake_opensees.module.RESPONSES[(1, "localForce")] = [nan] * 6
    fake_opensees.module.RESPONSES[(2, "localForce")] = [nan] * 6
    ax = rv.drawBMD(OpenSeesPyPath=fake_opensees.path).axes[0]
    # A failed run draws instead of raising: the chords, no diagram, and the extremes say nan.
    assert (
        extremes(ax) == ["endMin: nan,endMax: nan"] and outlines(ax) == [] and len(chords(ax)) == 2
    )
    # Every element's nodes are looked for in the domain first, then the coordinates are read, all
    # before the first element; each element is asked three things, once each.
    assert [c[0] for c in fake_opensees.calls()] == [
        "getNodeTags",
        "getEleTags",
        "eleNodes",
        "eleNodes",
        "nodeCoord",
        "nodeCoord",
        "nodeCoord",
        "eleType",
        "eleResponse",
        "eleType",
        "eleResponse",
    ]


def three_beams(fake_opensees, rv, name, diverged):
    """Elements 1, 2, 3 along x from 0 to 12 in the fake and as frame-tool records, each with the
    end forces of an unloaded beam (I: 1, 2, 3 times k; J: their negatives); NaN for the elements
    in `diverged`. Draws `name` and returns its axes."""
    records = {"ElementDataArray": {}, "NodeDataArray": {}}
    for n in range(1, 5):
        fake_opensees.node(n, 4.0 * (n - 1), 0.0)
        records["NodeDataArray"][n] = {"Xcoord": 4.0 * (n - 1), "Ycoord": 0.0}
    for k in (1, 2, 3):
        fake_opensees.element(k, "ElasticBeam2d", k, k + 1)
        forces = [1.0 * k, 2.0 * k, 3.0 * k, -1.0 * k, -2.0 * k, -3.0 * k]
        fake_opensees.module.RESPONSES[(k, "localForce")] = (
            [float("nan")] * 6 if k - 1 in diverged else forces
        )
        records["ElementDataArray"][k] = {"NodeI": k, "NodeJ": k + 1, "StructuralElement": "Beam"}
    kw = {} if name == "drawBMD" else dict(records, showFig=False)
    getattr(rv, name)(OpenSeesPyPath=fake_opensees.path, annotate=True, **kw)
    return plt.gcf().axes[0]


@pytest.mark.parametrize(
    "diverged", [[0], [1], [2], [0, 1, 2]], ids=["first", "middle", "last", "all"]
)
@pytest.mark.parametrize("name", ["drawBMD", "drawAFD", "drawSFD"])
def test_a_diverged_element_keeps_its_chord_and_the_extremes_say_nan(
    rv, fake_opensees, name, diverged
):
    ax = three_beams(fake_opensees, rv, name, diverged)
    assert extremes(ax) == ["endMin: nan,endMax: nan"]
    # The others keep their diagrams (a band k times the end value high) and their labels.
    item = {"drawBMD": 2, "drawAFD": 0, "drawSFD": 1}[name] + 1
    finite = [k for k in (1, 2, 3) if k - 1 not in diverged]
    assert len(chords(ax)) == 3 and [trace[1] for trace in outlines(ax)] == [
        (4.0 * (k - 1), item * k) for k in finite
    ]
    assert {float(t) for t, _, _ in labels(ax)} == {float(item * k) for k in finite}
    ax.figure.canvas.draw()


@pytest.mark.parametrize(
    "name, forces",
    [
        ("drawBMD", moments(5.0, 0.0)),
        ("drawBMD", moments(5.0, -0.0)),
        ("drawSFD", [0.0, 5.0, 0.0, 0.0, 0.0, 0.0]),
        ("drawSFD", [0.0, 5.0, 0.0, 0.0, -0.0, 0.0]),
    ],
)
def test_a_zero_end_value_is_labelled_without_a_sign(rv, fake_opensees, name, forces):
    # A cantilever's free end: the end-J label negates its value, and a zero reads 0.0.
    kw = fake_records(fake_opensees, "Beam", forces)
    if name == "drawBMD":
        rv.drawBMD(OpenSeesPyPath=fake_opensees.path, annotate=True)
    else:
        rv.drawSFD(annotate=True, **kw)
    assert labels(plt.gcf().axes[0])[1][0] == "0.0"


def test_the_free_end_of_a_live_cantilever_reads_zero(rv, cantilever_2d):
    ax = rv.drawBMD(annotate=True).axes[0]
    assert [t for t, _, _ in labels(ax)] == [
        str(round(cantilever_2d.facts["P"] * cantilever_2d.facts["L"], 3)),
        "0.0",
    ]


# ---- mixed and odd models on the real OpenSees ---------------------------------------------------


@pytest.mark.parametrize(
    "model, diagrams",
    [
        ("portal_2d", 3),
        ("portal_2d_with_spring", 3),
        ("portal_2d_with_quad", 3),
        ("cantilever_2d_with_hinge", 1),
    ],
)
def test_bmd_on_mixed_models(rv, request, model, diagrams):
    m = request.getfixturevalue(model)
    ax = rv.drawBMD().axes[0]
    # Every two-node element has its chord, springs included; quads have none.
    assert sorted(map(sorted, chords(ax))) == sorted(
        sorted([m.nodes[i], m.nodes[j]]) for i, j in (m.elements[t][1] for t in m.two_node())
    )
    assert len(outlines(ax)) == diagrams and len(extremes(ax)) == 1


def test_bmd_portal_ends_are_its_end_moments(rv, portal_2d):
    ax = rv.drawBMD().axes[0]
    o = ops()
    traces = outlines(ax)
    for trace, tag in zip(traces, [11, 12, 13]):
        f = o.eleResponse(tag, "localForce")
        i, j = portal_2d.elements[tag][1]
        (xI, yI), (xJ, yJ) = portal_2d.nodes[i], portal_2d.nodes[j]
        mI, mJ = round(f[2], 3), round(f[5], 3)
        if tag == 12:  # the beam
            assert trace[1:3] == points([(xI, yI + mI), (xJ, yJ - mJ)])
        else:
            assert trace[1:3] == points([(xI - mI, yI), (xJ + mJ, yJ)])


@pytest.mark.parametrize("model", ["frame_3d", "frame_3d_with_shell", "truss_1d"])
def test_bmd_without_any_diagram_still_finishes(rv, request, model):
    m = request.getfixturevalue(model)
    fig = rv.drawBMD()
    ax = fig.axes[0]
    assert outlines(ax) == [] and len(ax.texts) == 0
    assert ax.get_aspect() == 1.0  # axis("equal") was reached
    if m.ndm == 1:
        assert chords(ax) == [[(0, 0), (2, 0)], [(2, 0), (5, 0)]]
    else:
        # 3-D models in projection: Y vertical gives the plane (z, x).
        expected = [
            [(m.nodes[i][2], m.nodes[i][0]), (m.nodes[j][2], m.nodes[j][0])]
            for i, j in (m.elements[t][1] for t in m.two_node())
        ]
        assert chords(ax) == expected


def test_bmd_on_an_empty_domain_raises_before_its_figure(rv):
    ops().wipe()
    with pytest.raises(
        IndexError,
        match=r"^drawBMD: the OpenSees domain has no nodes: build a model before drawing it$",
    ):
        rv.drawBMD()
    assert plt.get_fignums() == []


def test_bmd_figure_title_and_given_axes(rv, portal_2d, randint_is, shows):
    randint_is(7)
    fig = rv.drawBMD(showFig=True)
    assert fig.get_label() == "Bending-Moment_7" and fig.axes[0].get_title() == "Bending-Moment  "
    assert fig.get_size_inches().tolist() == [5, 4] and fig.dpi == 200 and fig._suptitle is None
    given, ax = plt.subplots()
    out = rv.drawBMD(
        FigAx=[given, ax],
        Title="M",
        TitleAppend="kN m",
        SupTitle="Portal",
        SupTitleY=0.9,
        showAxes=False,
        drawUndeformed=False,
    )
    assert out is given and len(plt.get_fignums()) == 2 and shows.count == 0
    assert (
        ax.get_title() == "M kN m"
        and given._suptitle.get_text() == "Portal"
        and given._suptitle.get_position()[1] == 0.9
    )
    assert chords(ax) == [] and len(outlines(ax)) == 3 and not ax.axison


def test_force_diagrams_import_the_installed_interface_first(rv, fake_opensees, monkeypatch):
    fake_opensees.node(1, 0.0, 0.0)
    for draw in (rv.drawBMD, rv.drawAFD, rv.drawSFD):
        draw(OpenSeesPyPath=fake_opensees.path, showFig=False)
        draw(OpenSeesPyPath=fake_opensees.path, showFig=False)
    assert sys.path.count(fake_opensees.path) == 1
    monkeypatch.setitem(sys.modules, "openseespy.opensees", None)
    for draw in (rv.drawBMD, rv.drawAFD, rv.drawSFD):
        with pytest.raises(ImportError):
            draw(OpenSeesPyPath=fake_opensees.path)


@pytest.mark.parametrize(
    "kw, error",
    [
        ({"ElementDataArray": [1]}, AttributeError),
        ({"ElementDataArray": {11: 5}}, AttributeError),
        ({"FigAx": [1]}, IndexError),
        ({"VerticalAxis": "Y", "ampFactor": "x"}, TypeError),
    ],
)
def test_bmd_bad_options_raise(rv, portal_2d, kw, error):
    with pytest.raises(error):
        rv.drawBMD(**kw)


def test_bmd_refuses_positional_arguments(rv):
    with pytest.raises(TypeError):
        rv.drawBMD(1)


# ---- axial and shear forces ----------------------------------------------------------------------


def fake_records(fake_opensees, kind, forces, eleType="ElasticBeam2d", **extra):
    """One element 1 between nodes 1 and 2 in the fake and in the frame tool's record form; a
    "Beam" runs (0, 0)-(100, 0), anything else (0, 0)-(0, 120)."""
    end = (100.0, 0.0) if kind == "Beam" else (0.0, 120.0)
    fake_opensees.node(1, 0.0, 0.0)
    fake_opensees.node(2, *end)
    fake_opensees.element(1, eleType, 1, 2)
    fake_opensees.module.RESPONSES[(1, "localForce")] = list(forces)
    records = {
        "ElementDataArray": {1: {"NodeI": 1, "NodeJ": 2, "StructuralElement": kind, **extra}},
        "NodeDataArray": {
            1: {"Xcoord": 0.0, "Ycoord": 0.0},
            2: {"Xcoord": end[0], "Ycoord": end[1]},
        },
    }
    return dict(records, OpenSeesPyPath=fake_opensees.path, showFig=False)


BAND = [10.0, 2.0, 0.0, -10.0, -2.0, 0.0]


@pytest.mark.parametrize(
    "name, kind, trace, style",
    [
        ("drawAFD", "Beam", [(0, 0), (0, 10), (100, 10), (100, 0), (0, 0)], ("c", "||")),
        ("drawSFD", "Beam", [(0, 0), (0, 2), (100, 2), (100, 0), (0, 0)], ("g", "||")),
        ("drawAFD", "Column", [(0, 0), (-10, 0), (-10, 120), (0, 120), (0, 0)], ("yellow", "--")),
        ("drawSFD", "Column", [(0, 0), (-2, 0), (-2, 120), (0, 120), (0, 0)], ("m", "--")),
        # Anything but "Beam" is drawn in column style, inclined or not.
        ("drawAFD", "beam", [(0, 0), (-10, 0), (-10, 120), (0, 120), (0, 0)], ("yellow", "--")),
        ("drawSFD", "RightUpDiagonal", [(0, 0), (-2, 0), (-2, 120), (0, 120), (0, 0)], ("m", "--")),
    ],
)
def test_end_force_outline_rules(rv, fake_opensees, name, kind, trace, style):
    assert getattr(rv, name)(**fake_records(fake_opensees, kind, BAND)) is None
    ax = plt.gcf().axes[0]
    assert outlines(ax) == [points(trace)] and len(chords(ax)) == 1
    assert_fill(ax, 0, *style)
    value = 10.0 if name == "drawAFD" else 2.0
    assert extremes(ax) == [f"endMin: {value},endMax: {value}"]
    # No coordinate is asked of OpenSees (the geometry is the records'), only whether there are
    # nodes and, before the first force, whether every element's nodes are in the domain.
    assert [c[0] for c in fake_opensees.calls()] == [
        "getNodeTags",
        "getEleTags",
        "eleType",
        "eleNodes",
        "eleResponse",
    ]


def test_end_force_labels(rv, fake_opensees):
    rv.drawAFD(annotate=True, **fake_records(fake_opensees, "Beam", BAND))
    assert labels(plt.gcf().axes[0]) == [("10.0", (50, 0), "center")]
    rv.drawSFD(annotate=True, **fake_records(fake_opensees, "Beam", BAND))
    # End J shows the value drawn there, -V_J.
    assert labels(plt.gcf().axes[0]) == [("2.0", (0, 0), "bottom"), ("2.0", (100, 0), "top")]
    rv.drawSFD(
        annotate=True,
        **fake_records(fake_opensees, "Beam", [0.0, 1.0 / 3, 0.0, 0.0, -1.0 / 3, 0.0]),
    )
    assert [t for t, _, _ in labels(plt.gcf().axes[0])] == [str(1.0 / 3)] * 2


@pytest.mark.parametrize(
    "eleType, forces",
    [
        ("zeroLength", BAND),
        ("ZeroLengthSection", BAND),
        ("ElasticBeam3d", [1.0] * 12),
        ("Truss", []),
    ],
)
@pytest.mark.parametrize("name", ["drawAFD", "drawSFD"])
def test_end_force_elements_without_a_diagram(rv, fake_opensees, name, eleType, forces):
    getattr(rv, name)(annotate=True, **fake_records(fake_opensees, "Beam", forces, eleType=eleType))
    ax = plt.gcf().axes[0]
    assert len(chords(ax)) == 1 and outlines(ax) == [] and len(ax.texts) == 0
    assert ax.get_aspect() == 1.0


@pytest.mark.parametrize("name", ["drawAFD", "drawSFD"])
def test_end_force_failed_run_draws(rv, fake_opensees, name):
    getattr(rv, name)(**fake_records(fake_opensees, "Beam", [float("nan")] * 6))
    assert extremes(plt.gcf().axes[0]) == ["endMin: nan,endMax: nan"]


def portal_description(w, H):
    return {
        "StoryHeights": [120.0],
        "BayWidths": [240.0],
        "ColumnSectionStoryArray": {1: ["C", "C"]},
        "BeamSectionFloorArray": {1: ["B"]},
        "DistributedGravityLoad": {1: [w]},
        "NodalLoad": {(1, 0, "FX"): H},
        "SectionLibrary": {
            "C": {"A": 20.0, "E": 29000.0, "Iz": 800.0},
            "B": {"A": 15.0, "E": 29000.0, "Iz": 1200.0},
        },
    }


def build_from_records(md, w, H):
    """The frame tool's model, built by hand in OpenSees under the same tags."""
    o = ops()
    o.wipe()
    o.model("basic", "-ndm", 2, "-ndf", 3)
    for tag, n in md["NodeDataArray"].items():
        o.node(tag, n["Xcoord"], n["Ycoord"])
        if "NodeFixity" in n:
            o.fix(tag, n["NodeFixity"]["dX"], n["NodeFixity"]["dY"], n["NodeFixity"]["rZ"])
    o.geomTransf("Linear", 1)
    for tag, e in md["ElementDataArray"].items():
        s = md["SectionLibrary"][e["SectionLabel"]]
        o.element("elasticBeamColumn", tag, e["NodeI"], e["NodeJ"], s["A"], s["E"], s["Iz"], 1)
    o.timeSeries("Linear", 1)
    o.pattern("Plain", 1, 1)
    o.eleLoad("-ele", 20101, "-type", "-beamUniform", -w)
    o.load(100, H, 0.0, 0.0)
    linear_static_step(o)


@pytest.mark.parametrize("H", [0.0, 10.0])
def test_portal_diagrams_against_statics_and_the_frame_tool(rv, capsys, H):
    w, L, a = 0.5, 240.0, 0.5
    md = rv.buildModelData(portal_description(w, H))
    records = copy.deepcopy({k: md[k] for k in ("ElementDataArray", "NodeDataArray")})
    frame = rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md)["AnalysisOutput"]["ElementForces"]
    capsys.readouterr()
    # The frame tool wiped its model: nothing to draw, said before any figure is made.
    with pytest.raises(IndexError, match="^drawAFD: the OpenSees domain has no nodes"):
        rv.drawAFD(showFig=False, **records)
    assert plt.get_fignums() == []
    assert "ElementLength" not in records["ElementDataArray"][20101]
    build_from_records(md, w, H)

    nodes = records["NodeDataArray"]
    rv.drawAFD(showFig=False, ampFactor=a, **records)
    afd = dict(zip([10100, 10101, 20101], outlines(plt.gcf().axes[0])))
    rv.drawSFD(showFig=False, ampFactor=a, annotate=True, **records)
    sfd_ax = plt.gcf().axes[0]
    sfd = dict(zip([10100, 10101, 20101], outlines(sfd_ax)))
    bmd = dict(zip([10100, 10101, 20101], outlines(rv.drawBMD(ampFactor=a, **records).axes[0])))
    for tag, f in frame.items():
        rec = records["ElementDataArray"][tag]
        (xI, yI), (xJ, yJ) = [
            (nodes[n]["Xcoord"], nodes[n]["Ycoord"]) for n in (rec["NodeI"], rec["NodeJ"])
        ]
        if rec["StructuralElement"] == "Beam":
            assert sfd[tag][1:3] == points([(xI, yI + f[1] * a), (xJ, yJ - f[4] * a)], rel=1e-9)
            assert afd[tag][1:3] == points([(xI, yI + f[0] * a), (xJ, yJ - f[3] * a)], rel=1e-9)
            assert bmd[tag][1][1] == pytest.approx(yI + f[2] * a, abs=1e-3) and bmd[tag][11][
                1
            ] == pytest.approx(yJ - f[5] * a, abs=1e-3)
        else:
            assert afd[tag][1:3] == points([(xI - f[0] * a, yI), (xJ + f[3] * a, yJ)], rel=1e-9)
            assert sfd[tag][1:3] == points([(xI - f[1] * a, yI), (xJ + f[4] * a, yJ)], rel=1e-9)
            assert bmd[tag][1][0] == pytest.approx(xI - f[2] * a, abs=1e-3) and bmd[tag][2][
                0
            ] == pytest.approx(xJ + f[5] * a, abs=1e-3)
    if H == 0:
        # Statics: each column carries half the beam load, the beam's shear runs from +wL/2 to
        # -wL/2.
        for tag in (10100, 10101):
            x = nodes[records["ElementDataArray"][tag]["NodeI"]]["Xcoord"]
            assert [p[0] for p in afd[tag][1:3]] == pytest.approx([x - w * L / 2 * a] * 2, rel=1e-9)
        assert [p[1] for p in sfd[20101][1:3]] == pytest.approx(
            [120 + w * L / 2 * a, 120 - w * L / 2 * a], rel=1e-9
        )
    # The beam is labelled last; its end-J label is the value drawn there.
    assert labels(sfd_ax)[-1] == (
        str(-ops().eleResponse(20101, "localForce")[4]),
        (240.0, 120.0),
        "top",
    )


def test_end_force_records_must_cover_the_live_model(rv, portal_2d):
    nodes = {t: {"Xcoord": x, "Ycoord": y} for t, (x, y) in portal_2d.nodes.items()}
    elements = {
        11: {"NodeI": 1, "NodeJ": 2, "StructuralElement": "Column"},
        12: {"NodeI": 2, "NodeJ": 3, "StructuralElement": "Beam"},
    }
    with pytest.raises(KeyError):
        rv.drawAFD(showFig=False, NodeDataArray=nodes, ElementDataArray=elements)
    # Every record is looked up before the figure: none is made.
    assert plt.get_fignums() == []
    with pytest.raises(KeyError):
        rv.drawSFD(showFig=False, NodeDataArray=nodes)
    with pytest.raises(IndexError):
        rv.drawSFD(showFig=False, ElementDataArray=elements)
    elements[13] = {"NodeI": 4, "NodeJ": 3}
    with pytest.raises(KeyError, match="StructuralElement"):
        rv.drawSFD(showFig=False, NodeDataArray=nodes, ElementDataArray=elements)


@pytest.mark.parametrize("name", ["drawAFD", "drawSFD"])
@pytest.mark.parametrize(
    "showFig, figax, count",
    [
        (True, False, 1),
        (1, False, 1),
        (2, False, 0),
        ("yes", False, 0),
        (False, False, 0),
        (True, True, 0),
    ],
)
def test_end_force_show_rule(rv, fake_opensees, shows, name, showFig, figax, count):
    kw = fake_records(fake_opensees, "Beam", BAND)
    kw["showFig"] = showFig
    if figax:
        kw["FigAx"] = list(plt.subplots())
    assert getattr(rv, name)(**kw) is None
    assert shows.count == count and len(plt.get_fignums()) == 1


def test_end_force_figure_and_title(rv, fake_opensees, randint_is):
    randint_is(12)
    rv.drawSFD(**fake_records(fake_opensees, "Beam", BAND))
    fig = plt.gcf()
    assert fig.get_label() == "Shear-Force_12" and fig.axes[0].get_title() == "Shear-Force  "
    randint_is(13)
    rv.drawAFD(
        Title="N",
        SupTitle="S",
        setAspectRatio=False,
        showAxes=False,
        drawUndeformed=False,
        **fake_records(fake_opensees, "Beam", BAND),
    )
    fig = plt.gcf()
    ax = fig.axes[0]
    assert (
        fig.get_label() == "Axial-Force_13"
        and ax.get_title() == "N "
        and fig._suptitle.get_text() == "S"
    )
    assert ax.get_aspect() == "auto" and not ax.axison and chords(ax) == []


def test_hostile_options_raise_the_interpreters_errors(hostile_calls):
    prelude = """
        import matplotlib
        matplotlib.use("Agg")
        import openseespy.opensees as ops
        import RirevaziroVa as rv
        from shared_fixtures import refusing
        ops.wipe()
        ops.model("basic", "-ndm", 2, "-ndf", 3)
        ops.node(1, 0.0, 0.0)
        ops.node(2, 4.0, 0.0)
        ops.fix(1, 1, 1, 1)
        ops.geomTransf("Linear", 1)
        ops.element("elasticBeamColumn", 1, 1, 2, 1.0, 1.0, 1.0, 1)
        ops.setNodeDisp(2, 1, 0.5, "-commit")
        R = {"ElementDataArray": {1: {"NodeI": 1, "NodeJ": 2, "StructuralElement": "Beam"}},
             "NodeDataArray": {1: {"Xcoord": 0.0, "Ycoord": 0.0},
                               2: {"Xcoord": 4.0, "Ycoord": 0.0}},
             "showFig": False}
        F = {0: {"FirstNodeTag": 1, "FloorYcoord": 0.0}, 1: {"FirstNodeTag": 2, "FloorYcoord": 3.0}}
        Bad = refusing("__eq__", "__bool__", hashable=True)
        """
    cases = [
        ("rv.drawBMD(FigAx=[None, None])", "TypeError"),
        ("rv.drawBMD(FigAx=Bad())", "RuntimeError"),
        ("rv.drawBMD(drawUndeformed=Bad())", "RuntimeError"),
        ("rv.drawBMD(ampFactor=None)", "TypeError"),
        ("rv.drawBMD(Title=5)", "TypeError"),
        ("rv.drawBMD(linewidth='x')", "ValueError"),
        ("rv.drawBMD(ElementDataArray={1: None})", "AttributeError"),
        ("rv.drawBMD(ElementDataArray={1: {'DistributedGravityLoad': 'w'}})", "TypeError"),
        ("rv.drawAFD(**dict(R, NodeDataArray={1: 5, 2: 5}))", "TypeError"),
        ("rv.drawAFD(**dict(R, ElementDataArray=None))", "TypeError"),
        ("rv.drawSFD(**dict(R, showFig=Bad()))", "RuntimeError"),
        (
            "rv.drawSFD(**dict(R, ElementDataArray={1: {'NodeI': "
            "[1], 'NodeJ': 2, 'StructuralElement': 'Beam'}}))",
            "TypeError",
        ),
        ("rv.drawSFD(**dict(R, ampFactor='a'))", "TypeError"),
        ("rv.DrawStoryDrift(None)", "TypeError"),
        ("rv.DrawStoryDrift({0: 5})", "TypeError"),
        ("rv.DrawStoryDrift({0: {'FirstNodeTag': 99, 'FloorYcoord': 0.0}})", "ValueError"),
        ("rv.DrawStoryDrift({0: F[0], 1: {'FirstNodeTag': 2, 'FloorYcoord': 'x'}})", "TypeError"),
        ("rv.DrawStoryDrift(F, linestyle=5)", "ValueError"),
        ("rv.DrawStoryDrift({Bad(): F[0], Bad(): F[1]})", "TypeError"),
    ]
    assert hostile_calls(prelude, cases) == []
