"""Fixtures of the moment-curvature and material tests: a recording fake OpenSees reached through
OpenSeesPyPath, to read command streams and drive the fall-back ladders deterministically, and the
I-shaped test section on the real OpenSees."""

import sys

import pytest

from section_fixtures import new_model
from shared_fixtures import linear_static_step

# The W section of the tests: buildWsectionFiber(1, 3, 10, 5, 1, 0.5) with its default subdivisions,
# Elastic material 3. Its fibers' second moments (cell centres, so a little below the plate values):
E = 29000.0
# about z (y²): flanges 2 x 101.6650390625, web 4 cells of 2 x 0.5 at y = ±1, ±3
I_FIB = 223.330078125
IY_FIB = 20.5908203125  # about y (z²): flanges 2 x 10.25390625, web 0.0830078125
Z_FIB = 53.0  # plastic modulus of the same cells: flanges 2 x 5 x 4.5, web 2 x (1 x 3 + 1 x 1)

FAKE_SOURCE = """\
import mc_fixtures as _fixtures


def __getattr__(name):
    if name.startswith("__"):
        raise AttributeError(name)
    return lambda *args: _fixtures.FAKE.respond(name, args)
"""

FAKE = None  # the fake that the interface file answers for


class RigFake:
    """Logs every command as (name, args). Answers: `analyze` pops `codes` (0 when none are left)
    and, when it returns 0 under displacement control, moves the controlled degree of freedom by the
    increment; `nodeDisp(n, d)` that displacement; `eleForce(e, d)` −k × the displacement of degree
    of freedom d of the controlled node; `eleResponse` pops `responses`, else [k·x, x] with x the
    controlled displacement; `getStress` k × the last `setStrain`; `getTime` `time`; the tag and
    dimension queries their lists; every other command None."""

    def __init__(self, folder):
        self.path = str(folder)
        self.log = []
        self.codes = []
        self.responses = []
        self.node_tags, self.ele_tags = [], []
        self.ndm, self.ndf = [2], [3]
        self.k = 100.0
        self.time = 0.0
        self.disp = {}
        self._control = None
        self._strain = 0.0

    def respond(self, name, args):
        self.log.append((name, args))
        if name == "integrator" and args[0] == "DisplacementControl":
            self._control = args[1:4]
        elif name == "analyze":
            code = self.codes.pop(0) if self.codes else 0
            if code == 0 and self._control is not None:
                node, dof, incr = self._control
                self.disp[(node, dof)] = self.disp.get((node, dof), 0.0) + incr
            return code
        elif name == "nodeDisp":
            return self.disp.get(args, 0.0)
        elif name == "eleForce":
            node = self._control[0] if self._control else None
            return -self.k * self.disp.get((node, args[1]), 0.0)
        elif name == "eleResponse":
            if self.responses:
                return self.responses.pop(0)
            x = self.disp.get(tuple(self._control[:2]), 0.0) if self._control else 0.0
            return [self.k * x, x]
        elif name == "setStrain":
            self._strain = args[0]
        elif name == "getStress":
            return self.k * self._strain
        elif name == "getTime":
            return self.time
        elif name in ("getNodeTags", "getEleTags", "getNDM", "getNDF"):
            return list(
                {
                    "getNodeTags": self.node_tags,
                    "getEleTags": self.ele_tags,
                    "getNDM": self.ndm,
                    "getNDF": self.ndf,
                }[name]
            )
        return None

    def names(self):
        return [name for name, _ in self.log]

    def calls(self, *names):
        return [(n, a) for n, a in self.log if n in names]

    def after(self, name, args):
        """The log after the first (name, args)."""
        return self.log[self.log.index((name, args)) + 1 :]


def typed(entries):
    """(name, args) entries with every argument paired with its type's name, so 1 and 1.0 differ."""
    return [(name, tuple((type(a).__name__, a) for a in args)) for name, args in entries]


@pytest.fixture
def rig_fake(tmp_path, monkeypatch):
    """A RigFake reached as OpenSeesPyPath=rig_fake.path; sys.path and sys.modules are restored
    after the test, and the folder is not on sys.path until a call puts it there."""
    global FAKE
    folder = tmp_path / "fake_opensees"
    folder.mkdir()
    (folder / "opensees.py").write_text(FAKE_SOURCE)
    monkeypatch.setattr(sys, "path", list(sys.path))
    monkeypatch.delitem(sys.modules, "opensees", raising=False)
    FAKE = RigFake(folder)
    yield FAKE
    sys.modules.pop("opensees", None)
    FAKE = None


@pytest.fixture
def w_section(ops, rv):
    """w_section(material=("Elastic", 3, E), ndm=2, GJ=1e9): a fresh model holding the W section 1
    of material 3; returns the section's command map."""

    def make(material=("Elastic", 3, E), ndm=2, GJ=1e9):
        new_model(ops, ndm, [material])
        return rv.buildWsectionFiber(1, 3, 10, 5, 1, 0.5, GJ=GJ)

    return make


def build_caller_cantilever(ops):
    """The caller's own model: a 2-D cantilever of three elastic beams (nodes 1–4 along x, node 1
    fixed), the elastic section 10 and the fiber section 11 (material 1) for a rig; returns (L,
    EI)."""
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    for n in range(1, 5):
        ops.node(n, 100.0 * (n - 1), 0.0)
    ops.fix(1, 1, 1, 1)
    ops.geomTransf("Linear", 1)
    for e in range(1, 4):
        ops.element("elasticBeamColumn", e, e, e + 1, 10.0, E, 500.0, 1)
    ops.section("Elastic", 10, E, 10.0, 100.0)
    ops.uniaxialMaterial("Elastic", 1, E)
    ops.section("Fiber", 11, "-GJ", 1.0e6)
    ops.patch("rect", 1, 4, 1, -2.0, -1.0, 2.0, 1.0)
    return 300.0, E * 500.0


@pytest.fixture
def caller_cantilever(ops):
    """build_caller_cantilever on the real OpenSees."""
    return build_caller_cantilever(ops)


def tip_deflection(ops, P):
    """The tip deflection of caller_cantilever under a tip load P, in one linear static step."""
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(4, 0.0, P, 0.0)
    linear_static_step(ops)
    return ops.nodeDisp(4, 2)
