import os
import subprocess
import sys
import textwrap

os.environ.setdefault("MPLBACKEND", "Agg")

import matplotlib

matplotlib.use("Agg")

import pytest

import RirevaziroVa
from query_fixtures import cantilever, fake_installed, fake_ops, portal  # noqa: F401

# Recording stand-ins for OpenSees used by the analysis-runner tests.
from analysis_fixtures import proxy_ops, runner_fake, transient_fake  # noqa: E402,F401

# Live OpenSees models, the fake OpenSees and the drawing environment, shared by the drawing tests.
from live_models import c2, c2h, fk, p1, p2, p2q, p2z, p3, p3s, rand, rc_frame_3d, s3, shows, view_env  # noqa: E402,F401
from element_response_models import force_cantilever, p3f  # noqa: E402,F401


@pytest.fixture
def rv():
    return RirevaziroVa


@pytest.fixture
def close_figures():
    import matplotlib.pyplot as plt

    plt.close("all")
    yield plt
    plt.close("all")


@pytest.fixture
def clean_pyplot(monkeypatch, tmp_path):
    """No open figures, default rc settings, and a temporary working directory."""
    import matplotlib.pyplot as plt

    plt.close("all")
    matplotlib.rcdefaults()
    monkeypatch.chdir(tmp_path)
    yield
    plt.close("all")
    matplotlib.rcdefaults()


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
    run(code, *flags, args=(), env=None, timeout=120); the code is dedented first."""

    def run(code, *flags, args=(), env=None, timeout=120):
        return subprocess.run([sys.executable, *flags, "-c", textwrap.dedent(code), *map(str, args)],
                              capture_output=True, text=True, timeout=timeout, env=env)

    return run


@pytest.fixture
def hostile_calls(run_python):
    """Runs a table of hostile calls in one fresh interpreter, where a crash cannot take the test run
    with it. check(prelude, cases): `prelude` is code that sets the scene (imports, helper classes),
    `cases` a list of (expression text, name of the exception type it must raise). Returns the cases
    that did otherwise, as (expression, what happened); [] when every case raised its type."""

    def check(prelude, cases):
        code = textwrap.dedent(prelude) + textwrap.dedent("""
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
        done = run_python("_CASES = " + repr(list(cases)) + "\n" + code)
        assert done.returncode == 0, done.stderr[-3000:]
        line = [ln for ln in done.stdout.splitlines() if ln.startswith("HOSTILE ")]
        assert line, done.stdout[-3000:]
        import json

        return [tuple(item) for item in json.loads(line[-1][len("HOSTILE "):])]

    return check


from section_fixtures import ops_spy, section_model, section_rig  # noqa: E402,F401  (shared section fixtures)
from mc_fixtures import rig_fake, w_section  # noqa: E402,F401  (moment-curvature and material fixtures)
