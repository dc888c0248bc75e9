"""Recording stand-ins for OpenSees, for the command order of the analysis runners and to drive
their fall-back ladders deterministically. Numbers come from the real OpenSees elsewhere."""

import sys
import types

import pytest

# Written to a temporary folder as `opensees.py`. Every command is logged as (name, args); the few
# that answer something answer from the state below, which a test scripts before the call.
FAKE_SOURCE = """
log = []
codes = []            # analyze answers, popped in order: one per step
node_tags = [1, 2]
patterns = [1]          # getPatterns answers: the model's load patterns
ndf = 3
reaction = {}         # (node, dof) -> value nodeReaction answers once reactions() has been issued
fixed = {1: [1, 2, 3]}  # node -> its fixed degrees of freedom (getFixedNodes, getFixedDOFs)
eigenvalues = []
k = 1.0               # stiffness of the transient stand-in: eleResponse(1, "force") = [-k*t, k*t]
t = 0.0
# True: node 2 sits at the time reached (nodeDisp(2) = [t], nodeDisp(2, 1) = t)
transient = False
disp = {}
_control = None       # (node, dof, increment) of the DisplacementControl in force
_fresh_reactions = False


def _log(name, args):
    log.append((name, args))


def _pop(default):
    return codes.pop(0) if codes else default


def integrator(*args):
    global _control
    _log("integrator", args)
    if args and args[0] == "DisplacementControl":
        _control = args[1:4]


def analyze(*args):
    global t, _fresh_reactions
    _log("analyze", args)
    _fresh_reactions = False
    if len(args) == 1:
        for _ in range(args[0]):  # the first step that fails ends the call, as in a transient one
            code = _pop(0)
            if code != 0:
                return code
            if _control is not None:
                node, dof, incr = _control
                disp[(node, dof)] = disp.get((node, dof), 0.0) + incr
        return 0
    n, dt = args
    for _ in range(n):  # the first step that fails ends the call, its time not reached
        code = _pop(0)
        if code != 0:
            return code
        t += dt
    return 0


def reactions(*args):
    global _fresh_reactions
    _log("reactions", args)
    _fresh_reactions = True


def nodeReaction(*args):
    _log("nodeReaction", args)
    return reaction.get(tuple(args), 0.0) if _fresh_reactions else 0.0


def nodeDisp(*args):
    _log("nodeDisp", args)
    if transient:
        return [t] if len(args) == 1 else t
    if len(args) == 1:
        return [disp.get((args[0], d), 0.0) for d in range(1, ndf + 1)]
    return disp.get(tuple(args), 0.0)


def getFixedNodes(*args):
    _log("getFixedNodes", args)
    return list(fixed)


def getFixedDOFs(*args):
    _log("getFixedDOFs", args)
    return list(fixed.get(args[0], []))


def nodeMass(*args):
    _log("nodeMass", args)
    return [1.0] * ndf


def getNodeTags(*args):
    _log("getNodeTags", args)
    return list(node_tags)


def getPatterns(*args):
    # the model's load pattern, which a push follows; asked before anything changes, and kept
    # out of the log of commands and checks
    return list(patterns)


def getTime(*args):
    _log("getTime", args)
    return t


def eleResponse(*args):
    _log("eleResponse", args)
    return [-k * t, k * t]


def eigen(*args):
    _log("eigen", args)
    return list(eigenvalues)


def __getattr__(name):
    if name.startswith("__"):
        raise AttributeError(name)

    def command(*args):
        _log(name, args)

    return command
"""

# The same file forwarding every command to the installed OpenSees after logging it.
PROXY_SOURCE = """
import openseespy.opensees as _real

log = []


def __getattr__(name):
    if name.startswith("__"):
        raise AttributeError(name)
    real = getattr(_real, name)
    if isinstance(real, type):  # OpenSeesError, as it is
        return real

    def command(*args):
        log.append((name, args))
        return real(*args)

    return command
"""


# The proxy, also reading the load factor of pattern 1 after every analyze call.
LOAD_FACTOR_SOURCE = (
    PROXY_SOURCE
    + """
factors = []


def analyze(*args):
    log.append(("analyze", args))
    code = _real.analyze(*args)
    factors.append(_real.getLoadFactor(1))
    return code
"""
)


def _install(tmp_path, monkeypatch, source):
    folder = tmp_path / "fake_opensees"
    folder.mkdir()
    (folder / "opensees.py").write_text(source)
    monkeypatch.setattr(sys, "path", list(sys.path))
    monkeypatch.delitem(sys.modules, "opensees", raising=False)
    sys.path.append(str(folder))
    import opensees

    monkeypatch.setitem(sys.modules, "opensees", opensees)
    opensees.path = str(folder)
    return opensees


@pytest.fixture
def runner_fake(tmp_path, monkeypatch):
    """A recording fake of the runners' commands, reached as `OpenSeesPyPath=runner_fake.path`."""
    return _install(tmp_path, monkeypatch, FAKE_SOURCE)


@pytest.fixture
def proxy_ops(tmp_path, monkeypatch, ops):
    """A logging proxy over the real OpenSees, reached as `OpenSeesPyPath=proxy_ops.path`."""
    return _install(tmp_path, monkeypatch, PROXY_SOURCE)


@pytest.fixture
def load_factor_proxy(tmp_path, monkeypatch, ops):
    """The logging proxy that also keeps, in `factors`, the load factor of pattern 1 after each
    step."""
    return _install(tmp_path, monkeypatch, LOAD_FACTOR_SOURCE)


@pytest.fixture
def installed_proxy(tmp_path, monkeypatch, ops):
    """The logging proxy standing in for the installed `openseespy.opensees`, for runners without a
    path."""
    proxy = _install(tmp_path, monkeypatch, PROXY_SOURCE)
    monkeypatch.setitem(sys.modules, "openseespy.opensees", proxy)
    return proxy


@pytest.fixture
def opensees_from_source(tmp_path, monkeypatch):
    """An `opensees` module written from the given source, reached as
    `OpenSeesPyPath=module.path`."""
    return lambda source: _install(tmp_path, monkeypatch, source)


@pytest.fixture
def transient_fake(tmp_path, monkeypatch):
    """The fake standing in for the installed `openseespy.opensees`, for runners that have no
    path."""
    fake = _install(tmp_path, monkeypatch, FAKE_SOURCE)
    fake.transient = True
    package = types.ModuleType("openseespy")
    package.opensees = fake
    monkeypatch.setitem(sys.modules, "openseespy", package)
    monkeypatch.setitem(sys.modules, "openseespy.opensees", fake)
    return fake


# The column of the runner tests: E, A, I, L and its lateral tip stiffness 3EI/L³.
COLUMN = dict(E=1000.0, A=10.0, I=2.0, L=10.0)


def build_loaded_column(ops, lateral=1.0):
    """2-D vertical column, base node 1 fixed, top node 2, a lateral load at node 2 (pattern 1)."""
    E, A, I, L = (COLUMN[k] for k in ("E", "A", "I", "L"))
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.node(1, 0.0, 0.0)
    ops.node(2, 0.0, L)
    ops.fix(1, 1, 1, 1)
    ops.geomTransf("Linear", 1)
    ops.element("elasticBeamColumn", 1, 1, 2, A, E, I, 1)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(2, lateral, 0.0, 0.0)


def commands(fake, *names):
    """The log, limited to the given command names when any are given."""
    return [entry for entry in fake.log if not names or entry[0] in names]
