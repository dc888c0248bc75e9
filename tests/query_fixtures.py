"""Fixtures of the model-query tests: a recording fake OpenSees interface (reached through
OpenSeesPyPath or standing in for the installed `openseespy.opensees`), and small real models with
closed-form answers."""

import sys
import types

import pytest

from shared_fixtures import linear_static_step

# The fake interface file: every command is logged and answered by the test's current fake.
FAKE_SOURCE = """\
import query_fixtures as _fixtures


def __getattr__(name):
    if name.startswith("__"):
        raise AttributeError(name)
    return lambda *args: _fixtures.FAKE.respond(name, args)
"""

FAKE = None  # the fake the interface file answers for


class FakeOpenSees:
    """Logs (command, args) and answers from `answers` (a value, or a function of the arguments);
    a command the table leaves out answers None."""

    def __init__(self, folder):
        self.path = str(folder)
        self.log = []
        self.answers = {}

    def respond(self, name, args):
        self.log.append((name, args))
        answer = self.answers.get(name)
        return answer(*args) if callable(answer) else answer

    def names(self):
        return [name for name, _ in self.log]

    def module(self):
        """The fake as a module object, for sys.modules."""
        m = types.ModuleType("opensees")

        def command(name):
            if name.startswith("__"):
                raise AttributeError(name)
            return lambda *args: self.respond(name, args)

        m.__getattr__ = command
        return m


@pytest.fixture
def fake_ops(tmp_path, monkeypatch):
    """A recording fake `opensees` module in a folder of its own: pass `fake_ops.path` as
    OpenSeesPyPath, fill `fake_ops.answers`, read `fake_ops.log`."""
    folder = tmp_path / "fake_ops"
    folder.mkdir()
    (folder / "opensees.py").write_text(FAKE_SOURCE)
    # `import opensees` is cached: start from a fresh import, and leave none behind.
    monkeypatch.setitem(sys.modules, "opensees", None)
    del sys.modules["opensees"]
    monkeypatch.setattr(sys, "path", list(sys.path))
    fake = FakeOpenSees(folder)
    monkeypatch.setattr(sys.modules[__name__], "FAKE", fake)
    return fake


@pytest.fixture
def fake_installed(tmp_path, monkeypatch):
    """A recording fake standing in for the installed `openseespy.opensees`."""
    fake = FakeOpenSees(tmp_path)
    monkeypatch.setitem(sys.modules, "openseespy.opensees", fake.module())
    return fake


# ---- real models ------------------------------------------------------------------------------

CANTILEVER_BEAM = dict(L=100.0, E=29000.0, A=10.0, Iz=500.0, P=-10.0)


def build_cantilever_beam(ops, element="elasticBeamColumn", mass=None):
    """2-D cantilever along X, fixed at node 1, free at node 2; `element` "forceBeamColumn" gives an
    Elastic section with 5 Lobatto points."""
    c = CANTILEVER_BEAM
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.node(1, 0.0, 0.0)
    ops.node(2, c["L"], 0.0)
    ops.fix(1, 1, 1, 1)
    ops.geomTransf("Linear", 1)
    if element == "forceBeamColumn":
        ops.section("Elastic", 1, c["E"], c["A"], c["Iz"])
        ops.beamIntegration("Lobatto", 1, 1, 5)
        ops.element("forceBeamColumn", 1, 1, 2, 1, 1)
    else:
        ops.element("elasticBeamColumn", 1, 1, 2, c["A"], c["E"], c["Iz"], 1)
    if mass is not None:
        ops.mass(2, mass, mass, 0.0)


def load_cantilever_beam(ops):
    """Applies the tip load P in Y in one linear static step."""
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(2, 0.0, CANTILEVER_BEAM["P"], 0.0)
    linear_static_step(ops)


@pytest.fixture
def cantilever_beam(ops):
    """The elastic cantilever beam, loaded and analysed; yields its constants."""
    build_cantilever_beam(ops)
    load_cantilever_beam(ops)
    return CANTILEVER_BEAM


@pytest.fixture
def bare_portal_2d(ops):
    """A 2-D portal, nothing fixed, nothing loaded: columns 1 (1-2) and 2 (4-3) up Y, beam 3 (2-3)
    along X."""
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    for tag, x, y in [(1, 0.0, 0.0), (2, 0.0, 120.0), (3, 240.0, 120.0), (4, 240.0, 0.0)]:
        ops.node(tag, x, y)
    ops.geomTransf("Linear", 1)
    for tag, i, j in [(1, 1, 2), (2, 4, 3), (3, 2, 3)]:
        ops.element("elasticBeamColumn", tag, i, j, 10.0, 29000.0, 500.0, 1)
    return ops


def build_spring_chain(ops, n=4):
    """1-D chain of n unit masses on unit springs, fixed at node 0 (all nodes at x = 0, so the
    zeroLength springs have no length)."""
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.node(0, 0.0)
    ops.fix(0, 1)
    ops.uniaxialMaterial("Elastic", 1, 1.0)
    for i in range(1, n + 1):
        ops.node(i, 0.0)
        ops.mass(i, 1.0)
        ops.element("zeroLength", i, i - 1, i, "-mat", 1, "-dir", 1)
