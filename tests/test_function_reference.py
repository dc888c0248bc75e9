"""docs/functions.md is held to the module: every function has one entry under the group of the
folder that builds it, each heading is the function's signature as inspect prints it, and each
drawing's option table names exactly the options the drawing reads, with their defaults. The
options are recorded by replacing the module's setKWarg, through which every drawing reads them,
for one call on a live model; the drawings are the rows of the function table that say which
options they read (`.options`, `.options_of`), as the stub generator reads them."""

import importlib.util
import inspect
import pathlib
import re

import pytest

from function_table import TABLE
from live_models import build_portal_2d

ROOT = pathlib.Path(__file__).resolve().parent.parent
REFERENCE = ROOT / "docs" / "functions.md"

# Group heading of the reference -> the source folder whose body header declares its functions.
GROUPS = {
    "Units, plotting helpers, colours and notebook buttons": "helpers",
    "Frame-analysis tool": "frame",
    "Model views": "views",
    "Element responses, force diagrams and story drift": "response",
    "Model queries and beam-integration rules": "queries",
    "Analysis runners and ground-motion records": "analysis",
    "Fiber sections, materials and moment-curvature": "sections",
    "Steel-shape tables": "shapes",
}
HEADING = re.compile(r"^(#{2,3}) (.+)$", re.M)
ENTRY_HEADING = re.compile(r"^`(\w+)(\(.*\))`$")
OPTION_ROW = re.compile(r"^\| `(\w+)` \| ([^|]+) \| [^|]+ \|$", re.M)
SAME_OPTIONS = re.compile(r"^Options: those of `(\w+)`\.$", re.M)


def read_reference():
    """[(group title, name, signature text, entry text)] in the reference's order."""
    text = REFERENCE.read_text(encoding="utf-8")
    heads = list(HEADING.finditer(text))
    entries, group = [], None
    for k, head in enumerate(heads):
        end = heads[k + 1].start() if k + 1 < len(heads) else len(text)
        if head.group(1) == "##":
            group = head.group(2)
            continue
        match = ENTRY_HEADING.match(head.group(2))
        assert match, f"an entry heading is `name(signature)`: {head.group(0)!r}"
        entries.append((group, match.group(1), match.group(2), text[head.end() : end]))
    return entries


ENTRIES = read_reference()
BY_NAME = {name: (group, signature, body) for group, name, signature, body in ENTRIES}


def module_functions(rv):
    return sorted(
        name for name, value in vars(rv).items() if not name.startswith("__") and callable(value)
    )


def test_every_function_has_exactly_one_entry(rv):
    names = [name for _, name, _, _ in ENTRIES]
    assert len(names) == len(set(names)), sorted({n for n in names if names.count(n) > 1})
    assert sorted(names) == module_functions(rv)
    assert len(names) == len(TABLE)


@pytest.mark.parametrize("name", sorted(BY_NAME))
def test_heading_is_the_signature_inspect_prints(rv, name):
    assert BY_NAME[name][1] == str(inspect.signature(getattr(rv, name)))


def declared_bodies(folder):
    header = (ROOT / "src" / folder / f"{folder}.h").read_text()
    return {
        name.strip()
        for names in re.findall(r"\bBody\s+([^;]+);", header)
        for name in names.split(",")
    }


@pytest.mark.parametrize("group, folder", GROUPS.items())
def test_each_group_holds_the_functions_its_folder_builds(group, folder):
    listed = {name for g, name, _, _ in ENTRIES if g == group}
    assert listed == declared_bodies(folder)


def test_every_entry_stands_in_a_known_group():
    assert {g for g, _, _, _ in ENTRIES} == set(GROUPS)


# ---- drawing options -----------------------------------------------------------------------------


def frame_records():
    """The frame tool's node and element records of the live portal below."""
    nodes = {1: (0.0, 0.0), 2: (0.0, 3.0), 3: (4.0, 3.0), 4: (4.0, 0.0)}
    members = {11: (1, 2, "Column"), 12: (2, 3, "Beam"), 13: (4, 3, "Column")}
    NodeDataArray = {tag: {"Xcoord": x, "Ycoord": y} for tag, (x, y) in nodes.items()}
    ElementDataArray = {
        tag: {"NodeI": i, "NodeJ": j, "StructuralElement": kind}
        for tag, (i, j, kind) in members.items()
    }
    return {"NodeDataArray": NodeDataArray, "ElementDataArray": ElementDataArray}


SECTION = {
    "sectionCall": ["section", "Fiber", 1, "-GJ", 1.0],
    "core": ["patch", "rect", 1, 2, 2, -1.0, -1.0, 1.0, 1.0],
}
FLOORS = {0: {"FirstNodeTag": 1, "FloorYcoord": 0.0}, 1: {"FirstNodeTag": 2, "FloorYcoord": 3.0}}


def declared_drawings():
    """The functions whose rows say which options they read, in table order."""
    spec = importlib.util.spec_from_file_location(
        "gen_stubs", ROOT / "src" / "module" / "gen_stubs.py"
    )
    gen_stubs = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(gen_stubs)
    return list(gen_stubs.drawings(gen_stubs.read_table(ROOT / "src")))


# A small call of each drawing that needs more than `showFig=False` on the portal below.
CALLS = {
    "createFigBucket": lambda rv: rv.createFigBucket(
        FigName="bucket", facecolor="w", edgecolor="k"
    ),
    "drawModel": lambda rv: rv.drawModel(),
    "DrawModeShape": lambda rv: rv.DrawModeShape(1, showFig=False),
    "DrawModeShapes": lambda rv: rv.DrawModeShapes(2, showFig=False),
    "drawDeformedShape": lambda rv: rv.drawDeformedShape(10, showFig=False),
    "DrawDeformedShape": lambda rv: rv.DrawDeformedShape(10, showFig=False),
    "drawBMD": lambda rv: rv.drawBMD(),
    "drawAFD": lambda rv: rv.drawAFD(showFig=False, **frame_records()),
    "drawSFD": lambda rv: rv.drawSFD(showFig=False, **frame_records()),
    "DrawStoryDrift": lambda rv: rv.DrawStoryDrift(FLOORS),
    "drawFiberSection": lambda rv: rv.drawFiberSection(SECTION, showFig=False),
}
# One small call of every function that reads drawing options.
DRAWINGS = {
    name: CALLS.get(name, lambda rv, name=name: getattr(rv, name)(showFig=False))
    for name in declared_drawings()
}


@pytest.fixture
def analysed_portal(clean_drawing_env):
    """A 2-D elastic portal after a static step and eigen(2) (live_models.build_portal_2d)."""
    return build_portal_2d()


def read_options(rv, monkeypatch, call):
    """{option: the default the drawing gives it, or None when it has none} in reading order, as
    the drawing asks the module's setKWarg for them."""
    original = rv.setKWarg
    seen = {}

    def recording(name, KWargsList, defaults):
        if name not in seen:
            try:
                seen[name] = ("default", original(name, {}, defaults))
            except KeyError:
                seen[name] = ("required", None)
        return original(name, KWargsList, defaults)

    monkeypatch.setattr(rv, "setKWarg", recording)
    call(rv)
    monkeypatch.setattr(rv, "setKWarg", original)
    return seen


def option_table(name):
    """The option rows of a drawing's entry, or of the entry it names with "Options: those of"."""
    body = BY_NAME[name][2]
    same = SAME_OPTIONS.search(body)
    if same:
        assert not OPTION_ROW.search(body), f"{name}: its own table or another's, not both"
        body = BY_NAME[same.group(1)][2]
    rows = OPTION_ROW.findall(body)
    names = [option for option, _ in rows]
    assert len(names) == len(set(names)), f"{name}: an option listed twice"
    return {option: cell.strip() for option, cell in rows}


@pytest.mark.parametrize("name", sorted(DRAWINGS))
# The portal's elastic members have no sections, so the element-response maps say they draw the
# members alone: here only the options read count.
@pytest.mark.filterwarnings(r"ignore:draw\w+. no section of the model has:UserWarning")
def test_option_table_names_every_option_the_drawing_reads(rv, monkeypatch, analysed_portal, name):
    read = read_options(rv, monkeypatch, DRAWINGS[name])
    table = option_table(name)
    assert read, f"{name} read no option through setKWarg"
    assert set(table) == set(read), {
        "read but not listed": sorted(set(read) - set(table)),
        "listed but not read": sorted(set(table) - set(read)),
    }
    for option, (kind, default) in read.items():
        expected = "required" if kind == "required" else f"`{default!r}`"
        assert table[option] == expected, f"{name}: {option}"


def test_every_function_with_keyword_options_is_among_the_drawings(rv):
    takes_options = {
        name
        for name in module_functions(rv)
        if any(
            p.kind is p.VAR_KEYWORD
            for p in inspect.signature(getattr(rv, name)).parameters.values()
        )
    }
    assert takes_options <= set(DRAWINGS)
    assert set(CALLS) <= set(DRAWINGS), "a call of a function that is no drawing"
    with_tables = {
        name
        for name in BY_NAME
        if OPTION_ROW.search(BY_NAME[name][2]) or SAME_OPTIONS.search(BY_NAME[name][2])
    }
    assert with_tables == set(DRAWINGS)
