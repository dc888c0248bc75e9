import contextlib
import os
import signal
import subprocess
import sys
import textwrap

os.environ.setdefault("MPLBACKEND", "Agg")

import matplotlib

matplotlib.use("Agg")

import pytest

import RirevaziroVa

# Recording stand-ins for OpenSees used by the analysis-runner tests.
from analysis_fixtures import (  # noqa: E402,F401
    installed_proxy,
    load_factor_proxy,
    opensees_from_source,
    proxy_ops,
    runner_fake,
    transient_fake,
)
from element_response_models import force_cantilever, frame_3d_force_based  # noqa: E402,F401

# Live OpenSees models and the fake OpenSees, shared by the drawing tests.
from live_models import (  # noqa: E402,F401
    cantilever_2d,
    cantilever_2d_with_hinge,
    fake_opensees,
    frame_3d,
    frame_3d_with_shell,
    portal_2d,
    portal_2d_with_quad,
    portal_2d_with_spring,
    rc_frame_3d,
    shows,
    three_floors_with_drifts,
    truss_1d,
)
from query_fixtures import bare_portal_2d, cantilever_beam, fake_installed, fake_ops  # noqa: F401

# this folder, put on the path of hostile-call children
TESTS = os.path.dirname(os.path.abspath(__file__))


@pytest.fixture
def rv():
    return RirevaziroVa


@pytest.fixture
def clean_drawing_env(monkeypatch, tmp_path):
    """A clean drawing environment: the Agg backend, no open figure, matplotlib's default rc
    settings, the test's temporary directory as working directory; afterwards every figure is
    closed, the rc settings restored and the OpenSees domain wiped."""
    import matplotlib.pyplot as plt

    # taken now: a test may hide the installed interface until after this ends
    import openseespy.opensees as ops

    monkeypatch.setenv("MPLBACKEND", "Agg")
    plt.close("all")
    matplotlib.rcdefaults()
    monkeypatch.chdir(tmp_path)
    yield
    plt.close("all")
    matplotlib.rcdefaults()
    ops.wipe()


@pytest.fixture
def randint_is(monkeypatch):
    """Pins random.randint to one number, as figure names draw it."""
    import random

    def fix(n):
        monkeypatch.setattr(random, "randint", lambda a, b: n)

    return fix


@pytest.fixture
def ops():
    """The real OpenSees, wiped before and after the test."""
    import openseespy.opensees as ops

    ops.wipe()
    yield ops
    ops.wipe()


@pytest.fixture
def units(rv, capsys):
    """Unit names set to the defaults (inch, kip, sec), restored after the test."""
    rv.setMyUnits()
    capsys.readouterr()
    yield rv
    rv.setMyUnits()
    capsys.readouterr()


@pytest.fixture
def run_python():
    """Runs Python code in a fresh interpreter (for what could end the process, or needs a process
    of its own) and returns the finished process: returncode, stdout, stderr as text.
    run(code, *flags, args=(), env=None, timeout=120); the code is dedented first. The interpreter
    starts a process group of its own, which a timeout (or an interrupted test) ends whole: a
    process it forked would outlive it otherwise."""

    def run(code, *flags, args=(), env=None, timeout=120):
        command = [sys.executable, *flags, "-c", textwrap.dedent(code), *map(str, args)]
        with subprocess.Popen(
            command,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            text=True,
            env=env,
            start_new_session=True,
        ) as child:
            try:
                out, err = child.communicate(timeout=timeout)
            except BaseException:
                # The group's number (the child's) stays taken while one of its processes lives, the
                # child until it is waited for: it names no other group.
                with contextlib.suppress(ProcessLookupError):
                    os.killpg(child.pid, signal.SIGKILL)
                child.communicate()
                raise
        return subprocess.CompletedProcess(command, child.returncode, out, err)

    return run


@pytest.fixture
def hostile_calls(run_python):
    """Runs a table of hostile calls in one fresh interpreter, where a crash cannot take the test
    run with it. check(prelude, cases): `prelude` is code that sets the scene (imports, the hostile
    values of shared_fixtures.py: this folder is on the child's path), `cases` a list of (expression
    text, name of the exception type it must raise). Returns the cases that did otherwise, as
    (expression, what happened); [] when every case raised its type."""

    def check(prelude, cases):
        code = (
            f"import sys\nsys.path.insert(0, {TESTS!r})\n"
            + textwrap.dedent(prelude)
            + textwrap.dedent("""
            import json as _json
            _wrong = []
            for _expr, _expected in _CASES:
                try:
                    eval(_expr)
                    _wrong.append((_expr, "no exception"))
                except BaseException as _e:
                    if type(_e).__name__ != _expected:
                        _wrong.append((_expr, type(_e).__name__ + ": " + str(_e)[:200]))
            print("HOSTILE", _json.dumps(_wrong))
            """)
        )
        done = run_python("_CASES = " + repr(list(cases)) + "\n" + code)
        assert done.returncode == 0, done.stderr[-3000:]
        line = [ln for ln in done.stdout.splitlines() if ln.startswith("HOSTILE ")]
        assert line, done.stdout[-3000:]
        import json

        return [tuple(item) for item in json.loads(line[-1][len("HOSTILE ") :])]

    return check


# The shared section fixtures, and the moment-curvature and material ones.
from mc_fixtures import caller_cantilever, rig_fake, w_section  # noqa: E402,F401
from section_fixtures import ops_spy, section_model, section_rig  # noqa: E402,F401
