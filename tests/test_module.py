"""The module frame: function table, signatures, argument binding, load lifecycle."""

import ast
import gc
import inspect
import sys
import textwrap
import traceback

import pytest

from function_table import TABLE
from project_files import REQUIREMENTS, pins, pyproject


def test_fresh_namespace_holds_exactly_the_table_in_order(run_python):
    r = run_python(
        """
        import RirevaziroVa as rv
        print([n for n in vars(rv) if not (n.startswith("__") and n.endswith("__"))])
        print(rv.__test__, rv.__doc__, rv.__builtins__.__name__)
        """
    )
    assert r.returncode == 0, r.stderr
    names, rest = r.stdout.splitlines()
    assert eval(names) == [row[0] for row in TABLE]
    assert rest == "{} None builtins"


@pytest.mark.parametrize("name, signature, defaults", TABLE, ids=[row[0] for row in TABLE])
def test_every_function_shows_its_signature_and_defaults(rv, name, signature, defaults):
    f = getattr(rv, name)
    assert f.__name__ == f.__qualname__ == name
    assert f.__module__ == "RirevaziroVa"
    assert str(inspect.signature(f)) == signature
    assert f.__defaults__ == defaults
    if defaults is not None:
        assert [type(x) for x in f.__defaults__] == [type(x) for x in defaults]
    documented = {"ReadSMDFileToList", "runOpenSees_SDOF_Transient", "BuildRCrectSection"}
    assert (f.__doc__ is not None) == (name in documented)


def signature_kinds(signatures):
    """How many of the (argument count, *args, **kwargs, defaults) take no argument, `*args`,
    `**kwargs`, `**kwargs` beside named parameters, and defaults."""
    kinds = {"none": 0, "varargs": 0, "varkw": 0, "varkw_named": 0, "defaults": 0}
    for count, varargs, varkw, defaults in signatures:
        kinds["none"] += count == 0 and not (varargs or varkw)
        kinds["varargs"] += varargs
        kinds["varkw"] += varkw
        kinds["varkw_named"] += varkw and count > 0
        kinds["defaults"] += defaults
    return kinds


def test_table_counts(rv):
    # The module's code objects, counted against the signatures tests/function_table.py holds.
    shown = [
        (
            code.co_argcount,
            bool(code.co_flags & inspect.CO_VARARGS),
            bool(code.co_flags & inspect.CO_VARKEYWORDS),
            getattr(rv, name).__defaults__ is not None,
        )
        for name, *_ in TABLE
        for code in [getattr(rv, name).__code__]
    ]
    transcribed = [
        (len(a.args), a.vararg is not None, a.kwarg is not None, defaults is not None)
        for _, text, defaults in TABLE
        for a in [ast.parse(f"def f{text}: pass").body[0].args]
    ]
    assert signature_kinds(shown) == signature_kinds(transcribed)


@pytest.mark.parametrize(
    "call, message",
    [
        ("round_to_N(1)", "round_to_N() takes exactly 2 positional arguments (1 given)"),
        (
            "setMyUnits(1, 2, 3, 4, 5)",
            "setMyUnits() takes at most 4 positional arguments (5 given)",
        ),
        ("DrawModel(1)", "DrawModel() takes exactly 0 positional arguments (1 given)"),
        (
            "DrawDeformedShape(1, 2)",
            "DrawDeformedShape() takes at most 1 positional argument (2 given)",
        ),
        ("getColorList(1)", "getColorList() takes no arguments (1 given)"),
        ("getColorList(a=1)", "getColorList() takes no keyword arguments"),
        ("getColorList(1, a=1)", "getColorList() takes no keyword arguments"),
        ("ops_recorder(1, 2, x=3)", "ops_recorder() got an unexpected keyword argument 'x'"),
        ("ops_recorder(a=1, b=2)", "ops_recorder() got an unexpected keyword argument 'b'"),
        (
            "setMyUnits('m', LengthUnitLabel='m')",
            "setMyUnits() got multiple values for keyword argument 'LengthUnitLabel'",
        ),
        ("setMyUnits(**{1: 2})", "setMyUnits() keywords must be strings"),
        (
            "round_to_N(significant_digits=2)",
            "round_to_N() takes exactly 2 positional arguments (0 given)",
        ),
        ("round_to_N(a_number=1)", "round_to_N() takes exactly 2 positional arguments (1 given)"),
        ("round_to_N(1, 2, b=3)", "round_to_N() got an unexpected keyword argument 'b'"),
        ("DrawThis(1)", "DrawThis() takes at least 3 positional arguments (1 given)"),
        ("getWsectionDict()", "getWsectionDict() takes exactly 1 positional argument (0 given)"),
    ],
)
def test_binding_errors(rv, call, message):
    with pytest.raises(TypeError) as info:
        eval(call, vars(rv))
    assert str(info.value) == message
    name = call.split("(")[0]
    assert traceback.extract_tb(info.value.__traceback__)[-1].name == "RirevaziroVa." + name


# The 17 leading arguments of BuildRCrectSection (of 18 without a default), then its 18th.
RC = "1, 0.6, 0.4, 0.04, 0.04, 1, 2, 3, 3, 5e-4, 3, 5e-4, 2, 5e-4, 4, 4, 2"


@pytest.mark.parametrize(
    "call, message",
    [
        # a misspelt keyword, with the argument it was meant for missing
        ("round_to_N(1.0, digits=2)", "round_to_N() got an unexpected keyword argument 'digits'"),
        (
            f"BuildRCrectSection({RC}, nfcoverZ=2)",
            "BuildRCrectSection() got an unexpected keyword argument 'nfcoverZ'",
        ),
        (
            "runQuickStaticAnalysis([0.1], 1.0, 10, 2, IDctrlDof=1)",
            "runQuickStaticAnalysis() got an unexpected keyword argument 'IDctrlDof'",
        ),
        # the last argument missing
        ("round_to_N(1.0)", "round_to_N() takes exactly 2 positional arguments (1 given)"),
        (
            f"BuildRCrectSection({RC})",
            "BuildRCrectSection() takes at least 18 positional arguments (17 given)",
        ),
        (
            f"BuildRCrectSection({RC}, GJ=1.0)",
            "BuildRCrectSection() takes at least 18 positional arguments (17 given)",
        ),
        # an argument given by position and by keyword, the last one missing too
        (
            "round_to_N(1.0, a_number=2)",
            "round_to_N() got multiple values for keyword argument 'a_number'",
        ),
        (
            f"BuildRCrectSection({RC}, id=2)",
            "BuildRCrectSection() got multiple values for keyword argument 'id'",
        ),
    ],
)
def test_a_misspelt_keyword_is_named_before_the_arguments_are_counted(rv, call, message):
    # The count came first: "takes at least 5 positional arguments (4 given)" for a keyword that
    # was there, misspelt.
    with pytest.raises(TypeError) as info:
        eval(call, vars(rv))
    assert str(info.value) == message


def test_shared_default_objects(rv):
    first = rv.DrawThis.__defaults__
    second = rv.DrawThis.__defaults__
    assert first is not second and first[0] is second[0] and first == ({}, 1)
    assert rv.removeAxisLabels.__defaults__ == (["x", "y"],)
    assert rv.removeAxisLabels.__defaults__[0] is rv.removeAxisLabels.__defaults__[0]


def test_traceback_names_the_function(rv):
    with pytest.raises(TypeError) as info:
        rv.round_to_N("a", 2)
    frames = traceback.extract_tb(info.value.__traceback__)
    assert frames[-1].name == "RirevaziroVa.round_to_N"
    assert frames[-1].filename == "RirevaziroVa"


# made-up option names on purpose
@pytest.mark.filterwarnings("ignore:DrawModel. unknown option:UserWarning")
def test_bad_calls_do_not_leak(rv):
    def churn():
        for _ in range(3000):
            for bad in (
                lambda: rv.round_to_N("a", 2),
                lambda: rv.setMyUnits(**{1: 2}),
                lambda: rv.DrawModel(1),
                lambda: rv.DrawModel(a=[1], b=2, Dim=""),  # IndexError before any query or figure
                lambda: rv.round_to_N(a_number=1.5, significant_digits=2, x=1),
            ):
                try:
                    bad()
                except (TypeError, IndexError):
                    pass

    churn()
    gc.collect()
    before = sys.gettotalrefcount() if hasattr(sys, "gettotalrefcount") else None
    import tracemalloc

    tracemalloc.start()
    churn()
    gc.collect()
    snap1 = tracemalloc.take_snapshot()
    churn()
    gc.collect()
    snap2 = tracemalloc.take_snapshot()
    tracemalloc.stop()
    grown = sum(s.size_diff for s in snap2.compare_to(snap1, "filename"))
    assert grown < 64 * 1024
    if before is not None:
        assert sys.gettotalrefcount() - before < 100


class _RaisingEq(str):
    """A keyword name whose own comparison fails and whose hash is not its text's."""

    def __eq__(self, other):
        raise ValueError("compared")

    def __hash__(self):
        return str.__hash__(self) + 1


@pytest.mark.parametrize("make_key", [str, _RaisingEq], ids=["str", "str-subclass"])
def test_keyword_names_bind_by_their_text(rv, make_key):
    kwargs = {make_key("a_number"): 1234.5, make_key("significant_digits"): 2}
    assert rv.round_to_N(**kwargs) == 1200.0
    with pytest.raises(TypeError, match=r"multiple values for keyword argument 'LengthUnitLabel'$"):
        rv.setMyUnits("m", **{make_key("LengthUnitLabel"): "m"})


# made-up option names on purpose
@pytest.mark.filterwarnings("ignore:DrawModel. unknown option:UserWarning")
def test_caller_keyword_dict_emptied_while_binding(rv):
    # A C caller may hand its own dict straight through; a name's hash may empty that dict.
    import ctypes

    holder = {}

    class Emptying(str):
        def __hash__(self):
            if "d" in holder:
                holder.pop("d").clear()
            return str.__hash__(self)

    call = ctypes.pythonapi.PyObject_Call
    call.restype = ctypes.py_object
    call.argtypes = [ctypes.py_object] * 3
    for _ in range(200):
        d = {Emptying("x%d" % i): [object()] for i in range(8)}
        d[Emptying("Dim")] = ""  # the model view stops at its first use of Dim, before any query
        holder["d"] = d
        with pytest.raises(IndexError):
            call(rv.DrawModel, (), d)
        assert d == {}


# `import_in_a_sub_interpreter(config)` imports the module in a new sub-interpreter of the legacy
# configuration (sharing the main one's allocator and lock, as 3.10 and 3.11 make every one) or the
# isolated one, and gives the (type, message) of the error it raises there, or None.
SUB_INTERPRETER = """
try:
    import _interpreters as interpreters  # 3.13

    def import_in_a_sub_interpreter(config):
        failed = interpreters.run_string(interpreters.create(config), "import RirevaziroVa")
        return (failed.type.__name__, failed.msg) if failed else None
except ImportError:
    import _xxsubinterpreters as interpreters  # 3.10 to 3.12

    def import_in_a_sub_interpreter(config):
        try:
            interpreters.run_string(interpreters.create(isolated=config == "isolated"),
                                    "import RirevaziroVa")
        except interpreters.RunFailedError as e:  # "<class 'ImportError'>: message"
            kind, message = str(e).split(": ", 1)
            return kind[len("<class '"):-len("'>")], message
"""


def test_import_lifecycle(run_python):
    r = run_python(
        textwrap.dedent(
            """
        import importlib, sys
        import RirevaziroVa as a
        import RirevaziroVa as b
        assert a is b
        f = a.round_to_N
        a.round_to_N = "replaced"
        del sys.modules["RirevaziroVa"]
        import RirevaziroVa as c
        assert c is a and c.round_to_N == "replaced"
        a.round_to_N = f
        d = a.DrawThis.__defaults__[0]
        d["kept"] = 1
        assert importlib.reload(a) is a
        assert a.round_to_N is f and a.DrawThis.__defaults__[0] is d and d == {"kept": 1}
        """
        )
        + SUB_INTERPRETER
        + textwrap.dedent("""
        print(import_in_a_sub_interpreter("legacy"))
        print(import_in_a_sub_interpreter("isolated")[0])
        print("ok")
        """)
    )
    assert r.returncode == 0, r.stderr
    assert r.stdout.splitlines() == [
        "('ImportError', 'Interpreter change detected - this module "
        "can only be loaded into one interpreter per process.')",
        "ImportError",
        "ok",
    ]


@pytest.mark.parametrize("config", ["legacy", "isolated"])
def test_sub_interpreter_cannot_load_first(run_python, config):
    r = run_python(
        SUB_INTERPRETER
        + f"""
print(import_in_a_sub_interpreter({config!r}))
import RirevaziroVa
print(RirevaziroVa.round_to_N(1234.5, 2))
"""
    )
    assert r.returncode == 0, r.stderr
    error, answer = r.stdout.splitlines()
    if config == "legacy":  # the module's create step runs there, and refuses
        assert error == (
            "('ImportError', 'Interpreter change detected - this module "
            "can only be loaded into one interpreter per process.')"
        )
    else:  # 3.12 on refuse a module without a per-interpreter promise by themselves
        assert eval(error)[0] == "ImportError"
    assert answer == "1200.0"


def test_cycle_of_module_functions_stops_before_the_stack_ends(run_python):
    r = run_python(
        """
        import sys, threading
        import RirevaziroVa as rv
        rv.initializeOutputSwitches = rv.InitializeAll  # InitializeAll now calls itself
        sys.setrecursionlimit(1_000_000)
        def cycle():
            try:
                rv.InitializeAll()
            except RecursionError as e:
                print(e)
        cycle()
        threading.stack_size(4 * 1024 * 1024)
        t = threading.Thread(target=cycle)
        t.start()
        t.join()
        """
    )
    assert r.returncode == 0, r.stderr
    assert (
        r.stdout.splitlines()
        == ["maximum recursion depth exceeded while calling a Python object"] * 2
    )


def test_exec_on_a_second_module_object_is_refused(run_python):
    r = run_python(
        """
        import importlib.util, sys
        spec = importlib.util.find_spec("RirevaziroVa")
        first, second = spec.loader.create_module(spec), spec.loader.create_module(spec)
        spec.loader.exec_module(first)
        try:
            spec.loader.exec_module(second)
        except RuntimeError as e:
            print(e)
        import RirevaziroVa
        print(RirevaziroVa is first, spec.loader.create_module(spec) is first)
        """
    )
    assert r.returncode == 0, r.stderr
    assert r.stdout.splitlines() == [
        "Module 'RirevaziroVa' has already been imported. Re-initialisation is not supported.",
        "True True",
    ]


def test_no_version_warning_on_the_interpreter_it_was_built_for(run_python):
    r = run_python("import RirevaziroVa", "-W", "error::RuntimeWarning")
    assert r.returncode == 0, r.stderr


def test_version_mismatch_warns_and_errors_when_asked(run_python):
    r = run_python(
        f"""
        import sys, warnings
        sys.version = "3.9.18 (main) [GCC]"
        with warnings.catch_warnings(record=True) as w:
            warnings.simplefilter("always")
            import RirevaziroVa
        print(str(w[0].message), w[0].category.__name__)
        assert len(RirevaziroVa.__dict__) > {len(TABLE)}
        """
    )
    assert r.returncode == 0, r.stderr
    built = "%d.%d" % sys.version_info[:2]
    assert r.stdout.strip() == (
        f"compile time version {built} of module 'RirevaziroVa' "
        "does not match runtime version 3.9 RuntimeWarning"
    )

    r = run_python(
        """
        import sys, warnings
        real = sys.version
        sys.version = "3.9.18"
        warnings.simplefilter("error", RuntimeWarning)
        try:
            import RirevaziroVa
        except RuntimeWarning as e:
            print("failed:", e)
        sys.version = real
        import RirevaziroVa
        print("then loaded", len([n for n in vars(RirevaziroVa) if not n.startswith("__")]))
        """
    )
    assert r.returncode == 0, r.stderr
    assert "failed: compile time version" in r.stdout and f"then loaded {len(TABLE)}" in r.stdout


def test_missing_builtin_fails_the_import_and_a_retry_works(run_python):
    r = run_python(
        """
        import builtins, sys, traceback
        saved = builtins.enumerate
        del builtins.enumerate
        try:
            import RirevaziroVa
        except NameError as e:
            error = e
        builtins.enumerate = saved  # before the traceback is read: 3.13's reader uses enumerate
        print("NameError:", error)
        print([f.name for f in traceback.extract_tb(error.__traceback__)][-1])
        import RirevaziroVa
        print(len([n for n in vars(RirevaziroVa) if not n.startswith("__")]))
        """
    )
    assert r.returncode == 0, r.stderr
    assert r.stdout.splitlines() == [
        "NameError: name 'enumerate' is not defined",
        "init RirevaziroVa",
        str(len(TABLE)),
    ]


def test_cached_builtins_are_not_replaced_later(rv, capsys, monkeypatch):
    import builtins

    monkeypatch.setattr(builtins, "print", lambda *a, **k: None)
    rv.getLocalsDictNumbers({"name": "beam"})
    monkeypatch.undo()
    assert capsys.readouterr().out == "name <class 'str'> string\n"


INTERPRETERS = ["3.10", "3.11", "3.12", "3.13"]


def test_declared_interpreters_are_those_with_a_pinned_set():
    """pip refuses any other interpreter; each one it admits has its newest releases pinned."""
    from packaging.specifiers import SpecifierSet

    project = pyproject()["project"]
    admitted = SpecifierSet(project["requires-python"])
    assert [
        v for v in ["3.9.18", "3.10.0", "3.11.7", "3.12.1", "3.13.0", "3.14.0"] if v in admitted
    ] == ["3.10.0", "3.11.7", "3.12.1", "3.13.0"]
    assert [
        c.rsplit(" ", 1)[1]
        for c in project["classifiers"]
        if c.startswith("Programming Language :: Python :: 3.")
    ] == INTERPRETERS
    assert sorted(p.name for p in REQUIREMENTS.glob("py*.txt")) == [
        f"py{v}.txt" for v in INTERPRETERS
    ]


def test_declared_dependencies_admit_every_pinned_set_and_start_at_the_oldest():
    """An install outside `make` gets releases this project has run: each runtime dependency of
    pyproject.toml admits the release every pinned set holds, its lower bound is the release of the
    oldest set, and matplotlib stops before its next minor release (the artist layer reads some of
    its internals)."""
    from packaging.requirements import Requirement
    from packaging.version import Version

    declared = {r.name: r for r in map(Requirement, pyproject()["project"]["dependencies"])}
    assert set(declared) == {
        "openseespy",
        "numpy",
        "pandas",
        "matplotlib",
        "scipy",
        "ipywidgets",
        "ipython",
        "plotly",
    }
    sets = {p.name: pins(p) for p in REQUIREMENTS.glob("*.txt") if p.name != "tools.txt"}
    for name, pinned in sets.items():
        assert {r: pinned.get(r) for r in declared if pinned.get(r) is None} == {}, name
        assert {
            r: pinned[r] for r in declared if Version(pinned[r]) not in declared[r].specifier
        } == {}, name
    lower = {
        r.name: next(s.version for s in r.specifier if s.operator == ">=")
        for r in declared.values()
    }
    assert lower == {r: v for r, v in sets["oldest.txt"].items() if r in declared}
    newest = max(Version(pinned["matplotlib"]) for pinned in sets.values())
    assert Version(f"{newest.major}.{newest.minor + 1}") not in declared["matplotlib"].specifier
