"""The source tree keeps its layering, one way down: module/ includes the subsystems, each subsystem
includes only common/ (and its own folder), and common/ has three rooms, shared/ over deps/ over
py/, each including only itself and the rooms below it and naming no type of a floor above it;
no folder keeps state in a slot of erased type. Bodies read their arguments by name, convert caller
data through the converters, reach packages through the facades, raise a new error one way and
name each drawing option once, in its record's list.

Every pattern is matched on the code alone: comments are blanked first, so a rule named in a
comment neither counts nor hides. Where a body really needs what a rule forbids, the file is listed
beside the rule with the reason; a listed file that no longer needs it fails too."""

import pathlib
import re
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
SUBSYSTEMS = ["helpers", "frame", "views", "response", "queries", "analysis", "sections", "shapes"]
# each may include only itself and those after it
COMMON_ROOMS = ["common/shared", "common/deps", "common/py"]
FOLDERS = [*COMMON_ROOMS, "module", *SUBSYSTEMS]

# Who may include whom: a folder's own headers and those of the folders below it.
MAY_INCLUDE = {
    **{room: tuple(r + "/" for r in COMMON_ROOMS[i:]) for i, room in enumerate(COMMON_ROOMS)},
    "module": ("common/", "module/", *(s + "/" for s in SUBSYSTEMS)),
    **{s: ("common/", s + "/") for s in SUBSYSTEMS},
}

# Comments (blanked, line breaks kept) and the literals a comment marker may stand in (kept as they
# are).
TOKEN = re.compile(
    r'//[^\n]*|/\*.*?\*/|\bR"([^()\\\s]{0,16})\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|(?<!\w)\'(?:\\.|[^\''
    r"\\\n])+\'",
    re.S,
)
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"\n]+)[>"]', re.M)


def sources(folder):
    return sorted(p for p in (SRC / folder).rglob("*") if p.suffix in {".h", ".cpp"})


def rel(path):
    return path.relative_to(SRC).as_posix()


def code(path):
    """The file's code: comments blanked, line numbers kept, and pybind11:: spelt py:: (one spelling
    to match)."""
    return code_of(path.read_text())


def code_of(text):
    text = TOKEN.sub(lambda m: re.sub(r"[^\n]", " ", m[0]) if m[0][0] == "/" else m[0], text)
    return text.replace("pybind11::", "py::")


def lines_of(paths):
    return [(p, n, line) for p in paths for n, line in enumerate(code(p).splitlines(), 1)]


def roots():
    return {d.name for d in SRC.iterdir() if d.is_dir()}


def project_includes(path):
    """(form, header) of each project header the file includes; a header whose first folder is one
    of src/'s is the project's in either form, and a quoted header is always meant as the
    project's."""
    return [
        (form, header)
        for form, header in INCLUDE.findall(code(path))
        if form == '"' or header.split("/")[0] in roots()
    ]


def test_the_tree_has_the_expected_folders():
    assert sources("common") and sources("module")
    for folder in FOLDERS:
        assert (SRC / folder).is_dir(), folder
    assert not [p.name for p in SRC.glob("*.cpp")], "sources live in their folders"
    homeless = [
        rel(p)
        for p in SRC.rglob("*")
        if p.suffix in {".h", ".cpp"} and not rel(p).startswith(tuple(f + "/" for f in FOLDERS))
    ]
    assert homeless == [], (
        "every source lives in a folder the layering names (common/ only in its three rooms)"
    )


@pytest.mark.parametrize("folder", FOLDERS)
def test_includes_go_only_down(folder):
    wrong = [
        f"{rel(p)}: {header}"
        for p in sources(folder)
        for _, header in project_includes(p)
        if not header.startswith(MAY_INCLUDE[folder])
    ]
    assert wrong == []


def test_project_headers_are_included_in_quotes_from_src():
    # One form, so the layering reads every include; a path from the including file would dodge it
    # (generated headers, such as helpers/colour_lists.h, are named from src/ as well).
    wrong = [
        f"{rel(p)}: {form}{header}"
        for folder in FOLDERS
        for p in sources(folder)
        for form, header in project_includes(p)
        if form != '"' or header.split("/")[0] not in roots() or ".." in header.split("/")
    ]
    assert wrong == []


def body_sources():
    return [p for folder in SUBSYSTEMS for p in sources(folder)]


# (pattern, why, {file: reason} for the bodies that really need it)
BODY_RULES = [
    (
        r"\bpy::module_?::import\b|\bPyImport_\w+\(",
        "a body asks a facade, never imports a package",
        {},
    ),
    (r"\bc\s*\[\s*\d+\s*\]|\.params\b", "a body reads its arguments by name through args<N>()", {}),
    (
        r"\bpy::cast\s*<|\.cast\s*<|\busing\s+py::cast\b|\bPy(Float|Long|Unicode|Bytes)_As\w*\(|"
        r"\bPyFloat_AS_DOUBLE\(|\bPyNumber_(Index|Float|Long|AsSsize_t)\(",
        "caller data becomes a C++ value only through common/py/convert.h",
        {
            "shapes/constants.cpp": (
                "the module's own literal numbers (not a caller's) become the "
                "doubles of the shape tables, each integer checked to convert exactly"
            ),
            "sections/strain_history.cpp": (
                "a cycle count saturates at LLONG_MAX for the history budget, where "
                "convert::to_long would raise OverflowError before the budget's own message"
            ),
        },
    ),
    (r"_Py[A-Z]\w*\(", "private interpreter calls sit behind common/py/compat.h", {}),
    (
        r"pyops::(add|subtract|multiply|true_divide|negative)\(|\bPyNumber_(?!Index\(|Float\(|Lon"
        r"g\(|AsSsize_t\(|Check\()\w+\(",
        "Python arithmetic is written with pybind11's operators",
        {},
    ),
    (
        r"\.module\(\)|\.object\(\)\s*\.attr\(|\bPyObject\s*\*|float_value",
        "a body reaches its dependencies through the "
        "facades and converts through common/py/convert.h",
        {},
    ),
    (
        r"\b(?:ax(?:es)?_?|ax[A-Z]\w*|\w*Ax(?:es)?_?|\w*[fF]ig(?:ure)?s?_?)(?:\(\)|\[[^]]*\])?"
        r"\s*(?:\.|->)\s*attr\s*\(",
        "a figure or axes is called through its facade (Figure, Axes), which takes the model lock",
        {
            "helpers/colours.cpp": "the colour chart is a plotly figure of its own, not pyplot's",
            "views/model_view_plotly.cpp": "the model's plotly figure is its own, not pyplot's",
        },
    ),
    (
        r"\.as_object\(\)",
        "a facade's raw module leaves it only for the caller's own code",
        {
            "helpers/buttons.cpp": (
                "the widgets module goes into the namespace in "
                "which the caller's Command text is evaluated"
            ),
            "helpers/expressions.cpp": (
                "pyplot and random go into the namespace in "
                "which the caller's expression is evaluated"
            ),
            "sections/section_drawing.cpp": (
                "pyplot is the first argument of the caller's fiber and layer drawers"
            ),
        },
    ),
    (
        r"\.command\(|call_tuple\(",
        "OpenSees: typed queries, command words, and ops.apply for command(*args)",
        {},
    ),
    (r"\bpy::arg(_v)?\b", 'keywords are spelled "name"_a', {}),
    (
        r"(\.|->)\s*(figure|subplots)\s*\(|\.attr\(\s*\"(figure|subplots?|add_subplot|add_axes|Fi"
        r"gure|gcf)\"\s*\)",
        "a drawing's figure is opened by Pyplot::open (own "
        "or given) or Pyplot::new_figure (its own, one axes)",
        {
            "helpers/figures.cpp": (
                "createFigBucket makes a grid of axes, numbered row by row, on its figure"
            ),
            "helpers/quick_plots.cpp": (
                "a plot with an empty title lets pyplot name the figure (plt.subplots())"
            ),
        },
    ),
    (
        r"\bFigAx\s*\[|pyops::\w+\([^;]*\bFigAx\b",
        "whether the figure is the drawing's own is Pyplot::open's to decide",
        {},
    ),
    (
        r"\bkwargs\s*\[[^\]]*\](?!\s*=[^=])",
        "a drawing reads the caller's keywords through DrawingOptions",
        {},
    ),
]


@pytest.mark.parametrize("pattern, why, allowed", BODY_RULES, ids=[why for _, why, _ in BODY_RULES])
def test_bodies_keep_the_conventions(pattern, why, allowed):
    hits = [
        (rel(p), f"{rel(p)}:{n}: {line.strip()}")
        for p, n, line in lines_of(body_sources())
        if re.search(pattern, line)
    ]
    assert [hit for file, hit in hits if file not in allowed] == [], why
    assert sorted(set(allowed) - {file for file, _ in hits}) == [], (
        "listed as needing it, no longer does"
    )


# One way to raise a new error: pyops::raise, with a type and a text. Beside it a throw passes on
# only the error a failed C-API call has set (py::error_already_set) or states an internal invariant
# (std::logic_error). The bodies and the two rooms above the plumbing hold to it; common/py (where
# the helper lives, and the converters give the interpreter's own messages) and module/ (the
# boundary that turns C++ exceptions into Python ones) set errors through the C API.
RAISING_ROOMS = [*SUBSYSTEMS, "common/shared", "common/deps"]
OTHER_RAISE = re.compile(
    r"\bPyErr_(?:Format\w*|Set\w+|NoMemory|Bad\w+)\s*\(|\bpy::(?:set_error|raise_from)\s*\(|\bpyb"
    r"ind11_fail\s*\(|\bthrow\s+(?!py::error_already_set\s*\(|std::logic_error\s*\()[\w:]+\s*[({]"
)
RAISES_OTHERWISE = {
    "common/deps/ops.cpp": (
        "the ImportError naming a missing system library carries the loader's error as its cause "
        "(raise ... from ...)"
    ),
}


def test_new_errors_are_raised_one_way():
    hits = [
        (rel(p), f"{rel(p)}:{n}: {line.strip()}")
        for folder in RAISING_ROOMS
        for p, n, line in lines_of(sources(folder))
        if OTHER_RAISE.search(line)
    ]
    assert [hit for file, hit in hits if file not in RAISES_OTHERWISE] == [], (
        "pyops::raise(type, text)"
    )
    assert sorted(set(RAISES_OTHERWISE) - {file for file, _ in hits}) == [], (
        "listed as needing it, no longer does"
    )


@pytest.mark.parametrize(
    "line, other",
    [
        ('PyErr_Format(PyExc_TypeError, "%s must be text", name);', True),
        ("PyErr_SetObject(PyExc_KeyError, key.ptr());", True),
        ("py::set_error(PyExc_KeyError, error);", True),
        ('throw py::value_error("math domain error");', True),
        ('throw std::runtime_error("no tables");', True),
        ("throw too_many();", True),
        ('pyops::raise(PyExc_ValueError, "math domain error");', False),
        ("if (!found) throw py::error_already_set();", False),
        ('throw std::logic_error("a body reads 3 parameters");', False),
        ("throw error;", False),
        ("throw;", False),
    ],
)
def test_another_way_to_raise_is_found(line, other):
    assert bool(OTHER_RAISE.search(line)) is other


# ---- drawing options, each named once ------------------------------------------------------------

# A name written beside its member ({"Title", &O::Title}): a drawing names each option once, in its
# record's list (read(Title) in RV_OPTIONS), which gives both.
NAMED_TWICE = re.compile(r'"(\w+)"\s*,\s*&\s*\w+::\1\b')

# Options a drawing reads at its own moment (late(...) in its record's list,
# read_late<&Record::name>) instead of with the others at its start: the reading order is what a
# caller's setKWarg and a missing option's KeyError see.
LATE_READS = {
    "response/element_response.cpp": (
        {"ResponseIndex", "ViewAngle"},
        "ResponseIndex only once the action is known to be valid; ViewAngle after the "
        "model and the vertical axis are checked",
    ),
    "response/force_diagrams.cpp": (
        {"OpenSeesPyPath"},
        "just before the model is loaded; drawBMD prints ampFactor first",
    ),
    "response/story_drift.cpp": (
        {"OpenSeesPyPath"},
        "just before the model is loaded, as in every diagram",
    ),
}


def test_drawings_name_each_option_once():
    twice = [
        f"{rel(p)}:{n}: {line.strip()}"
        for folder in FOLDERS
        for p, n, line in lines_of(sources(folder))
        if NAMED_TWICE.search(line)
    ]
    assert twice == [], "an option is listed once, in its record's RV_OPTIONS list"


def test_late_options_are_read_at_their_own_moment():
    bodies = lines_of(body_sources())
    read = {}
    for p, _, line in bodies:
        for option in re.findall(r"\bread_late\s*<\s*&\s*\w+::(\w+)\s*>", line):
            read.setdefault(rel(p), set()).add(option)
    assert read == {file: options for file, (options, _) in LATE_READS.items()}
    listed = {
        option for _, _, line in bodies for option in re.findall(r"(?<![\w.>])late\((\w+)\)", line)
    }
    assert listed == set().union(*(options for options, _ in LATE_READS.values())), (
        "every option a list names late(...) is read by read_late, or its member stays empty"
    )


def test_private_interpreter_calls_only_in_the_compatibility_header():
    hits = [
        rel(p)
        for folder in FOLDERS
        for p in sources(folder)
        if re.search(r"\b_Py[A-Z]\w*\(", code(p))
    ]
    assert hits == ["common/py/compat.h"]


# ---- one reader of a caller's iterables ----------------------------------------------------------

# A walk through the iterator protocol runs the caller's code (an iterator's __next__, a mapping's
# items()) and may never end: only pyops's reader (read_items, read_view, for_each_item, read_list,
# read_tuple) takes it, looking for Ctrl-C as it goes. A py::list, py::tuple or py::dict is walked
# by index (pybind11's own iterators for these types: no caller code, a known end), and so is a C++
# container. So a range-for over one Python object, the unpacking of one into a call (f(*args)), and
# the conversions and builtins that walk what they are given (list(x), tuple(x), dict(x), max(x),
# "".join(x), ...), the containers built from one (py::set s(x), a list's extend(x), numpy's
# array(x) and asarray(x), x.cast<std::vector<...>>()) take only the reader's answer, a tuple made
# there (py::make_tuple) or a name declared as one of those holders; the raw walks of the C API
# (PyObject_GetIter, PyIter_Next, PySequence_List, ...) stay in the reader.
# A declaration is found by its name: as a local or parameter of the function before the walk,
# else in the file and the headers it may include (a function called: every one so named).
WALKS_ALLOWED = {
    "common/py/pyops.h": "the reader itself, and `in` on an iterable without __contains__",
}
HOLDER = re.compile(
    r"(?:const\s+)?(?:py::(?:list|tuple|dict)|std::(?:vector|array|initializer_list|span|optional)"
    r"\b)"
)
SIZE = re.compile(r"(?:const\s+)?(?:(?:std::)?size_t|int|long|long long|Py_ssize_t|auto)\b")
READER = re.compile(
    r"(?:pyops::)?read_(?:items|view|list|tuple)\(|py::reinterpret_(?:borrow|steal)<py::(?:list|t"
    r"uple|dict)>\(|\{|py::make_tuple\("
)
PYTHON_LOOP = re.compile(
    r"\bfor\s*\(\s*(?:\[\[\w+\]\]\s*)?(?:(?:const\s+)?py::\w+\s*&{0,2}|auto)\s*\w+\s*:(?!:)"
)
# The forms that walk what they are given, each alone: a form taken out fails its case in
# test_a_direct_walk_is_found.
RAW_WALK = re.compile(
    "|".join(
        [
            r"\bPyObject_GetIter\(",
            r"\bPyIter_Next\(",
            r"\bpy::iter\(",
            r"\bPySequence_List\(",
            r"\bPySequence_Tuple\(",
            r"\bPySequence_Fast\(",
            r"\bnew_list\(",
        ]
    )
)
WALKS_ITS_ARGUMENT = re.compile(
    "|".join(
        [
            r"\bbuiltins\(\)\.(?:max|min|sorted|sum|list|tuple|set|dict|any|all)\(",
            r"\"join\"\)\(",
            r"\)\s*\(\s*\*(?!\*)",  # f(*args)
            r"\bpy::(?:list|tuple|dict)\s*(?:\w+\s*)?\((?!\s*\))",
            r"\bpy::(?:frozen)?set\s*(?:\w+\s*)?\((?!\s*\))",
            r"\"extend\"\)\(",
            r"(?:\.|\battr\(\s*\")(?:as)?array(?:\"\s*\))?\(",  # numpy's array(x), asarray(x)
            r"\bpy::cast\s*<\s*(?:const\s+)?std::vector\s*<[^;()]*>\s*>\s*\(",
        ]
    )
)
# x.cast<std::vector<...>>() walks x, the object before it.
WALKED_BY_ITS_CAST = re.compile(r"\.\s*cast\s*<\s*(?:const\s+)?std::vector\b")
NOT_TYPES = {"return", "else", "case", "new", "delete", "throw", "operator"}


def enclosed(text, start):
    """From `start` to the bracket that closes the one open before it."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] in "([{":
            depth += 1
        elif text[i] in ")]}":
            if depth == 0:
                return text[start:i]
            depth -= 1
    return text[start:]


def declared_types(name, text):
    """The types `name` is declared with in `text`: a variable, parameter, member or function."""
    found = re.finditer(
        r"(?:^|[;{}(,<]|\bconst\b)\s*(?:(?:inline|static|constexpr|explicit|virtual)\s+)*"
        r"((?:const\s+)?[\w:]*\w(?:\s*<[^;{}()\n]*?>)?)(?:\s+|\s*[&*]{1,2}\s*)(?:const\s+)?"
        r"(?:\w+(?:\([^;()]*\))?\s*,\s*)*(?:\w+::)*" + re.escape(name) + r"\s*[;,=({)\[>]",
        text,
        re.M,
    )
    return [m[1] for m in found if m[1].split()[-1] not in NOT_TYPES]


def walked_by_index(walked, scope, wide):
    """Whether the expression `walked` is the reader's answer or is declared as a holder (a data
    member: so declared somewhere; a function: every one so named)."""
    if READER.match(walked.strip()):
        return True
    walked = re.sub(r"<[^<>()]*>", "", walked.strip())
    if re.fullmatch(r"\d+|(?:[\w.\->]*\.)?size\(\)|py::len\(.*\)", walked):
        return True
    head = walked.split("(", 1)[0]
    name = re.search(r"(\w+)\s*$", head)
    if not name:
        return False
    member = re.search(r"(?:\.|->)\s*\w+\s*$", head)
    types = (not member and declared_types(name[1], scope)) or declared_types(name[1], wide)
    aliases = dict(re.findall(r"\busing\s+(\w+)\s*=\s*([^;]+);", wide))
    types = [
        re.sub(r"^(?:const\s+)?std::(?:shared|unique)_ptr<\s*(\w+)\s*>$", r"\1", t) for t in types
    ]
    types = [aliases.get(t.split()[-1], t) for t in types]
    if member and head == walked:
        return any(HOLDER.match(t) for t in types)
    return bool(types) and all(HOLDER.match(t) for t in types)


def function_before(text, pos):
    """The function around `pos`, from its first line (and its template line) to `pos`."""
    starts = [m.start() for m in re.finditer(r"^[\w:]", text[:pos], re.M)] or [0]
    k = len(starts) - 1
    if k > 0 and text.startswith("template", starts[k - 1]):
        k -= 1
    return text[starts[k] : pos]


def first_argument(given):
    """The first of the arguments a call is given (`given`: the text between its brackets)."""
    depth = 0
    for i, char in enumerate(given):
        if char in "([{":
            depth += 1
        elif char in ")]}":
            depth -= 1
        elif char == "," and depth == 0:
            return given[:i].strip()
    return given.strip()


def operand_before(text, end):
    """The expression that ends at `end`: a name, its members, and a call or subscript of it."""
    m = re.search(
        r"(?:[\w:]+\s*(?:\.|->)\s*)*[\w:]+\s*(?:\([^()]*\)|\[[^][]*\])?\s*$",
        text[max(0, end - 200) : end],
    )
    return m[0].strip() if m else ""


def direct_walks(text, wide):
    """Where `text` walks a Python object other than through the reader or by index; `wide` holds
    the declarations of its members and functions."""
    found = [m.start() for m in RAW_WALK.finditer(text)]
    for m in PYTHON_LOOP.finditer(text):
        if not walked_by_index(enclosed(text, m.end()), function_before(text, m.start()), wide):
            found.append(m.start())
    for m in WALKS_ITS_ARGUMENT.finditer(text):
        scope, given = function_before(text, m.start()), enclosed(text, m.end()).strip()
        if m[0].startswith("builtins") and "," in given:
            continue  # max(a, b) walks neither
        made = re.match(r"py::(?:list|tuple|dict|(?:frozen)?set)\b", m[0])
        if not made:
            given = first_argument(given)  # f(*args, **kwargs), np.array(x, "dtype"_a = ...)
        if made and (
            re.match(r"(?:const\s+)?[\w:<>]+\s*[&*]?\s+\w+\s*(?:,|$)", given)  # parameters
            or re.match(r'"\w+"_a|\d', given)  # keywords, a size
            or re.search(r"[-+*/?]", given)
            or re.fullmatch(r"\w+", given)
            and all(SIZE.match(t) for t in declared_types(given, scope) or ["?"])
        ):
            continue
        if not walked_by_index(given, scope, wide):
            found.append(m.start())
    for m in WALKED_BY_ITS_CAST.finditer(text):
        if not walked_by_index(
            operand_before(text, m.start()), function_before(text, m.start()), wide
        ):
            found.append(m.start())
    return sorted(set(found))


def test_callers_objects_are_walked_by_the_one_reader():
    headers = {rel(p): code(p) for folder in FOLDERS for p in sources(folder) if p.suffix == ".h"}
    hits = []
    for folder in FOLDERS:
        for p in sources(folder):
            text = code(p)
            wide = "\n".join(
                [text, *(h for name, h in headers.items() if name.startswith((folder, "common/")))]
            )
            lines = text.splitlines()
            for pos in direct_walks(text, wide):
                n = text.count("\n", 0, pos) + 1
                hits.append((rel(p), f"{rel(p)}:{n}: {lines[n - 1].strip()}"))
    assert [hit for file, hit in hits if file not in WALKS_ALLOWED] == [], (
        "pyops::read_items / read_view / read_list, or a py::list, py::tuple or py::dict"
    )
    assert sorted(set(WALKS_ALLOWED) - {file for file, _ in hits}) == [], (
        "listed as needing it, no longer does"
    )


@pytest.mark.parametrize(
    "function, direct",
    [
        ("void f(py::handle values) {\n    for (py::handle v : values) g(v);\n}", True),
        ("void f(py::handle vs) {\n    for (py::handle v : pyops::read_items(vs)) g(v);\n}", False),
        ('void f(py::handle m) {\n    for (py::handle k : m.attr("keys")()) g(k);\n}', True),
        (
            'void f(py::handle m) {\n    for (py::handle k : pyops::read_view(m, "keys")) g(k);\n}',
            False,
        ),
        ("void f() {\n    py::list done;\n    for (py::handle v : done) g(v);\n}", False),
        (
            "void f() {\n    std::vector<py::object> ts;\n    for (py::handle t : ts) g(t);\n}",
            False,
        ),
        ("void f(ViewContext& m) {\n    for (py::handle t : m.element_tags()) g(t);\n}", True),
        ("void f(py::handle x) {\n    py::tuple t(x);\n}", True),
        ("void f(py::handle x) {\n    const py::tuple t = pyops::read_tuple(x);\n}", False),
        ("void f(int n) {\n    py::tuple t(n);\n}", False),
        ("void f(py::handle x) {\n    g(py::list(x));\n}", True),
        ('void f(py::handle a) {\n    fn.attr("g")(*a);\n}', True),
        ("void f(py::handle a) {\n    builtins().max(a);\n}", True),
        ("void f(py::handle a, py::handle b) {\n    builtins().max(a, b);\n}", False),
        ('void f(py::handle a) {\n    py::str(",").attr("join")(a);\n}', True),
        ("void f(py::handle it) {\n    PyIter_Next(it.ptr());\n}", True),
        ("void f(py::handle x) {\n    pyops::new_list(x);\n}", True),
        ("void f(py::handle x) {\n    g(py::iter(x));\n}", True),
        ("void f(py::handle x) {\n    g(PyObject_GetIter(x.ptr()));\n}", True),
        ("void f(py::handle x) {\n    g(PySequence_List(x.ptr()));\n}", True),
        ("void f(py::handle x) {\n    g(PySequence_Tuple(x.ptr()));\n}", True),
        ('void f(py::handle x) {\n    g(PySequence_Fast(x.ptr(), "no sequence"));\n}', True),
        ("void f(py::handle x) {\n    auto v = x.cast<std::vector<double>>();\n}", True),
        ("void f() {\n    py::list l;\n    auto v = l.cast<std::vector<double>>();\n}", False),
        ("void f(py::handle x) {\n    auto v = py::cast<std::vector<double>>(x);\n}", True),
        ("void f(py::handle x) {\n    py::set s(x);\n}", True),
        ('void f(py::handle x) {\n    py::list l;\n    l.attr("extend")(x);\n}', True),
        ('void f(py::handle x) {\n    np.attr("asarray")(x, "dtype"_a = "float");\n}', True),
        ("void f(py::handle x) {\n    Numpy().array(x);\n}", True),
        ("void f() {\n    py::list rows;\n    Numpy().array(rows);\n}", False),
        ("void f(py::handle a) {\n    Numpy().array(py::make_tuple(a, a));\n}", False),
    ],
)
def test_a_direct_walk_is_found(function, direct):
    # The tags a view context holds are its OpenSees interface's answer (which a caller may give): a
    # member function so declared is no holder, whatever another of its name gives.
    wide = function + "\nconst py::object& element_tags();\nstd::vector<long long> element_tags();"
    assert bool(direct_walks(function, wide)) is direct


# ---- one shape per job ---------------------------------------------------------------------------

FUNCTION_NAMES = {row[0] for row in __import__("function_table").TABLE}

HELPER_DEFINITION = re.compile(
    r"^(?:template\s*<[^>]*>\s*)?(?:inline\s+|static\s+)?[\w:<>]+\s+(list_of|item|num|pair)\s*\("
)


def test_small_helpers_are_written_once_in_pyops():
    copies = [
        f"{rel(p)}:{n}: {line.strip()}"
        for folder in FOLDERS
        for p, n, line in lines_of(sources(folder))
        if p.name != "pyops.h" and HELPER_DEFINITION.match(line)
    ]
    assert copies == []


def test_common_names_no_subsystem():
    hits = [
        f"{rel(p)}:{n}: {line.strip()}"
        for p, n, line in lines_of(sources("common"))
        if re.search(r"\b(" + "|".join(SUBSYSTEMS) + r")::", line)
    ]
    assert hits == []


# The names a folder gives types: classes, structs, unions and enums it defines (a declaration
# alone gives none: it names a type defined elsewhere), its aliases and its template parameters.
TYPE_NAMED = re.compile(
    r"\b(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(?:\w+\s*::\s*)*(\w+)\s*(?:final\s*)?"
    r"(?::[^;{()]*)?\{|\busing\s+(\w+)\s*=|\b(?:typename|class)\s*(?:\.\.\.)?\s*(\w+)\s*(?=[,>=])"
)
TEXT = re.compile(
    r'\bR"([^()\\\s]{0,16})\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|(?<!\w)\'(?:\\.|[^\'\\\n])+\'', re.S
)


def bare_code(path):
    """The file's code with its texts blanked too: a key or a message may spell a type's name."""
    return TEXT.sub(lambda m: re.sub(r"[^\n]", " ", m[0]), code(path))


def type_names(folders):
    return {
        next(name for name in m.groups() if name)
        for folder in folders
        for p in sources(folder)
        for m in TYPE_NAMED.finditer(bare_code(p))
    }


def foreign_type_uses(room, above):
    """Each line of `room` that names a type only the folders `above` it give, in whatever
    namespace."""
    foreign = type_names(above) - type_names([room])
    word = re.compile(r"\b(" + "|".join(sorted(foreign)) + r")\b")
    return [
        f"{rel(p)}:{n}: {name}"
        for p in sources(room)
        for n, line in enumerate(bare_code(p).splitlines(), 1)
        for name in word.findall(line)
    ]


@pytest.mark.parametrize("room", COMMON_ROOMS)
def test_common_names_no_type_of_a_floor_above(room):
    # A forward declaration dodges the includes: a subsystem's type named in a room, or a higher
    # room's type in a lower one, is a dependency going up all the same.
    assert foreign_type_uses(room, SUBSYSTEMS + COMMON_ROOMS[: COMMON_ROOMS.index(room)]) == []


def test_a_subsystem_type_named_in_common_is_found(tmp_path, monkeypatch):
    # The check itself: a slot typed with the shapes' constants, whatever namespace declares it.
    (tmp_path / "common" / "py").mkdir(parents=True)
    (tmp_path / "shapes").mkdir()
    (tmp_path / "shapes" / "constants.h").write_text(
        "namespace rv::shapes {\nstruct Constants {\n};\n}\n"
    )
    (tmp_path / "common" / "py" / "state.h").write_text(
        "namespace rv {\nstruct Constants;\nstd::shared_ptr<const Constants> slot;\n"
        'const char* key = "Constants";\n}\n'
    )
    monkeypatch.setitem(globals(), "SRC", tmp_path)
    assert foreign_type_uses("common/py", ["shapes"]) == [
        "common/py/state.h:2: Constants",
        "common/py/state.h:3: Constants",
    ]


# A slot of an erased type (a smart pointer to void, std::any) lets a room keep what a floor above
# owns without naming its type, and read it back as any type at all: a wrong one compiles. Each
# owner keeps its own process-wide state, typed, in its own room.
ERASED_SLOT = re.compile(
    r"\b(?:shared_ptr|unique_ptr|weak_ptr)\s*<\s*(?:const\s+)?(?:volatile\s+)?void\b|\bstd::any\b"
    r"|\bany_cast\b"
)


def test_no_state_is_kept_in_a_slot_of_erased_type():
    hits = [
        f"{rel(p)}:{n}: {line.strip()}"
        for folder in FOLDERS
        for p, n, line in lines_of(sources(folder))
        if ERASED_SLOT.search(line)
    ]
    assert hits == []


@pytest.mark.parametrize(
    "line",
    [
        "using KeptSlot = std::shared_ptr<const void>;",
        "std::unique_ptr<void, Free> held;",
        "std::any state;",
        "return *std::any_cast<const Constants>(&state);",
    ],
)
def test_a_slot_of_erased_type_is_found(line):
    assert ERASED_SLOT.search(line)


def test_module_functions_are_reached_as_siblings():
    hits = [
        f"{rel(p)}:{n}: {line.strip()}"
        for p, n, line in lines_of(body_sources())
        for name in re.findall(r'\bglobal\("(\w+)"\)', line)
        if name in FUNCTION_NAMES
    ]
    assert hits == [], "sibling(...) for module functions, global(...) for other module globals"


def test_body_headers_declare_bodies_as_Body():
    # One way to declare a body, so a header reads as the list of what each file offers.
    hits = [
        f"{rel(p)}:{n}: {line.strip()}"
        for folder in SUBSYSTEMS
        for p, n, line in lines_of(sorted((SRC / folder).glob("*.h")))
        if re.search(r"py::object\s+\w+\(Arguments&", line)
    ]
    assert hits == []


# ---- names that read alone ----------------------------------------------------------------------

# A function's definition or declaration, as it starts a line or follows a statement: its return
# type, its (qualified) name and a list of parameter declarations, each a type and perhaps a name
# and a default, then its body, `;` or its qualifiers. A variable made by a constructor call has
# arguments there instead (texts, numbers, expressions), which no parameter declaration matches.
PARAMETER = (
    r"(?:const\s+)?(?:(?:unsigned|signed|long|short)\s+)*[\w:]+(?:\s*<[^;{}()]*?>)?"
    r"(?:\s*[&*]+\s*|\s+)(?:const\s+)?(?:[&*]+\s*)?\w*(?:\s*\[\w*\])?"
    r"(?:\s*=[^,()]*(?:\([^()]*\))?)?"
)
FUNCTION = re.compile(
    r"(?:^|[;{}])\s*(?:template\s*<[^;{}]*?>\s*)?(?:(?:static|inline|constexpr|consteval|virtual|"
    r"explicit|friend|extern)\s+)*(?:const\s+)?(?!(?:return|else|throw|new|delete|case|goto)\b)"
    r"\w[\w:]*(?:\s*<[^;{}()]*?>)?(?:\s*[&*]+\s*|\s+)(?:\w+::)*(\w+)\s*\(\s*(?:"
    + PARAMETER
    + r"(?:\s*,\s*"
    + PARAMETER
    + r")*)?\s*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?"
    r"(?:->\s*[\w:<>]+\s*)?[{;]",
    re.M,
)


def defined_functions(text):
    """(name, line) of each function `text` defines or declares."""
    return [
        (m[1], text.count("\n", 0, m.start(1)) + 1)
        for m in FUNCTION.finditer(text)
        if m[1] not in ("if", "for", "while", "switch", "sizeof", "operator")
    ]


@pytest.mark.parametrize(
    "text, names",
    [
        (
            "Outcome run_pass(const Table& table, py::handle base = py::handle());",
            ["run_pass"],
        ),
        ("py::object Ladder::runPass(const Table& t) const {", ["runPass"]),
        (
            "template <std::size_t N>\nvoid check(py::handle x, const std::array<int, N>& a) {",
            ["check"],
        ),
        ("constexpr OptionDefault list(const char* n) { return {n, empty_list()}; }", ["list"]),
        ('    const py::str lineEnd("\\n"), dtEquals("DT=");', []),
        ('    FrontEnd frontEnd("DrawModeShape");', []),
        ("    py::list patchData(4);", []),
        ("    return PyDict_New();", []),
    ],
)
def test_a_function_definition_is_found(text, names):
    assert [name for name, _ in defined_functions(text)] == names


# A function is named in snake_case, for what it does or gives, unless a spelling from elsewhere
# wins: a body is named as its module function, a constructor as its type, and the methods of the
# facades (common/deps/) and ViewContext's queries as the dependency's calls they stand for.
SPELT_AS_THEIR_DEPENDENCY = ("common/deps/", "common/shared/view_context.h")
NAMED_OTHERWISE = {
    "module/function_table.cpp": (
        {"S", "I", "F", "B", "SharedDict", "SharedXYList"},
        "the makers of a row's defaults, short so that a row's defaults read as its values",
    ),
    "module/RirevaziroVa.cpp": (
        {"PyInit_RirevaziroVa"},
        "the entry the interpreter looks the module up by",
    ),
    "analysis/stepping.h": ({"Dt"}, "the caller's Dt, as given, kept by the step plan"),
}


def test_functions_are_named_in_snake_case():
    bodies, types = FUNCTION_NAMES, type_names(FOLDERS)
    wrong = [
        (rel(p), name, f"{rel(p)}:{line}: {name}")
        for folder in FOLDERS
        for p in sources(folder)
        if not rel(p).startswith(SPELT_AS_THEIR_DEPENDENCY)
        for name, line in defined_functions(code(p))
        if not re.fullmatch(r"[a-z][a-z0-9_]*", name) and name not in bodies | types
    ]
    assert [
        hit for file, name, hit in wrong if name not in NAMED_OTHERWISE.get(file, ({},))[0]
    ] == []
    assert (
        sorted(
            (file, name)
            for file, (names, _) in NAMED_OTHERWISE.items()
            for name in names
            if (file, name) not in {(file, name) for file, name, _ in wrong}
        )
        == []
    ), "listed as named otherwise, no longer is"


def test_no_function_above_the_ground_floor_is_named_as_a_pybind11_name():
    # A name the ground floor spells py::list, py::dict, py::slice ... given to a function of a
    # floor above reads, to whatever resolves names without C++ scopes (code search, a structure
    # view), as if the ground floor called up into that function's folder.
    spelt = {name for p in sources("common") for name in re.findall(r"\bpy::(\w+)", code(p))}
    hits = [
        f"{rel(p)}:{line}: {name}"
        for folder in ["module", *SUBSYSTEMS]
        for p in sources(folder)
        for name, line in defined_functions(code(p))
        if name in spelt
    ]
    assert hits == []


# ---- comments ------------------------------------------------------------------------------------


def continues_a_statement(code_lines, n):
    """Whether line n (from 0) continues a statement begun on an earlier line: the code line before
    it ends neither a statement, nor a block, a label, a control head or a template head."""
    k = n - 1
    while k >= 0 and not code_lines[k].strip():
        k -= 1
    if k < 0:
        return False
    before = code_lines[k].strip()
    if before.startswith("#") or before.endswith((";", "{", "}", "else", "do")):
        return False
    if re.fullmatch(r"(?:public|private|protected|default|case\b.*):|template\s*<.*>", before):
        return False
    if before.endswith(")"):
        # a control head: the parenthesis opened right after if, for, while or switch
        text = "\n".join(code_lines[: k + 1])
        depth, i = 0, len(text) - 1
        while i >= 0:
            depth += {")": 1, "(": -1}.get(text[i], 0)
            if depth == 0:
                break
            i -= 1
        return not re.search(r"\b(?:if|for|while|switch)\s*(?:constexpr\s*)?$", text[:i])
    return True


def split_comments(text):
    """(line, text) of each trailing comment of `text` that stands beside a line continuing a
    statement (a line that ends one, with a `;`)."""
    raw, lines = text.splitlines(), code_of(text).splitlines()
    return [
        (n + 1, raw[n].strip())
        for n, line in enumerate(lines)
        if line.rstrip().endswith(";")
        and raw[n][len(line.rstrip()) :].lstrip().startswith("//")
        and continues_a_statement(lines, n)
    ]


def test_a_trailing_comment_stands_on_its_statements_first_line():
    # Where the formatter splits a declaration or statement to make room for its trailing comment,
    # the comment ends up beside a continuation line, away from what it says: it goes above instead.
    hits = [
        f"{rel(p)}:{n}: {line}"
        for folder in FOLDERS
        for p in sources(folder)
        for n, line in split_comments(p.read_text())
    ]
    assert hits == []


@pytest.mark.parametrize(
    "text, split",
    [
        ("    bool lineVertices =\n        false;  // a line with vertices was drawn", True),
        ("    py::object\n        labelIndex;  // ResponseIndex of the label", True),
        ("    f(a,\n      b);  // why", True),
        ("    bool pending = false;  // asks for an autoscale", False),
        ("    if (converged(ok) && !converged(code))\n        ok = code;  // the first", False),
        ("    if (a &&\n        b)\n        return;  // nothing made", False),
        ("    int w = 2;  // one\n    int x = 1;  // and one beside", False),
        ("    // the comment above\n    int x = 1;  // and one beside", False),
    ],
)
def test_a_split_trailing_comment_is_found(text, split):
    assert bool(split_comments(text)) is split


def test_no_source_line_passes_100_columns():
    # The formatters keep to 100 columns; this holds the lines they leave alone to it as well (the
    # hand-laid tables, comments, docstrings and long texts), in every tracked C++ and Python file.
    tracked = subprocess.run(
        ["git", "ls-files", "*.h", "*.cpp", "*.py"],
        cwd=ROOT,
        capture_output=True,
        text=True,
        check=True,
    ).stdout.split()
    long = [
        f"{name}:{n}"
        for name in tracked
        for n, line in enumerate((ROOT / name).read_text().splitlines(), 1)
        if len(line) > 100
    ]
    assert tracked and long == []
