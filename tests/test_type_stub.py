"""The type stub that editors and type checkers read (RirevaziroVa-stubs, written at build time by
src/module/gen_stubs.py). It is read from the sources as data: laid out anew it reads the same, and
a row, list or table the reader cannot read whole fails the build, naming it. It holds every
function as inspect shows it, each drawing with the options the unknown-option warning knows (with
the defaults it reads), the types the reference names and the globals the functions write; mypy,
reading it, refuses a misspelt function or option and a text for a number, and accepts the code of
the reference and the README."""

import ast
import importlib.metadata
import inspect
import os
import pathlib
import re
import shutil
import subprocess
import sys
import warnings
from typing import Any

import pytest

from function_table import TABLE
from test_documentation import PARAMETER_HEADER, python_blocks
from test_function_reference import BY_NAME, DRAWINGS, analysed_portal, read_options  # noqa: F401
from test_python_tools import portal
from test_unknown_options import FIG_BUCKET, listed_options

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
GENERATOR = SRC / "module" / "gen_stubs.py"
NAMES = [row[0] for row in TABLE]
TOOLS = pathlib.Path(sys.executable).parent  # clang-format, cmake and ninja of the environment


def plain_env():
    """The environment for a tool the tests run: no sanitizer build path, no preloaded runtime."""
    return {
        key: value
        for key, value in os.environ.items()
        if key not in ("PYTHONPATH", "LD_PRELOAD", "MYPYPATH")
    }


def installed_stub():
    files = importlib.metadata.files("RirevaziroVa") or []
    found = [f for f in files if f.as_posix() == "RirevaziroVa-stubs/__init__.pyi"]
    assert len(found) == 1, "the installed distribution ships no RirevaziroVa-stubs/__init__.pyi"
    return pathlib.Path(found[0].locate())


@pytest.fixture(scope="module")
def stub():
    """The installed stub's namespace, as Python runs it."""
    namespace = {}
    exec(compile(installed_stub().read_text(encoding="utf-8"), "__init__.pyi", "exec"), namespace)
    return namespace


def parameters(f):
    return list(inspect.signature(f).parameters.values())


def options_of(declared):
    """{option: default} of a drawing's keyword-only parameters (Ellipsis: none it reads)."""
    return {p.name: p.default for p in parameters(declared) if p.kind is p.KEYWORD_ONLY}


# ---- what the stub holds -------------------------------------------------------------------------


def test_the_stub_holds_every_function_as_inspect_shows_it(rv, stub):
    defined = [name for name, value in stub.items() if inspect.isfunction(value)]
    assert defined == NAMES
    for name in NAMES:
        f, declared = getattr(rv, name), stub[name]
        # A drawing's **kwargs stands as its keyword-only options; everything else is as inspect
        # shows it.
        shown = [
            (p.name, p.kind, p.default, type(p.default))
            for p in parameters(f)
            if p.kind is not p.VAR_KEYWORD
        ]
        stubbed = [
            (p.name, p.kind, p.default, type(p.default))
            for p in parameters(declared)
            if p.kind is not p.KEYWORD_ONLY
        ]
        assert stubbed == shown, name
        takes_keywords = any(p.kind is p.VAR_KEYWORD for p in parameters(f))
        assert bool(options_of(declared)) == takes_keywords, name
        # Its docstring: the one-line summary, then the function's own documentation where it has
        # one.
        summary, _, rest = declared.__doc__.partition("\n\n")
        assert summary.endswith(".") and "\n" not in summary and summary[0].isupper(), name
        assert " ".join(rest.split()) == (f.__doc__ or ""), name


def test_the_summaries_are_the_function_tables(stub):
    # The comment above each row of the table, as a sentence.
    assert stub["round_to_N"].__doc__ == "Rounds to N significant digits."
    assert stub["DrawStoryDrift"].__doc__ == "Story-drift profile."
    assert stub["BuildRCrectSection"].__doc__.startswith(
        "Rectangular reinforced-concrete fiber section.\n\n"
    )


def test_every_drawing_takes_exactly_the_options_that_do_not_warn(rv, stub, clean_drawing_env):
    takes_keywords = [
        name
        for name in NAMES
        if any(p.kind is p.VAR_KEYWORD for p in parameters(getattr(rv, name)))
    ]
    known = set(options_of(stub["createFigBucket"]))
    for name in takes_keywords:
        named = {p.name for p in parameters(stub[name]) if p.kind is not p.KEYWORD_ONLY}
        assert set(options_of(stub[name])) == known - named, name
    # Every option a drawing lists, the shared ones and figMap are among them ...
    assert listed_options() | set(rv.getKWargsDefaultsModelView()) | {"figMap"} <= known
    # ... and none of them warns, while a name the stub lacks does.
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        rv.createFigBucket(**(dict.fromkeys(known) | FIG_BUCKET), zzOption=1)
    assert [str(w.message) for w in seen if "unknown option" in str(w.message)] == [
        "createFigBucket: unknown option 'zzOption'"
    ]


# A default the drawing makes in its code, which the stub cannot read: shown as `...`.
MADE_IN_CODE = {"SectionActionList"}


# The portal's elastic members have no sections: the response maps say so, and read their options
# all the same.
@pytest.mark.filterwarnings("ignore:.*no section of the model has:UserWarning")
@pytest.mark.parametrize("name", sorted(set(DRAWINGS) - {"drawModel"}))
def test_a_drawing_shows_the_defaults_of_the_options_it_reads(
    rv, stub, monkeypatch, analysed_portal, name
):
    read = read_options(rv, monkeypatch, DRAWINGS[name])
    named = {p.name for p in parameters(stub[name]) if p.kind is not p.KEYWORD_ONLY}
    options = options_of(stub[name])
    shown = {option: default for option, default in options.items() if default is not ...}
    expected = {
        option: default
        for option, (kind, default) in read.items()
        if kind == "default" and option not in named | MADE_IN_CODE
    }
    assert shown == expected
    assert all(options[option] is ... for option in set(read) & MADE_IN_CODE)
    assert all(type(shown[option]) is type(expected[option]) for option in shown)


def annotation(name, parameter):
    """The stub's annotation of a function's parameter, as written."""
    tree = ast.parse(installed_stub().read_text(encoding="utf-8"))
    function = next(
        node for node in tree.body if isinstance(node, ast.FunctionDef) and node.name == name
    )
    arguments = function.args.args + function.args.kwonlyargs
    return ast.unparse(next(a for a in arguments if a.arg == parameter).annotation)


# The words of the reference's Type column the stub writes as a type; any other is Any ("bool":
# any truth value, "int or list", "any", ...).
TYPE_WORDS = {
    "int": "SupportsIndex",
    "int ≥ 1": "SupportsIndex",
    "number": "SupportsFloat",
    "number > 0": "SupportsFloat",
    "str": "str",
    "list of numbers": "Iterable[SupportsFloat]",
}


def test_the_parameter_tables_of_the_reference_type_the_stub():
    tables = {
        name: body.split(PARAMETER_HEADER, 1)[1].split("\n\n", 1)[0].strip().splitlines()[1:]
        for name, (_, _, body) in BY_NAME.items()
        if PARAMETER_HEADER in body
    }
    assert len(tables) >= 14
    for name, rows in tables.items():
        for row in rows:
            parameter, word = [cell.strip() for cell in row.split("|")[1:3]]
            assert annotation(name, parameter.strip("`")) == TYPE_WORDS.get(word, "Any"), (
                name,
                parameter,
                word,
            )


@pytest.mark.parametrize(
    "name, parameter, expected",
    [
        (
            "round_to_N",
            "a_number",
            "SupportsFloat",
        ),  # "Returns a_number rounded"; numpy scalars count
        (
            "round_to_N",
            "significant_digits",
            "SupportsIndex",
        ),  # "TypeError when ... not an integer"
        ("GetPeriods", "OpenSeesPyPath", "str"),  # "A path that is not a str raises TypeError"
        ("buildModelData", "ModelData", "dict[Any, Any]"),  # "returns the same dictionary"
        ("getWsectionData", "inProp", "Any"),  # a record key, or anything else for the keys
        ("DrawModel", "FigAx", "Any"),  # drawing options are Any
    ],
)
def test_a_parameter_the_reference_types_in_its_text(name, parameter, expected):
    assert annotation(name, parameter) == expected


def test_the_globals_the_functions_write_are_declared_with_their_types(
    rv, stub, analysed_portal, capsys
):
    import pandas

    declared = stub["__annotations__"]
    before = dict(vars(rv))
    rv.setMyUnits("m", "kN", "sec")
    rv.initializeOutputSwitches()
    rv.getAnalysisResults()
    rv.RunStaticElasticFrameAnalysisInOpenSeesPy(rv.buildModelData(portal(10.0)))
    written = {
        name
        for name, value in vars(rv).items()
        if before.get(name, written_now) is not value and not name.startswith("__")
    }
    assert written <= set(declared)
    assert len(declared) == 50 and "__getattr__" not in stub
    kinds = {
        float: (int, float),
        str: str,
        dict[Any, Any]: dict,
        pandas.DataFrame: pandas.DataFrame,
    }
    for name, annotation in declared.items():
        assert isinstance(getattr(rv, name), kinds[annotation]), name


written_now = object()


# ---- read from the sources, whatever their layout ------------------------------------------------


def generate(src, tmp_path):
    target = tmp_path / "stub.pyi"
    done = subprocess.run(
        [sys.executable, str(GENERATOR), str(src), str(target)],
        capture_output=True,
        text=True,
        env=plain_env(),
        timeout=120,
    )
    return done, (target.read_text(encoding="utf-8") if done.returncode == 0 else None)


@pytest.fixture(scope="module")
def written_stub(tmp_path_factory):
    done, text = generate(SRC, tmp_path_factory.mktemp("stub"))
    assert done.returncode == 0, done.stderr
    return text


def test_the_generator_writes_the_installed_stub(written_stub):
    assert written_stub == installed_stub().read_text(encoding="utf-8")


def copy_of_src(tmp_path):
    copy = tmp_path / "src"
    shutil.copytree(SRC, copy)
    return copy


def test_the_sources_laid_out_by_clang_format_give_the_same_stub(tmp_path, written_stub):
    # The function table and the option lists are laid out by hand between off/on markers; without
    # them the formatter packs and splits their rows as it likes, and the stub stays the same.
    clang_format = shutil.which("clang-format", path=str(TOOLS)) or pytest.skip("no clang-format")
    src = copy_of_src(tmp_path)
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
    for p in files:
        p.write_text(
            re.sub(r"^\s*// clang-format (off|on)\n", "", p.read_text(), flags=re.M),
            encoding="utf-8",
        )
    subprocess.run(
        [clang_format, f"--style=file:{ROOT / '.clang-format'}", "-i", *map(str, files)],
        check=True,
        env=plain_env(),
        timeout=300,
    )
    table = (src / "module" / "function_table.cpp").read_text()
    assert table != (SRC / "module" / "function_table.cpp").read_text()
    # Packed on one line: a row the old regular-expression reader lost the parameters of.
    assert (
        '{.name = "set_aspect_equal_3d", .params = {"ax"}, .body = helpers::set_aspect_equal_3d},'
        in table
    )
    done, text = generate(src, tmp_path)
    assert done.returncode == 0, done.stderr
    assert text == written_stub


# A source the reader cannot read whole, by file, text replaced, its replacement and what the
# refusal names.
UNREADABLE = [
    (
        "module/function_table.cpp",
        '.params = {"a_number", "significant_digits"}',
        '.params = {"a_number", SIGNIFICANT}',
        "row 2 (round_to_N): .params: expected a text, found 'SIGNIFICANT'",
    ),
    (
        "module/function_table.cpp",
        '.defaults = {S("inch"), S("kip"), S("sec"), I(0)}',
        '.defaults = {S("inch"), S("kip"), S("sec"), I(0), N()}',
        "row 3 (setMyUnits): .defaults: N(...) is a maker the reader does not know",
    ),
    (
        "module/function_table.cpp",
        '.defaults = {S("inch"), S("kip"), S("sec"), I(0)}',
        '.defaults = {S("inch"), S("kip"), S("sec"), I(0), S("m")}',
        "row 3 (setMyUnits): more defaults than parameters",
    ),
    (
        "module/function_table.cpp",
        "     .body = helpers::plotYoneList},",
        '     .body = helpers::plotYoneList,\n     .kwonly = {"x"}},',
        "row 4 (plotYoneList): a field .kwonly",
    ),
    (
        "module/function_table.cpp",
        "    // helpers: quick plot of one x-y pair\n",
        "",
        "row 5 (plotXYoneList): the comment above it must be '// helpers: <one-line summary>'",
    ),
    (
        "module/function_table.cpp",
        "    // helpers: quick plot of one x-y pair\n",
        "    // 5 helpers: quick plot of one x-y pair\n",
        "row 5 (plotXYoneList): the comment above it must be '// helpers: <one-line summary>', "
        "not '5 helpers: quick plot of one x-y pair'",
    ),
    (
        "module/function_table.cpp",
        '    {.name = "plotXY",',
        '    ROW("plotXY"), {.name = "plotXY",',
        "row 6 (the one after 'plotXYoneList'): expected '{', found 'ROW'",
    ),
    (
        "module/function_table.cpp",
        '.options = {.list = "RV_FIGURE_BUCKET_OPTIONS"}',
        ".options = {.list = RV_FIGURE_BUCKET_OPTIONS}",
        "row 17 (createFigBucket): .options.list: expected a text, found 'RV_FIGURE_BUCKET",
    ),
    (
        "module/function_table.cpp",
        ',\n     .options = {.list = "RV_FIGURE_BUCKET_OPTIONS"}',
        "",
        "createFigBucket takes **kwargs: its row says which options it reads (.options) or whose",
    ),
    (
        "module/function_table.cpp",
        '.options_of = "drawDeformedShape"',
        '.options_of = "drawDeformed"',
        "DrawDeformedShape: .options_of = 'drawDeformed', which is no drawing of the table",
    ),
    (
        "module/function_table.cpp",
        '.defaults = "views/model_view.cpp:kDefaults"',
        '.defaults = "views/model_view.cpp:kDefault"',
        "DrawModel: no option table kDefault in src/views/model_view.cpp",
    ),
    (
        "module/function_table.cpp",
        ".line = 8811,",
        ".line = 8811L,",
        "row 124 (getWsectionDict): .line: expected a whole number, found '8811L'",
    ),
    (
        "sections/section_drawing.cpp",
        "read(FigAx) read(figSizeH)",
        "read(FigAx) FIG_SIZE_H",
        "option list RV_FIBER_SECTION_OPTIONS: FIG_SIZE_H: expected '('",
    ),
    (
        "views/mode_shapes.cpp",
        "const OptionNames kFigMapName{kFigMap};",
        "const OptionNames kFigMapName{figMap()};",
        "OptionNames kFigMapName: cannot tell which names 'figMap' holds",
    ),
    (
        "response/story_drift.cpp",
        '{{{"linewidth", real_value(0.5)}}}',
        '{{{"linewidth", real_value(half)}}}',
        "option table kStoryDriftDefaults: linewidth: expected a real number, found 'half'",
    ),
    (
        "helpers/units.cpp",
        'set_global("ft", py::int_(1));',
        "set_global(kFoot, py::int_(1));",
        "set_global: the global's name: expected a text, found 'kFoot'",
    ),
    (
        "helpers/units.cpp",
        'set_global("ft", py::int_(1));',
        'set_global("feet", py::int_(1));',
        "no type for the module globals feet",
    ),
    (
        "module/stub_types.txt",
        "round_to_N(significant_digits): int",
        "round_to_N(significant_digit): int",
        "round_to_N has no parameter 'significant_digit'",
    ),
    (
        "module/stub_types.txt",
        "getWsectionDict(inchUnitFactor): number",
        "getWsectionData(inProp): number",
        "getWsectionData(inProp) defaults to 'none', which is not a number",
    ),
]


@pytest.mark.parametrize(
    "file, old, new, refusal", UNREADABLE, ids=[row[3].split(":")[0] for row in UNREADABLE]
)
def test_a_source_the_reader_cannot_read_whole_is_refused_by_name(
    tmp_path, file, old, new, refusal
):
    src = copy_of_src(tmp_path)
    text = (src / file).read_text()
    assert text.count(old) == 1
    (src / file).write_text(text.replace(old, new), encoding="utf-8")
    done, _ = generate(src, tmp_path)
    assert done.returncode == 1 and refusal in done.stderr, done.stderr
    assert done.stderr.startswith("gen_stubs.py: src/"), (
        done.stderr
    )  # the file, and its line where it has one


def test_a_row_the_reader_cannot_read_fails_the_build(tmp_path):
    cmake = shutil.which("cmake", path=str(TOOLS)) or pytest.skip("no cmake")
    tree = tmp_path / "tree"
    tree.mkdir()
    shutil.copy(ROOT / "CMakeLists.txt", tree)
    src = copy_of_src(tree)
    table = src / "module" / "function_table.cpp"
    table.write_text(
        table.read_text().replace('.params = {"ax"}', ".params = {ax}"), encoding="utf-8"
    )
    env = plain_env()
    env["PATH"] = f"{TOOLS}{os.pathsep}{env.get('PATH', '')}"
    configure = subprocess.run(
        [
            cmake,
            "-S",
            str(tree),
            "-B",
            str(tree / "build"),
            "-G",
            "Ninja",
            f"-DPython_EXECUTABLE={sys.executable}",
        ],
        capture_output=True,
        text=True,
        env=env,
        timeout=300,
    )
    assert configure.returncode == 0, configure.stdout + configure.stderr
    build = subprocess.run(
        [cmake, "--build", str(tree / "build"), "--target", "RirevaziroVa_stub"],
        capture_output=True,
        text=True,
        env=env,
        timeout=300,
    )
    assert build.returncode != 0
    assert (
        "row 11 (set_aspect_equal_3d): .params: expected a text, found 'ax'"
        in build.stdout + build.stderr
    )


# ---- what mypy makes of it -----------------------------------------------------------------------


@pytest.fixture(scope="module")
def mypy_cache(tmp_path_factory):
    return tmp_path_factory.mktemp("mypy-cache")


def mypy(tmp_path, cache, versions, *scripts, untyped=False):
    """{Python version: [(script number, line, error code, message)]} of what mypy reports on the
    scripts, reading the installed stub as it would for that version of Python (or, `untyped`, a
    stub in which every name of the module is Any)."""
    tmp_path.mkdir(exist_ok=True)
    for k, script in enumerate(scripts):
        (tmp_path / f"script{k}.py").write_text(script, encoding="utf-8")
    env = plain_env()  # the installed distribution is what is checked
    if untyped:
        (tmp_path / "untyped").mkdir()
        (tmp_path / "untyped" / "RirevaziroVa.pyi").write_text(
            "from typing import Any\n\ndef __getattr__(name: str) -> Any: ...\n", encoding="utf-8"
        )
        env["MYPYPATH"] = str(tmp_path / "untyped")  # found before site-packages
    found = {}
    for version in versions:
        # Packages without types of their own (openseespy, pandas) are not the stub's business; a
        # module mypy cannot find at all still is.
        done = subprocess.run(
            [
                sys.executable,
                "-m",
                "mypy",
                "--python-version",
                version,
                "--cache-dir",
                str(cache),
                "--disable-error-code",
                "import-untyped",
                "--no-error-summary",
                *(f"script{k}.py" for k in range(len(scripts))),
            ],
            cwd=tmp_path,
            env=env,
            capture_output=True,
            text=True,
            timeout=600,
        )
        errors = re.findall(
            r"^script(\d+)\.py:(\d+): error: (.*)  \[([\w-]+)\]$", done.stdout, re.M
        )
        assert done.returncode == (1 if errors else 0) and not done.stderr, (
            done.stdout + done.stderr
        )
        assert len(errors) == done.stdout.count(": error:"), done.stdout
        found[version] = [(int(k), int(line), code, message) for k, line, message, code in errors]
    return found


# The oldest Python the module supports and the running one.
VERSIONS = sorted({"3.10", "%d.%d" % sys.version_info[:2]})


def test_mypy_refuses_a_misspelt_name_or_option_and_a_text_for_a_number(tmp_path, mypy_cache):
    found = mypy(
        tmp_path,
        mypy_cache,
        VERSIONS,
        "\n".join(
            [
                "import RirevaziroVa as rv",
                "rv.DrawModle(showFig=False)",
                "rv.DrawModel(showFgi=False)",
                "rv.round_to_N('x', 3)",
                "rv.__version__",
                # another drawing's option: accepted
                "rv.DrawModel(showFig=False, ElementClassMap={})",
                "rv.round_to_N(rv.inch * 2, 3)",
                "rv.createFigBucket(FigName='f', facecolor='w', edgecolor='k', dpi=100)",
                "rv.drawDeformedShape(10, 1)",
                "",
            ]
        ),
    )
    expected = [
        (0, 2, "attr-defined"),
        (0, 3, "call-arg"),
        (0, 4, "arg-type"),
        (0, 5, "attr-defined"),
        (0, 8, "call-arg"),
        (0, 9, "call-arg"),
    ]
    assert {
        version: [error[:3] for error in errors] for version, errors in found.items()
    } == dict.fromkeys(VERSIONS, expected)
    messages = [error[3] for error in found["3.10"]]
    assert (
        messages[1]
        == 'Unexpected keyword argument "showFgi" for "DrawModel"; did you mean "showFig"?'
    )
    assert (
        messages[2]
        == 'Argument 1 to "round_to_N" has incompatible type "str"; expected "SupportsFloat"'
    )
    assert messages[3] == 'Module has no attribute "__version__"'


def test_mypy_reads_the_stub_and_reports_a_wrong_keyword(tmp_path, mypy_cache):
    found = mypy(
        tmp_path,
        mypy_cache,
        VERSIONS,
        "import RirevaziroVa as rv\nrv.round_to_N(1234.5, significant_digit=2)\n",
        "import RirevaziroVa as rv\nrv.setMyUnits('m', 'kN')\nrv.round_to_N(rv.inch, 2)\n"
        "rv.DrawModel(FigAx=[], Title='frame')\nrv.ops_recorder('Node', '-file', 'out.txt')\n",
    )
    assert found == dict.fromkeys(
        VERSIONS,
        [
            (
                0,
                2,
                "call-arg",
                'Unexpected keyword argument "significant_digit" for '
                '"round_to_N"; did you mean "significant_digits"?',
            )
        ],
    )


def test_mypy_accepts_the_code_of_the_reference_and_the_readme(tmp_path, mypy_cache):
    # mypy finds fault with some of the blocks' own code (a dict literal of mixed values is a dict
    # of objects to it), with the stub as with a module whose every name is Any: the stub adds
    # nothing.
    blocks = [param.values[0] for param in python_blocks()]
    assert sum("import RirevaziroVa as rv" in block for block in blocks) >= 10
    typed = mypy(tmp_path / "typed", mypy_cache, VERSIONS, *blocks)
    assert typed == mypy(
        tmp_path / "untyped", mypy_cache / "untyped", VERSIONS, *blocks, untyped=True
    )
