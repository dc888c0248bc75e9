"""Live OpenSees models for the drawing tests, and a recording fake OpenSees.

Every builder `build_<model>` starts with `wipe()`, builds its model in the real OpenSees
(openseespy), runs what its docstring says and returns a `Model` record of what it built, so that
tests can recompute the expected drawing from the model itself. The fixture `<model>` builds the
model for one test in conftest's `clean_drawing_env` (clean pyplot, a temporary working directory,
a wiped domain afterwards). Drawing tests also use `shows` (counts `pyplot.show`) and conftest's
`randint_is` (pins `random.randint`, so figure names are known). `fake_opensees` is the fake
OpenSees module.

Registered from conftest.py; later drawing tests (deformed shape, force diagrams, element
responses, story drift) share these.
"""

import functools
import importlib.util
import math
import sys
import textwrap
from dataclasses import dataclass, field

import pytest

from shared_fixtures import linear_static_step

# Moderate numbers: well-conditioned, and deflections far from zero.
E, A, I = 2.0e5, 0.1, 1.0e-3
G, J = 8.0e4, 1.0e-3
H, W = 10.0, 2.0  # lateral load and uniform beam load of the portals


@dataclass
class Model:
    """What a builder made: node tag -> coordinates, element tag -> (eleType answer, node tags),
    and the numbers a test needs for its oracle (loads, stiffness, ...) under `facts`."""

    ndm: int
    nodes: dict = field(default_factory=dict)
    elements: dict = field(default_factory=dict)
    facts: dict = field(default_factory=dict)

    def two_node(self):
        """Element tags with exactly two nodes, in tag order."""
        return [t for t in sorted(self.elements) if len(self.elements[t][1]) == 2]


def _ops():
    import openseespy.opensees as ops

    return ops


def _portal(ops, m, fix_base_1=True):
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    for tag, xy in {1: (0.0, 0.0), 2: (0.0, 3.0), 3: (4.0, 3.0), 4: (4.0, 0.0)}.items():
        ops.node(tag, *xy)
        m.nodes[tag] = xy
    if fix_base_1:
        ops.fix(1, 1, 1, 1)
    ops.fix(4, 1, 1, 1)
    ops.geomTransf("Linear", 1)
    for tag, ij in {11: (1, 2), 12: (2, 3), 13: (4, 3)}.items():
        ops.element("elasticBeamColumn", tag, *ij, A, E, I, 1)
        m.elements[tag] = ("ElasticBeam2d", ij)
    ops.mass(2, 1.0, 1.0, 0.0)
    ops.mass(3, 1.0, 1.0, 0.0)


def _portal_loads(ops):
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(2, H, 0.0, 0.0)
    ops.eleLoad("-ele", 12, "-type", "-beamUniform", -W)


def build_portal_2d():
    """The 2-D portal (ndm 2, ndf 3). Nodes 1 (0,0), 2 (0,3), 3 (4,3), 4 (4,0), 1 and 4 fixed;
    elasticBeamColumn 11 (1-2), 12 (2-3), 13 (4-3); masses at 2 and 3 in X and Y; lateral load H
    at 2 and -beamUniform W on 12; one static step, then eigen(2)."""
    ops = _ops()
    ops.wipe()
    m = Model(2, facts={"H": H, "W": W, "E": E, "A": A, "I": I})
    _portal(ops, m)
    _portal_loads(ops)
    linear_static_step(ops)
    m.facts["eigenvalues"] = ops.eigen(2)
    return m


def build_portal_2d_with_spring():
    """The 2-D portal with node 5 at (0,0), fixed, in place of the fixed node 1 (now free), tied to
    it by zeroLength 20 (5-1) of three Elastic materials in directions 1 2 3; analysed, eigen(2)."""
    ops = _ops()
    ops.wipe()
    m = Model(2, facts={"H": H, "W": W})
    _portal(ops, m, fix_base_1=False)
    ops.node(5, 0.0, 0.0)
    m.nodes[5] = (0.0, 0.0)
    ops.fix(5, 1, 1, 1)
    for mat in (1, 2, 3):
        ops.uniaxialMaterial("Elastic", mat, 1.0e6)
    ops.element("zeroLength", 20, 5, 1, "-mat", 1, 2, 3, "-dir", 1, 2, 3)
    m.elements[20] = ("ZeroLength", (5, 1))
    _portal_loads(ops)
    linear_static_step(ops)
    m.facts["eigenvalues"] = ops.eigen(2)
    return m


def build_portal_2d_with_quad():
    """The 2-D portal plus, in an ndf-2 basic model, nodes 6 (10,0), 7 (11,0), 8 (11,1), 9 (10,1),
    all fixed, and quad 5 (PlaneStress, ElasticIsotropic) on them: first in tag order, four nodes.
    Built whole, then analysed and eigen(2), so every node has eigenvectors."""
    ops = _ops()
    ops.wipe()
    m = Model(2)
    _portal(ops, m)
    ops.model("basic", "-ndm", 2, "-ndf", 2)
    for tag, xy in {6: (10.0, 0.0), 7: (11.0, 0.0), 8: (11.0, 1.0), 9: (10.0, 1.0)}.items():
        ops.node(tag, *xy)
        ops.fix(tag, 1, 1)
        m.nodes[tag] = xy
    ops.nDMaterial("ElasticIsotropic", 1, E, 0.3)
    ops.element("quad", 5, 6, 7, 8, 9, 0.1, "PlaneStress", 1)
    m.elements[5] = ("FourNodeQuad", (6, 7, 8, 9))
    _portal_loads(ops)
    linear_static_step(ops)
    m.facts["eigenvalues"] = ops.eigen(2)
    return m


def build_frame_3d(shell=False):
    """The 3-D frame (ndm 3, ndf 6), Y vertical. Base nodes 1 (0,0,0), 2 (4,0,0), 3 (4,0,5),
    4 (0,0,5), fixed; top nodes 5-8 above them at y = 3. Columns 11-14 (i -> i+4, transformation 1,
    vecxz (1,0,0)), beams 21-24 around the top (transformation 2, vecxz (0,1,0)). X load H at node
    5, masses at the tops; one static step, eigen(2). With shell=True also ShellMITC4 30 on
    nodes 5-8 (ElasticMembranePlateSection)."""
    ops = _ops()
    ops.wipe()
    m = Model(3, facts={"H": H})
    ops.model("basic", "-ndm", 3, "-ndf", 6)
    base = {1: (0.0, 0.0, 0.0), 2: (4.0, 0.0, 0.0), 3: (4.0, 0.0, 5.0), 4: (0.0, 0.0, 5.0)}
    for tag, (x, y, z) in base.items():
        ops.node(tag, x, y, z)
        ops.fix(tag, 1, 1, 1, 1, 1, 1)
        m.nodes[tag] = (x, y, z)
    for tag, (x, y, z) in base.items():
        ops.node(tag + 4, x, 3.0, z)
        m.nodes[tag + 4] = (x, 3.0, z)
    ops.geomTransf("Linear", 1, 1.0, 0.0, 0.0)
    ops.geomTransf("Linear", 2, 0.0, 1.0, 0.0)
    for k in range(4):
        ops.element("elasticBeamColumn", 11 + k, 1 + k, 5 + k, A, E, G, J, I, I, 1)
        m.elements[11 + k] = ("ElasticBeam3d", (1 + k, 5 + k))
    for k, ij in enumerate([(5, 6), (6, 7), (7, 8), (8, 5)]):
        ops.element("elasticBeamColumn", 21 + k, *ij, A, E, G, J, I, I, 2)
        m.elements[21 + k] = ("ElasticBeam3d", ij)
    if shell:
        ops.section("ElasticMembranePlateSection", 1, E, 0.3, 0.1, 0.0)
        ops.element("ShellMITC4", 30, 5, 6, 7, 8, 1)
        m.elements[30] = ("ShellMITC4", (5, 6, 7, 8))
    for tag in (5, 6, 7, 8):
        ops.mass(tag, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(5, H, 0.0, 0.0, 0.0, 0.0, 0.0)
    linear_static_step(ops)
    m.facts["eigenvalues"] = ops.eigen(2)
    return m


def build_truss_1d():
    """The 1-D truss (ndm 1, ndf 1). Nodes 1 (0), 2 (2), 3 (5), node 1 fixed; Truss 1 (1-2) and 2
    (2-3) of area A and Elastic E; load P at 3; masses at 2 and 3; one static step, eigen(1).
    Oracle: u(x) = P x / (E A)."""
    ops = _ops()
    ops.wipe()
    P = 5.0
    m = Model(1, facts={"P": P, "E": E, "A": A})
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    for tag, x in {1: 0.0, 2: 2.0, 3: 5.0}.items():
        ops.node(tag, x)
        m.nodes[tag] = (x,)
    ops.fix(1, 1)
    ops.uniaxialMaterial("Elastic", 1, E)
    ops.element("Truss", 1, 1, 2, A, 1)
    ops.element("Truss", 2, 2, 3, A, 1)
    m.elements.update({1: ("Truss", (1, 2)), 2: ("Truss", (2, 3))})
    ops.mass(2, 1.0)
    ops.mass(3, 1.0)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(3, P)
    linear_static_step(ops)
    m.facts["eigenvalues"] = ops.eigen(1)
    return m


def build_force_cantilever(L=5.0, P=1.0, M=0.0, k=None, points=5, aggregator=False):
    """A 2-D cantilever along x: node 1 (0,0) fixed, node 2 (L,0); forceBeamColumn 1 (1-2) with
    Lobatto integration of `points` sections. Loads at 2: -P in y and the moment M. Section Elastic
    (E, A, I), or with aggregator=True an Aggregator of Elastic materials EA under "P" and EI under
    "Mz" (so the material response "stress" under "Mz" is the section moment). With k, node 3 at
    (0,0) is fixed instead and zeroLength 9 (3-1) ties it to node 1: rigid in x and y, rotational
    stiffness k (directions 1 3 2, so its deformation item 1 is the hinge rotation).
    Oracles: curvature (P (L - x) + M) / EI at x; hinge rotation (P L + M) / k."""
    ops = _ops()
    ops.wipe()
    m = Model(2, facts={"L": L, "P": P, "M": M, "E": E, "I": I, "k": k})
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.node(1, 0.0, 0.0)
    ops.node(2, L, 0.0)
    m.nodes.update({1: (0.0, 0.0), 2: (L, 0.0)})
    if k is None:
        ops.fix(1, 1, 1, 1)
    else:
        ops.node(3, 0.0, 0.0)
        m.nodes[3] = (0.0, 0.0)
        ops.fix(3, 1, 1, 1)
    if aggregator:
        ops.uniaxialMaterial("Elastic", 11, E * A)
        ops.uniaxialMaterial("Elastic", 12, E * I)
        ops.section("Aggregator", 1, 11, "P", 12, "Mz")
    else:
        ops.section("Elastic", 1, E, A, I)
    ops.beamIntegration("Lobatto", 1, 1, points)
    ops.geomTransf("Linear", 1)
    ops.element("forceBeamColumn", 1, 1, 2, 1, 1)
    m.elements[1] = ("ForceBeamColumn2d", (1, 2))
    if k is not None:
        ops.uniaxialMaterial("Elastic", 1, 1.0e12)
        ops.uniaxialMaterial("Elastic", 2, k)
        ops.element("zeroLength", 9, 3, 1, "-mat", 1, 2, 1, "-dir", 1, 3, 2)
        m.elements[9] = ("ZeroLength", (3, 1))
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(2, 0.0, -P, M)
    linear_static_step(ops)
    return m


def build_cantilever_2d(hinge=False):
    """The cantilever of build_force_cantilever with its defaults (L 5, P 1, an Elastic section, 5
    Lobatto points); with hinge=True on its base hinge of rotational stiffness k. Oracles: tip
    deflection P L^3 / (3 E I) (plus the hinge's P L / k * L), base moment P L."""
    k = 1.0e3
    m = build_force_cantilever(k=k if hinge else None)
    m.facts.update(A=A, k=k)
    return m


def build_three_floors_with_drifts():
    """Three floors of one column line (ndm 2, ndf 3): nodes 1 (0,0), 2 (0,120), 3 (0,240),
    no elements; their X displacements set to 0, 1 and 3 with setNodeDisp(..., '-commit').
    Story drifts 1 and 2."""
    ops = _ops()
    ops.wipe()
    m = Model(2, facts={"u": {1: 0.0, 2: 1.0, 3: 3.0}})
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    for tag, y in {1: 0.0, 2: 120.0, 3: 240.0}.items():
        ops.node(tag, 0.0, y)
        m.nodes[tag] = (0.0, y)
    for tag, u in m.facts["u"].items():
        ops.setNodeDisp(tag, 1, u, "-commit")
    return m


def build_rc_frame_3d():
    """A two-story RC-like 3-D frame, Z up (ndm 3, ndf 6), inches and kips. Plan corners
    1 (0,0), 2 (240,0), 3 (0,180), 4 (240,180); floor f (0, 1, 2 at z = 0, 144, 288) has nodes
    100 f + corner, the ground ones fixed. Each upper floor is a rigid diaphragm (perpendicular
    axis 3) held by master node 100 f + 9 at (120, 90), which carries the floor's mass. Columns
    10 f + corner: forceBeamColumn, Lobatto with 4 sections of an 18 x 18 fiber section (Concrete01
    core, four Steel01 bars, -GJ), PDelta transformation with vecxz (0, 1, 0), so bending under X
    shaking is about local z ("Mz"). Beams 100 + 10 f + 1..4 (1-2, 3-4, 1-3, 2-4):
    elasticBeamColumn. A gravity step (20 kips down at every column top), then 20 transient steps of
    0.01 under a sine ground acceleration in X, then eigen(2). Floors for DrawStoryDrift:
    `facts["floors"]`."""
    ops = _ops()
    ops.wipe()
    m = Model(3)
    ops.model("basic", "-ndm", 3, "-ndf", 6)
    height = 144.0
    plan = {1: (0.0, 0.0), 2: (240.0, 0.0), 3: (0.0, 180.0), 4: (240.0, 180.0)}
    for floor in (0, 1, 2):
        for k, (x, y) in plan.items():
            ops.node(100 * floor + k, x, y, floor * height)
            m.nodes[100 * floor + k] = (x, y, floor * height)
    for k in plan:
        ops.fix(k, 1, 1, 1, 1, 1, 1)
    for floor in (1, 2):
        master = 100 * floor + 9
        ops.node(master, 120.0, 90.0, floor * height)
        m.nodes[master] = (120.0, 90.0, floor * height)
        ops.fix(master, 0, 0, 1, 1, 1, 0)
        ops.rigidDiaphragm(3, master, *[100 * floor + k for k in plan])
        ops.mass(master, 0.5, 0.5, 0.0, 0.0, 0.0, 5000.0)
    ops.uniaxialMaterial("Concrete01", 1, -4.0, -0.002, -3.5, -0.006)
    ops.uniaxialMaterial("Steel01", 2, 60.0, 29000.0, 0.01)
    ops.section("Fiber", 1, "-GJ", 1.0e8)
    ops.patch("rect", 1, 4, 4, -9.0, -9.0, 9.0, 9.0)
    ops.layer("straight", 2, 2, 1.0, -7.0, -7.0, -7.0, 7.0)
    ops.layer("straight", 2, 2, 1.0, 7.0, -7.0, 7.0, 7.0)
    ops.beamIntegration("Lobatto", 1, 1, 4)
    ops.geomTransf("PDelta", 1, 0.0, 1.0, 0.0)
    ops.geomTransf("Linear", 2, 0.0, 0.0, 1.0)
    for floor in (1, 2):
        for k in plan:
            tag = 10 * floor + k
            ops.element("forceBeamColumn", tag, 100 * (floor - 1) + k, 100 * floor + k, 1, 1)
            m.elements[tag] = ("ForceBeamColumn3d", (100 * (floor - 1) + k, 100 * floor + k))
        for b, (i, j) in enumerate([(1, 2), (3, 4), (1, 3), (2, 4)], 1):
            tag = 100 + 10 * floor + b
            ops.element(
                "elasticBeamColumn",
                tag,
                100 * floor + i,
                100 * floor + j,
                300.0,
                4000.0,
                1600.0,
                2.0e4,
                1.0e4,
                1.0e4,
                2,
            )
            m.elements[tag] = ("ElasticBeam3d", (100 * floor + i, 100 * floor + j))
    ops.timeSeries("Constant", 1)
    ops.pattern("Plain", 1, 1)
    for floor in (1, 2):
        for k in plan:
            ops.load(100 * floor + k, 0.0, 0.0, -20.0, 0.0, 0.0, 0.0)

    def analysis(kind, integrator):
        ops.constraints("Transformation")
        ops.numberer("RCM")
        ops.system("UmfPack")
        ops.test("NormDispIncr", 1e-8, 20)
        ops.algorithm("Newton")
        ops.integrator(*integrator)
        ops.analysis(kind)

    analysis("Static", ("LoadControl", 1.0))
    assert ops.analyze(1) == 0
    ops.loadConst("-time", 0.0)
    ops.wipeAnalysis()
    dt = 0.01
    ops.timeSeries(
        "Path",
        2,
        "-dt",
        dt,
        "-values",
        *[200.0 * math.sin(4 * math.pi * k * dt) for k in range(30)],
    )
    ops.pattern("UniformExcitation", 2, 1, "-accel", 2)
    analysis("Transient", ("Newmark", 0.5, 0.25))
    assert ops.analyze(20, dt) == 0
    m.facts["eigenvalues"] = ops.eigen(2)
    m.facts["floors"] = {
        f: {"FirstNodeTag": 100 * f + 1, "FloorYcoord": f * height} for f in (0, 1, 2)
    }
    return m


class Shows:
    """How often pyplot.show was called."""

    count = 0


@pytest.fixture
def shows(monkeypatch):
    """Replaces matplotlib.pyplot.show with a counter; `shows.count` is the number of calls."""
    import matplotlib.pyplot as plt

    counter = Shows()

    def show(*args, **kwargs):
        counter.count += 1

    monkeypatch.setattr(plt, "show", show)
    return counter


# Each model fixture's builder, by the fixture's name, for code that runs outside pytest (children).
BUILDERS = {}


def _model_fixture(name, builder, **kw):
    BUILDERS[name] = functools.partial(builder, **kw)

    @pytest.fixture(name=name)
    def fixture(clean_drawing_env):
        return builder(**kw)

    fixture.__doc__ = builder.__doc__
    return fixture


portal_2d = _model_fixture("portal_2d", build_portal_2d)
portal_2d_with_spring = _model_fixture("portal_2d_with_spring", build_portal_2d_with_spring)
portal_2d_with_quad = _model_fixture("portal_2d_with_quad", build_portal_2d_with_quad)
frame_3d = _model_fixture("frame_3d", build_frame_3d)
frame_3d_with_shell = _model_fixture("frame_3d_with_shell", build_frame_3d, shell=True)
truss_1d = _model_fixture("truss_1d", build_truss_1d)
cantilever_2d = _model_fixture("cantilever_2d", build_cantilever_2d)
cantilever_2d_with_hinge = _model_fixture(
    "cantilever_2d_with_hinge", build_cantilever_2d, hinge=True
)
three_floors_with_drifts = _model_fixture(
    "three_floors_with_drifts", build_three_floors_with_drifts
)
rc_frame_3d = _model_fixture("rc_frame_3d", build_rc_frame_3d)


FAKE_SOURCE = textwrap.dedent(
    '''
    """Recording fake of the OpenSees interface, for tests: answers from tables, logs every call."""

    LOG = []          # (command, *args) per call, in order
    NODES = {}        # tag -> coordinates
    DISPS = {}        # tag -> displacements (missing: zeros, one per coordinate)
    EIGEN = {}        # (tag, mode) -> eigenvector components
    ELEMENTS = {}     # tag -> (eleType answer, node tags)
    RESPONSES = {}    # (tag, *args) -> eleResponse answer (missing: [])
    LOCATIONS = {}    # (tag, secNum) -> sectionLocation answer
    WEIGHTS = {}      # (tag, secNum) -> sectionWeight answer
    ANSWERS = {}      # any other command -> its answer, or a function called with the arguments


    class OpenSeesError(Exception):
        pass


    def _log(command, *args):
        LOG.append((command, *args))


    def _known(table, key):
        if key not in table:
            raise OpenSeesError("See stderr output")
        return table[key]


    def getNodeTags():
        _log("getNodeTags")
        return list(NODES)


    def getEleTags():
        _log("getEleTags")
        return list(ELEMENTS)


    def nodeCoord(tag, *dof):
        _log("nodeCoord", tag, *dof)
        return list(_known(NODES, tag))


    def nodeDisp(tag, *dof):
        _log("nodeDisp", tag, *dof)
        return list(DISPS.get(tag, [0.0] * len(_known(NODES, tag))))


    def nodeEigenvector(tag, mode, *dof):
        _log("nodeEigenvector", tag, mode, *dof)
        return list(_known(EIGEN, (tag, mode)))


    def eleNodes(tag):
        _log("eleNodes", tag)
        return list(_known(ELEMENTS, tag)[1])


    def eleType(tag):
        _log("eleType", tag)
        return _known(ELEMENTS, tag)[0]


    def eleResponse(tag, *args):
        _log("eleResponse", tag, *args)
        return RESPONSES.get((tag, *args), [])


    def sectionLocation(tag, secNum):
        _log("sectionLocation", tag, secNum)
        return LOCATIONS.get((tag, secNum))


    def sectionWeight(tag, secNum):
        _log("sectionWeight", tag, secNum)
        return WEIGHTS.get((tag, secNum))


    def printModel(*args):
        # printModel("-file", path, "-node", "-flag", flag, *tags): a block per node, with an
        # "Eigenvectors:" line when the node has any, appended to the file like OpenSees does.
        _log("printModel", *args)
        path, tags = args[1], args[5:]
        with open(path, "a") as out:
            for tag in tags:
                coordinates = " ".join(map(str, NODES.get(tag, [])))
                out.write("\\n Node: %s\\n\\tCoordinates  : %s \\n" % (tag, coordinates))
                if any(key[0] == tag for key in EIGEN):
                    out.write("\\t Eigenvectors: \\n0 0 \\n")


    def __getattr__(command):
        if command not in ANSWERS:
            raise AttributeError("module 'opensees' has no attribute %r" % command)

        def scripted(*args):
            _log(command, *args)
            answer = ANSWERS[command]
            return answer(*args) if callable(answer) else answer

        return scripted
    '''
)


class FakeOpenSees:
    """The fake module `opensees` in a folder of its own: `path` is the text to pass as
    OpenSeesPyPath, `module` the imported fake, whose tables (NODES, ELEMENTS, EIGEN, DISPS,
    RESPONSES, LOCATIONS, WEIGHTS, ANSWERS) a test fills; `calls()` reads its log."""

    def __init__(self, path, module):
        self.path = path
        self.module = module

    def node(self, tag, *coords, disp=None, eigen=None):
        """Adds a node; `eigen` maps mode -> components."""
        self.module.NODES[tag] = list(coords)
        if disp is not None:
            self.module.DISPS[tag] = list(disp)
        for mode, comps in (eigen or {}).items():
            self.module.EIGEN[(tag, mode)] = list(comps)

    def element(self, tag, eleType, *nodes):
        self.module.ELEMENTS[tag] = (eleType, list(nodes))

    def calls(self, command=None):
        """The logged calls, or only those of one command."""
        return [c for c in self.module.LOG if command is None or c[0] == command]


@pytest.fixture
def fake_opensees(tmp_path):
    """A recording fake OpenSees module `opensees`, written to tmp_path/"fake_opensees" and
    already imported as sys.modules["opensees"], so a view given OpenSeesPyPath=fake_opensees.path
    queries it. Not on sys.path at the start (the view appends it); afterwards
    sys.modules["opensees"] is dropped and the path removed from sys.path however often it was
    added."""
    folder = tmp_path / "fake_opensees"
    folder.mkdir()
    (folder / "opensees.py").write_text(FAKE_SOURCE)
    sys.modules.pop("opensees", None)
    spec = importlib.util.spec_from_file_location("opensees", folder / "opensees.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    sys.modules["opensees"] = module
    yield FakeOpenSees(str(folder), module)
    sys.modules.pop("opensees", None)
    while str(folder) in sys.path:
        sys.path.remove(str(folder))
