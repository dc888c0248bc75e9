import os
import subprocess
import sys
import textwrap

os.environ.setdefault("MPLBACKEND", "Agg")

import matplotlib

matplotlib.use("Agg")

import pytest

import RirevaziroVa

# Live OpenSees models, the fake OpenSees and the drawing environment, shared by the drawing tests.
from live_models import c2, c2h, fk, p1, p2, p2q, p2z, p3, p3s, rand, s3, shows, view_env  # noqa: E402,F401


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
