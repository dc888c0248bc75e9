"""Input that used to end the interpreter or leave it damaged: texts OpenSees would print as formats
or copy into fixed buffers, interface paths that would poison sys.path, an OpenSees whose system
library is missing, Ctrl-C inside an expression, and counts that would allocate without end. Each
runs in a child process, which must live and answer with a Python exception."""

import json
import textwrap

import pytest

from conftest import TESTS

# ---- texts OpenSees misreads ---------------------------------------------------------------------
# OpenSees hands a text it complains about to a printf-style printer as the format ('%' reads
# arguments that are not there) and copies some words into buffers of 128 bytes.

LONG = "w" * 200
SDOF = "1.0, 6.28, 0.05, 0.01, [0.0, 0.1, -0.1, 0.0], 0.01, 1.0"
SECTION = '["section", "Fiber", 902, "-GJ", 1.0]'
TEXT_PATHS = [
    # (model, the text, the call that hands it to OpenSees)
    (
        "portal",
        "disp%s",
        'rv.ops_recorder("Node", "-file", "r.txt", "-time", "-node", 1, "-dof", 1, TEXT)',
    ),
    (
        "portal",
        LONG,
        'rv.ops_recorder("Element", "-file", "out.txt", "-ele", 1, "material", "1", TEXT)',
    ),
    (
        "portal",
        "out%d.txt",
        'rv.ops_recorder("Node", "-file", TEXT, "-node", 1, "-dof", 1, "disp")',
    ),
    ("portal", "Elastic%s", f"rv.runOpenSees_SDOF_Transient({SDOF}, TEXT, [10.0])"),
    ("portal", LONG, f"rv.runOpenSees_SDOF_Transient({SDOF}, TEXT, [10.0])"),
    (
        "portal",
        "disp%n.txt",
        'rv.runOpenSeesSDOF_elastic([0.0, 0.1, -0.1, 0.0], 0.01, 1.0, 0.05, 1, -999, TEXT, "")',
    ),
    (
        "portal",
        "Fiber%s",
        'rv.buildSection(902, {"FiberSectionCommandData": '
        '{"sectionCall": ["section", TEXT, 902]}})',
    ),
    (
        "portal",
        "rect%s",
        'rv.buildSection(902, {"FiberSectionCommandData": {"sectionCall": '
        + SECTION
        + ', "p": ["patch", TEXT, 901, 2, 2, -1.0, -1.0, 1.0, 1.0]}})',
    ),
    (
        "portal",
        "straight%x",
        'rv.buildFiberSection(902, {"GJ": 1.0, "fiberData": {}, "patchData": {}, '
        '"layerData": {"l": [TEXT, 901, 2, 0.1, -0.5, 0.0, 0.5, 0.0]}})',
    ),
    (
        "portal",
        LONG,
        'rv.buildGeneralizedFiberSection(902, {"GJ": 1.0, "FiberInputData": '
        '{"p": {"FiberType": "patch", "PatchType": TEXT, "MaterialTag": '
        '901, "SubDivData": [2, 2], "CoordData": [-1.0, -1.0, 1.0, 1.0]}}})',
    ),
    (
        "fiber_frame",
        "thetaP%s",
        'rv.DrawElementResponse(ResponseQuantity=TEXT, Action="Mz", showFig=False)',
    ),
    (
        "fiber_frame",
        LONG,
        'rv.DrawElementResponse(ResponseQuantity=TEXT, Action="Mz", showFig=False)',
    ),
]


def run_cases(run_python, prelude, cases):
    """Runs `cases` (each a Python expression) one after another in one child with `prelude` run
    first; returns {expression: (exception type or "returned", message)}. The child must live: a
    crash names the case it was in."""
    code = (
        f"import json, sys\nsys.path.insert(0, {TESTS!r})\n"
        + textwrap.dedent(prelude)
        + textwrap.dedent(f"""
        for case in {cases!r}:
            print("CASE", json.dumps(case), flush=True)
            try:
                eval(case)
                answer = ["returned", ""]
            except BaseException as e:
                answer = [type(e).__name__, str(e)]
            print("ANSWER", json.dumps(answer), flush=True)
        """)
    )
    done = run_python(code)
    lines = done.stdout.splitlines()
    assert done.returncode == 0, (
        done.returncode,
        [ln for ln in lines if ln.startswith("CASE")][-1:],
        done.stderr[-2000:],
    )
    pairs = [json.loads(ln.split(" ", 1)[1]) for ln in lines if ln.startswith(("CASE ", "ANSWER "))]
    return {pairs[k]: tuple(pairs[k + 1]) for k in range(0, len(pairs), 2)}


def test_texts_opensees_would_misread_raise_and_the_process_lives(run_python, tmp_path):
    prelude = f"""
        import os
        os.chdir({str(tmp_path)!r})
        import matplotlib
        matplotlib.use("Agg")
        import RirevaziroVa as rv
        import live_fuzz
        MODELS = {{"portal": live_fuzz.build_portal_2d_elastic,
                  "fiber_frame": live_fuzz.build_fiber_frame_pushed}}

        def on(model, TEXT, call):
            MODELS[model]()
            eval(call)
        """
    cases = [f"on({model!r}, {text!r}, {call!r})" for model, text, call in TEXT_PATHS]
    answers = run_cases(run_python, prelude, cases)
    # ValueError naming the text (its first 60 characters where it is long), for every path
    wrong = {
        case: answer
        for case, (model, text, _) in zip(cases, TEXT_PATHS)
        if (answer := answers[case])[0] != "ValueError" or repr(text)[:60] not in answer[1]
    }
    assert wrong == {}


# ---- the interface's path ------------------------------------------------------------------------

PATH_CALLS = [
    "rv.getAllNodeDisp(PATH)",
    "rv.runQuickGravityAnalysis(1, PATH)",
    "rv.DrawModel(OpenSeesPyPath=PATH)",
    "rv.getMaterialStressStrain('2D', 901, [0.001], 1, 2, PATH)",
]


@pytest.mark.parametrize(
    "path, error",
    [
        ("'fold\\0er'", "ValueError"),
        ("'fold\\udcffer'", "UnicodeEncodeError"),
        ("'no-such-folder'", "ModuleNotFoundError"),
        ("'a-file.txt'", "ModuleNotFoundError"),
        ("'empty-folder'", "ModuleNotFoundError"),
        ("5", "TypeError"),
        ("pathlib.Path('empty-folder')", "TypeError"),
        ("b'empty-folder'", "TypeError"),
    ],
    ids=[
        "nul",
        "lone surrogate",
        "missing folder",
        "a file",
        "no opensees in it",
        "int",
        "PathLike",
        "bytes",
    ],
)
def test_a_bad_interface_path_is_refused_and_sys_path_kept(run_python, tmp_path, path, error):
    prelude = f"""
        import os, pathlib
        os.chdir({str(tmp_path)!r})
        os.mkdir("empty-folder")
        open("a-file.txt", "w").close()
        import matplotlib
        matplotlib.use("Agg")
        import RirevaziroVa as rv
        import live_fuzz
        live_fuzz.build_portal_2d_elastic()
        PATH = {path}
        before = list(sys.path)

        def kept(call):
            try:
                eval(call)
            finally:
                assert sys.path == before, sys.path[len(before) - 1:]
                import email.mime.text  # an import the process had not made yet still works
        """
    answers = run_cases(run_python, prelude, [f"kept({call!r})" for call in PATH_CALLS])
    assert {case: answer[0] for case, answer in answers.items()} == {
        f"kept({call!r})": error for call in PATH_CALLS
    }


def test_a_path_without_a_utf8_form_keeps_its_error_and_names_the_argument(rv):
    # The interpreter's own UnicodeEncodeError, with a note (as add_note puts it, on 3.10 too).
    with pytest.raises(UnicodeEncodeError) as info:
        rv.getAllNodeDisp("fold\udcffer")
    assert info.value.__notes__ == ["OpenSeesPyPath 'fold\\udcffer' has no UTF-8 form"]


FAILED_LOAD = """
    try:
        raise ImportError("{library}: cannot open shared object file: No such file or directory")
    except:
        raise RuntimeError("Failed to import openseespy on Linux.")
    """


def test_a_missing_system_library_names_the_package_and_what_to_install(run_python, tmp_path):
    # An openseespy that fails as the real one does when its opensees.so cannot find libblas.so.3.
    package = tmp_path / "site" / "openseespy"
    (package / "opensees").mkdir(parents=True)
    (package / "__init__.py").write_text("")
    (package / "opensees" / "__init__.py").write_text(
        textwrap.dedent(FAILED_LOAD.format(library="libblas.so.3"))
    )
    # A module `opensees` on a caller's path that needs another library.
    own = tmp_path / "own"
    own.mkdir()
    (own / "opensees.py").write_text(
        textwrap.dedent(FAILED_LOAD.format(library="libgfortran.so.5"))
    )
    prelude = f"""
        sys.path.insert(0, {str(tmp_path / "site")!r})
        import matplotlib
        matplotlib.use("Agg")
        import RirevaziroVa as rv
        before = list(sys.path)

        def load(call):
            try:
                eval(call)
            except ImportError as e:
                assert isinstance(e.__cause__, RuntimeError) and sys.path == before
                raise
        """
    calls = [
        "rv.getAllNodeDisp()",
        "rv.DrawModel()",
        "rv.BuildRCrectSection(1, 20.0, 10.0, 1.5, 1.5, 1, 1, 1, 2, 0.5, "
        "2, 0.5, 2, 0.5, 4, 4, 2, 2)",
        "rv.runOpenSeesSDOF_elastic([0.0, 0.1], 0.01)",
    ]
    answers = run_cases(
        run_python,
        prelude,
        [f"load({call!r})" for call in calls + [f"rv.getAllNodeDisp({str(own)!r})"]],
    )
    messages = list(answers.values())
    assert [kind for kind, _ in messages] == ["ImportError"] * 5
    for kind, message in messages[:-1]:
        assert (
            "openseespy" in message
            and "libblas.so.3" in message
            and "apt-get install libblas3" in message
        )
    assert str(own) in messages[-1][1] and "apt-get install libgfortran5" in messages[-1][1]


# ---- Ctrl-C in an expression ---------------------------------------------------------------------


@pytest.mark.parametrize("function", ["evalFx", "plotFx"])
def test_ctrl_c_in_an_expression_is_delivered_once_and_the_process_ends_well(run_python, function):
    done = run_python(f"""
        import signal
        # a child may start with SIGINT ignored
        signal.signal(signal.SIGINT, signal.default_int_handler)
        import matplotlib
        matplotlib.use("Agg")
        import RirevaziroVa as rv
        interrupts = 0
        try:
            rv.{function}("(__import__('os').kill(__import__('os').getpid(), 2) if i == 1 else 0)"
                          " or x", 0, 1, 4)
        except KeyboardInterrupt:
            interrupts += 1
        assert rv.evalFx("x", 0, 1, 3)[1] == [0.0, 0.5, 1.0] and sum(range(10 ** 6)) > 0
        print("interrupts", interrupts)
        """)
    assert (done.returncode, done.stdout.split()) == (0, ["interrupts", "1"]), done.stderr[-2000:]


# ---- counts --------------------------------------------------------------------------------------

BUCKET = "rv.createFigBucket(FigName='b', facecolor='w', edgecolor='k', "


@pytest.mark.parametrize(
    "call, count",
    [
        (BUCKET + "nRowSubplot=2**31)", "nRowSubplot"),
        (BUCKET + "nRowSubplot=0, nColSubplot=2**31)", "nColSubplot"),
        (BUCKET + "nRowSubplot=numpy.int32(40), nColSubplot=26)", "nRowSubplot * nColSubplot"),
        ("rv.formatAx(labelled(), 'T', 'x', 'y', ncol=2**31)", "ncol"),
        ("rv.evalFx('x', 0, 1, 2**31)", "npoints"),
        ("rv.plotFx('x', 0, 1, 10**7 + 1)", "npoints"),
    ],
)
def test_counts_that_size_a_figure_or_samples_are_bounded_first(run_python, call, count):
    done = run_python(
        f"""
        import os, resource
        # AddressSanitizer reserves address space of its own
        if "libasan" not in os.environ.get("LD_PRELOAD", ""):
            # 4 GiB, or less where the machine already allows less (a limit is never raised).
            hard = resource.getrlimit(resource.RLIMIT_AS)[1]
            cap = 4 << 30 if hard == resource.RLIM_INFINITY else min(4 << 30, hard)
            resource.setrlimit(resource.RLIMIT_AS, (cap, cap))
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        import numpy
        import RirevaziroVa as rv

        def labelled():
            ax = plt.figure().add_subplot()
            ax.plot([1, 2], label="a")
            return ax

        figures = len(plt.get_fignums()) + ("labelled" in {call!r})
        try:
            {call}
        except ValueError as e:
            print("refused:", e)
        assert len(plt.get_fignums()) == figures and matplotlib.rcParams["font.size"] == 10
        """,
        timeout=60,
    )
    assert done.returncode == 0, done.stderr[-2000:]
    assert done.stdout.startswith(f"refused: {count} must be at most "), done.stdout
