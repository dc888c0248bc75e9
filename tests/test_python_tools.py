"""What Python's own tools expect of the module's functions: help, pydoc and inspect see routines
with their signatures, pickle ships them by reference (so process pools can call them), and a pip
install of the source tree builds outside it. Editors and type checkers read their stub:
tests/test_type_stub.py."""

import concurrent.futures
import copy
import inspect
import multiprocessing
import os
import pathlib
import pickle
import pydoc
import subprocess
import sys

import pytest

from function_table import TABLE

ROOT = pathlib.Path(__file__).resolve().parent.parent
NAMES = [row[0] for row in TABLE]
DOCUMENTED = ["BuildRCrectSection", "ReadSMDFileToList", "runOpenSees_SDOF_Transient"]


# ---- help, pydoc, inspect, IPython ---------------------------------------------------------------


def signature_and_body(lines):
    """The signature at the top of a help page, its lines joined as the running pydoc wraps a long
    one (3.13 puts each parameter on a line of its own, 3.10 to 3.12 none), and the rest."""
    if not lines[0].endswith("("):
        return lines[0], "\n".join(lines[1:])
    end = lines.index(")", 1)
    parameters = [line.strip().rstrip(",") for line in lines[1:end]]
    return lines[0] + ", ".join(parameters) + ")", "\n".join(lines[end + 1 :])


@pytest.mark.parametrize("name", NAMES)
def test_help_shows_the_signature_at_the_top(rv, name):
    f = getattr(rv, name)
    assert inspect.isroutine(f) and not inspect.isdatadescriptor(f)
    page = pydoc.render_doc(f, renderer=pydoc.plaintext).splitlines()
    assert page[:2] == ["Python Library Documentation: function in module RirevaziroVa", ""]
    signature, body = signature_and_body(page[2:])
    assert signature == f"{name}{inspect.signature(f)}"
    assert (f.__doc__ in " ".join(body.split())) if name in DOCUMENTED else body.strip() == ""


def test_help_of_the_module_lists_every_function(rv):
    page = pydoc.render_doc(rv, renderer=pydoc.plaintext)
    functions = page.split("\nFUNCTIONS\n", 1)[1]
    listed = [
        line.strip().split("(", 1)[0]
        for line in functions.splitlines()
        if line.startswith("    ") and not line.startswith("        ") and "(" in line
    ]
    assert listed == sorted(NAMES)


def test_a_function_kept_on_a_class_is_not_bound(rv):
    # As builtins: reached through the class or an instance, the function itself comes back.
    class Holder:
        rounding = rv.round_to_N

    assert Holder.rounding is rv.round_to_N and Holder().rounding is rv.round_to_N
    assert Holder().rounding(12345.6, 2) == 12000.0
    assert rv.round_to_N.__call__ is rv.round_to_N


@pytest.mark.parametrize("name", ["GetPeriods", "DrawModel", "ops_recorder", "BuildRCrectSection"])
def test_ipython_shows_one_signature(rv, name):
    from IPython.core.oinspect import Inspector

    f = getattr(rv, name)
    try:
        inspector = Inspector(theme_name="nocolor")  # IPython 9
    except TypeError:
        inspector = Inspector()  # IPython 8: no colours unless asked
    info = inspector.info(f, name)
    # IPython lays a long signature out one parameter a line, with a trailing comma.
    assert "".join(info["definition"].split()).replace(",)", ")") == "".join(
        f"{name}{inspect.signature(f)}".split()
    )
    assert info.get("call_def") is None  # no second "Call signature: (*args, **kwargs)"


# ---- pickle and process pools --------------------------------------------------------------------


@pytest.mark.parametrize("protocol", [0, 2, pickle.HIGHEST_PROTOCOL])
def test_every_function_pickles_by_reference(rv, protocol):
    for name in NAMES:
        f = getattr(rv, name)
        data = pickle.dumps(f, protocol)
        assert b"RirevaziroVa" in data and name.encode() in data and len(data) < 100, name
        assert pickle.loads(data) is f, name
        assert copy.copy(f) is f and copy.deepcopy(f) is f, name


def test_a_replaced_function_does_not_pickle_as_the_original(rv, monkeypatch):
    original = rv.round_to_N
    monkeypatch.setattr(rv, "round_to_N", lambda a, b: a)
    with pytest.raises(pickle.PicklingError, match="round_to_N"):
        pickle.dumps(original)


def portal(lateral_load):
    """A portal frame in kN and m with a lateral load at the top left: one model of a study."""
    return {
        "StoryHeights": [4.0],
        "BayWidths": [6.0],
        "SectionLibrary": {"HEB300": {"A": 0.0149, "E": 2.1e8, "Iz": 2.517e-4}},
        "ColumnSectionStoryArray": {1: ["HEB300", "HEB300"]},
        "BeamSectionFloorArray": {1: ["HEB300"]},
        "DistributedGravityLoad": {1: [20.0]},
        "NodalLoad": {(1, 0, "FX"): lateral_load},
    }


def summary(results):
    return results["ok"], results["AnalysisOutput"], results["ElementForcesTable"].to_dict()


@pytest.mark.parametrize("method", ["fork", "spawn"])
def test_a_process_pool_runs_a_parameter_study(rv, method, capsys):
    models = [rv.buildModelData(portal(load)) for load in (0.0, 15.0, 30.0)]
    serial = [
        summary(rv.RunStaticElasticFrameAnalysisInOpenSeesPy(copy.deepcopy(m))) for m in models
    ]
    context = multiprocessing.get_context(method)
    with concurrent.futures.ProcessPoolExecutor(max_workers=2, mp_context=context) as pool:
        try:
            pooled = list(
                pool.map(rv.RunStaticElasticFrameAnalysisInOpenSeesPy, models, timeout=300)
            )
        except BaseException:
            # A worker that hangs would hold the pool's shutdown, and the whole suite with it.
            for worker in multiprocessing.active_children():
                worker.kill()
            raise
    assert [summary(r) for r in pooled] == serial
    drift = [r["AnalysisOutput"]["NodalDisplacements"][100][0] for r in pooled]
    assert drift[0] < drift[1] < drift[2] and drift[2] - drift[1] == pytest.approx(
        drift[1] - drift[0]
    )


# ---- installs ------------------------------------------------------------------------------------


def test_only_make_builds_in_the_source_tree():
    """A plain `pip install <clone>` builds in pip's temporary folder, so it neither recompiles into
    the clone's build/ nor leaves a CMake cache there naming a deleted folder; `make` names its own
    build folder, which keeps its rebuilds incremental."""
    from scikit_build_core.settings.skbuild_read_settings import SettingsReader

    assert SettingsReader.from_file(ROOT / "pyproject.toml", state="wheel").settings.build_dir == ""
    # The environment this suite runs in, which make has set up (any VENV=, the default .venv too).
    venv = os.path.relpath(sys.prefix, ROOT)
    done = subprocess.run(
        ["make", "-n", "--always-make", f"VENV={venv}", f"{venv}/.module-installed"],
        cwd=ROOT,
        capture_output=True,
        text=True,
        timeout=60,
    )
    install = [
        line
        for line in done.stdout.splitlines()
        if " -m pip install " in line and line.endswith(" .")
    ]
    assert (
        len(install) == 1 and "--config-settings=build-dir=build/{wheel_tag}" in install[0].split()
    )
    given = SettingsReader.from_file(
        ROOT / "pyproject.toml", {"build-dir": "build/{wheel_tag}"}, state="wheel"
    )
    assert given.settings.build_dir == "build/{wheel_tag}"
