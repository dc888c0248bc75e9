"""Fiber-section fixtures: a logging stand-in for OpenSees, models for sections, and a rig on the
real OpenSees that reads a section back (its tangent, its fibers, a bending run, an axial step)."""

import sys
import types

import pytest


class OpsSpy(types.ModuleType):
    """Stands in for `openseespy.opensees`: every command is logged as (name, args) in `calls` and
    answered from `answers` (a value, or a callable given the arguments, which may raise), None
    when it has no answer. The queries a section builder reads the model with before its first
    command (its tags, its elements' nodes and the printout that lists its materials: `READS`) are
    answered the same way without a log line, so `calls` is the stream of commands."""

    READS = frozenset({"getNodeTags", "getEleTags", "eleNodes", "printModel"})

    def __init__(self):
        super().__init__("openseespy.opensees")
        self.calls = []
        self.answers = {}

    def __getattr__(self, name):
        if name.startswith("__"):
            raise AttributeError(name)

        def command(*args):
            if name not in self.READS:
                self.calls.append((name, args))
            answer = self.answers.get(name)
            return answer(*args) if callable(answer) else answer

        return command

    def commands(self, *names):
        """The logged calls, only those of the given command names when names are given."""
        return [c for c in self.calls if not names or c[0] in names]


@pytest.fixture
def ops_spy(monkeypatch):
    """An OpsSpy imported wherever `openseespy.opensees` is imported during the test."""
    spy = OpsSpy()
    package = types.ModuleType("openseespy")
    package.__path__ = []
    package.opensees = spy
    monkeypatch.setitem(sys.modules, "openseespy", package)
    monkeypatch.setitem(sys.modules, "openseespy.opensees", spy)
    return spy


def new_model(ops, ndm=2, materials=()):
    """Wipes the domain, opens a basic model (3 dof per node in 2-D, 6 in 3-D) and defines
    uniaxial materials given as (type, tag, *parameters)."""
    ops.wipe()
    ops.model("basic", "-ndm", ndm, "-ndf", 3 if ndm == 2 else 6)
    for material in materials:
        ops.uniaxialMaterial(*material)
    return ops


@pytest.fixture
def section_model(ops):
    """new_model on the real OpenSees (wiped again after the test by `ops`)."""
    return lambda ndm=2, materials=(): new_model(ops, ndm, materials)


class SectionRig:
    """Two nodes at the origin joined by a zeroLengthSection element on section `sec_tag` of the
    live model: node I fixed, node J free in the axial degree of freedom and in the bending one
    (2-D: about z; 3-D: about `axis`, "x" being torsion). Tags are taken above those in use."""

    DOF3 = {"x": 4, "y": 5, "z": 6}  # bending degree of freedom of node J in 3-D
    TANGENT3 = {"z": 1, "y": 2, "x": 3}  # its row in the 3-D section tangent (P, Mz, My, T)

    def __init__(self, ops, sec_tag, ndm=2, axis="z"):
        self.ops, self.ndm, self.axis = ops, ndm, axis
        self.i = max(ops.getNodeTags() or [0]) + 1
        self.j = self.i + 1
        zeros = [0.0] * ndm
        ops.node(self.i, *zeros)
        ops.node(self.j, *zeros)
        if ndm == 2:
            self.dof, self.row, size = 3, 1, 3
        else:
            self.dof, self.row, size = self.DOF3[axis], self.TANGENT3[axis], 6
        ops.fix(self.i, *[1] * size)
        ops.fix(self.j, *[0 if d in (1, self.dof) else 1 for d in range(1, size + 1)])
        self.ele = max(ops.getEleTags() or [0]) + 1
        ops.element("zeroLengthSection", self.ele, self.i, self.j, sec_tag)

    def tangent(self):
        """The section tangent about its centroid, as a square matrix (list of rows)."""
        flat = self.ops.eleResponse(self.ele, "section", "stiffness")
        n = int(round(len(flat) ** 0.5))
        return [flat[r * n : (r + 1) * n] for r in range(n)]

    def slope(self):
        """Moment over curvature under no axial force: the bending (or torsion) stiffness with the
        axial coupling condensed out, as a moment-curvature run sees it."""
        k, b = self.tangent(), self.row
        return k[b][b] - k[0][b] * k[b][0] / k[0][0]

    def fibers(self):
        """(y, z, area, stress, strain) of every fiber; z is 0 in 2-D."""
        flat = self.ops.eleResponse(self.ele, "section", "fiberData")
        return [tuple(flat[k : k + 5]) for k in range(0, len(flat), 5)]

    def _analysis(self, integrator):
        ops = self.ops
        ops.wipeAnalysis()
        ops.constraints("Plain")
        ops.numberer("Plain")
        ops.system("BandGeneral")
        ops.test("NormDispIncr", 1e-12, 50)
        ops.algorithm("Newton")
        ops.integrator(*integrator)
        ops.analysis("Static")

    def axial(self, P):
        """One load step of axial force P on node J; returns the analysis code."""
        ops = self.ops
        ops.timeSeries("Constant", 9101)
        ops.pattern("Plain", 9101, 9101)
        ops.load(self.j, P, *[0.0] * (2 if self.ndm == 2 else 5))
        self._analysis(("LoadControl", 1.0))
        return ops.analyze(1)

    def fiber_strain(self, y, z, mat):
        return self.ops.eleResponse(self.ele, "section", "fiber", y, z, mat, "stressStrain")[1]

    def bend(self, kappa, steps):
        """Drives the curvature from 0 to kappa in equal steps by displacement control; returns
        the (curvature, moment) pairs after each converged step and the last analysis code."""
        ops = self.ops
        ops.timeSeries("Linear", 9102)
        ops.pattern("Plain", 9102, 9102)
        unit = [0.0] * (3 if self.ndm == 2 else 6)
        unit[self.dof - 1] = 1.0
        ops.load(self.j, *unit)
        self._analysis(("DisplacementControl", self.j, self.dof, kappa / steps))
        states, ok = [], 0
        for _ in range(steps):
            ok = ops.analyze(1)
            if ok != 0:
                break
            states.append((ops.nodeDisp(self.j, self.dof), -ops.eleForce(self.ele, self.dof)))
        return states, ok


@pytest.fixture
def section_rig(ops):
    """SectionRig(sec_tag, ndm=2, axis="z") on the real OpenSees."""
    return lambda sec_tag, ndm=2, axis="z": SectionRig(ops, sec_tag, ndm, axis)


def shoelace(corners):
    """Signed area of a polygon given as [(y, z), ...], y taken first: positive
    counter-clockwise."""
    n = len(corners)
    return 0.5 * sum(
        (corners[(i + 1) % n][1] - corners[i][1]) * (corners[(i + 1) % n][0] + corners[i][0])
        for i in range(n)
    )


def quad_corners(args):
    """The four (y, z) corners of quadrilateral patch arguments (type, mat, nIJ, nJK, yI, zI,
    ...)."""
    return [(args[4 + 2 * k], args[5 + 2 * k]) for k in range(4)]
