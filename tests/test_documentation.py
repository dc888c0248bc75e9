"""README.md and docs/functions.md as a new user reads them: every Python block runs as printed,
every link finds its heading or its file, the contents names every function once under its group,
the parameter tables name the parameters and defaults of their function's signature, and the
pictures are those `make docs` makes from the examples."""

import inspect
import os
import pathlib
import re
import subprocess
import sys

import pytest

from function_table import TABLE
from project_files import REQUIREMENTS, pins
from test_function_reference import BY_NAME, ENTRIES, GROUPS

ROOT = pathlib.Path(__file__).resolve().parent.parent
README = ROOT / "README.md"
REFERENCE = ROOT / "docs" / "functions.md"
DOCUMENTS = [README, REFERENCE]

FENCE = re.compile(r"^```(\w*)\n(.*?)^```\n", re.M | re.S)
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")


def without_code(text):
    return FENCE.sub("", text)


def anchors(path):
    """The anchors GitHub gives the headings of a Markdown file: the heading's text in lower case,
    without punctuation, blanks turned into hyphens, "-1", "-2", ... after a repeat."""
    seen, found = {}, []
    for heading in re.findall(
        r"^#{1,6} (.+)$", without_code(path.read_text(encoding="utf-8")), re.M
    ):
        slug = re.sub(r"[^\w\- ]", "", heading.replace("`", "").strip().lower()).replace(" ", "-")
        repeat = seen.get(slug, 0)
        seen[slug] = repeat + 1
        found.append(slug if repeat == 0 else f"{slug}-{repeat}")
    return found


def python_blocks():
    params = []
    for path in DOCUMENTS:
        blocks = [
            code
            for kind, code in FENCE.findall(path.read_text(encoding="utf-8"))
            if kind == "python"
        ]
        params += [pytest.param(code, id=f"{path.name}-{k}") for k, code in enumerate(blocks)]
    return params


# ---- code ----------------------------------------------------------------------------------------


@pytest.mark.parametrize("code", python_blocks())
def test_python_block_runs_as_printed(tmp_path, code):
    (tmp_path / "block.py").write_text(code, encoding="utf-8")
    done = subprocess.run(
        [sys.executable, "block.py"],
        cwd=tmp_path,
        capture_output=True,
        text=True,
        timeout=300,
        env=dict(os.environ, MPLBACKEND="Agg"),
    )
    assert done.returncode == 0, done.stderr[-3000:]


def test_the_readme_opens_with_a_block_that_runs():
    # The first block a reader meets is the quick start, not a fragment of the main example.
    first = next(code for _, code in FENCE.findall(README.read_text(encoding="utf-8")))
    assert first.startswith("import RirevaziroVa as rv\n")


def test_the_readme_and_the_reference_state_the_number_of_functions():
    # The documents write the count out; every other test counts the table itself.
    readme, reference = (" ".join(path.read_text(encoding="utf-8").split()) for path in DOCUMENTS)
    assert f"It offers {len(TABLE)} functions:" in readme
    assert f"Every one of the module's {len(TABLE)} functions," in reference


def test_the_readme_counts_the_functions_the_fuzz_calls_on_every_live_model():
    from live_fuzz import CALLS, LIVE

    text = " ".join(README.read_text(encoding="utf-8").split())
    functions = {row.name for row in CALLS}  # a function may have a second call
    live = len({row.name for row in CALLS if row.on == LIVE})
    assert len(LIVE) == 7
    assert (
        f"The {live} functions that work on the model "
        "live in OpenSees are called on seven live models"
    ) in text
    assert f"the other {len(functions) - live}, " in text


def test_the_readme_names_the_releases_requirements_pins():
    # Each row of the table: its interpreters' openseespy, and the minor release of every other
    # package it names; then the oldest set, release for release.
    text = README.read_text(encoding="utf-8")
    rows = re.findall(r"^\| (3\.1\d(?:, 3\.1\d)*) \| ([\d.]+) \| ([^|]*) \|$", text, re.M)
    assert sorted(v for versions, _, _ in rows for v in versions.split(", ")) == [
        "3.10",
        "3.11",
        "3.12",
        "3.13",
    ]
    for versions, openseespy, others in rows:
        for version in versions.split(", "):
            pinned = pins(REQUIREMENTS / f"py{version}.txt")
            assert pinned["openseespy"] == openseespy, version
            named = dict(re.findall(r"(\w+) (\d+\.\d+)", others.split("(")[1].split(")")[0]))
            assert {p: pinned[p].rsplit(".", 1)[0] for p in named} == named, version
    oldest = " ".join(text.split()).split("The oldest set: ", 1)[1].split(". ", 1)[0]
    named = {p.lower(): v for p, v in re.findall(r"(\w+)(?: at)? (\d+(?:\.\d+){2,3})\b", oldest)}
    named["openseespylinux"] = named["openseespy"]
    assert named == pins(REQUIREMENTS / "oldest.txt")


# ---- links and contents --------------------------------------------------------------------------


@pytest.mark.parametrize("path", DOCUMENTS, ids=lambda p: p.name)
def test_every_link_finds_its_heading_or_file(path):
    missing = []
    for target in LINK.findall(without_code(path.read_text(encoding="utf-8"))):
        if re.match(r"\w+://", target):
            continue
        file, _, anchor = target.partition("#")
        linked = (path.parent / file).resolve() if file else path
        if not linked.exists() or (anchor and anchor not in anchors(linked)):
            missing.append(target)
    assert not missing


def contents():
    """{group title: [function names linked under it]} of the reference's contents."""
    text = REFERENCE.read_text(encoding="utf-8")
    block = text.split("## Contents\n", 1)[1].split("\n## ", 1)[0]
    items = re.split(r"^- ", block, flags=re.M)[1:]
    return {
        re.match(r"\[([^\]]+)\]", item).group(1): re.findall(r"\[`(\w+)`\]\(#", item)
        for item in items
    }


def test_the_contents_links_every_function_under_its_group_in_order():
    listed = contents()
    for group in GROUPS:
        assert listed[group] == [name for g, name, _, _ in ENTRIES if g == group], group


# ---- parameter tables ----------------------------------------------------------------------------

PARAMETER_HEADER = "| Parameter | Type | Unit | Default | Meaning |"
CELL = re.compile(r"(?<!\\)\|")


def parameter_rows(body):
    """[(name, default cell)] of the entry's parameter table, or None when it has none."""
    if PARAMETER_HEADER not in body:
        return None
    table = body.split(PARAMETER_HEADER, 1)[1].split("\n\n", 1)[0].strip().splitlines()[1:]
    cells = [[cell.strip() for cell in CELL.split(row)[1:-1]] for row in table]
    assert all(len(row) == 5 for row in cells), table
    return [(re.fullmatch(r"`(\w+)`", row[0]).group(1), row[3]) for row in cells]


# The runners and the section tools with five parameters or more: each has a parameter table.
MANY_PARAMETERS = sorted(
    name
    for group, name, signature, _ in ENTRIES
    if GROUPS[group] in ("analysis", "sections")
    and signature.count(",") >= 4
    and "**" not in signature
)


def test_the_functions_with_many_parameters_have_a_table():
    with_table = {
        name for name, (_, _, body) in BY_NAME.items() if parameter_rows(body) is not None
    }
    assert set(MANY_PARAMETERS) <= with_table
    assert len(MANY_PARAMETERS) >= 14


@pytest.mark.parametrize(
    "name", sorted(n for n, (_, _, body) in BY_NAME.items() if parameter_rows(body) is not None)
)
def test_parameter_table_follows_the_signature(rv, name):
    rows = parameter_rows(BY_NAME[name][2])
    parameters = inspect.signature(getattr(rv, name)).parameters.values()
    expected = [
        (p.name, "required" if p.default is p.empty else f"`{p.default!r}`") for p in parameters
    ]
    assert rows == expected


# ---- pictures ------------------------------------------------------------------------------------

PICTURES = sorted(p.name for p in (ROOT / "docs").glob("*.png"))


def shown(path):
    return {
        pathlib.Path(target).name
        for target in re.findall(r"!\[[^\]]*\]\(([^)]+\.png)\)", path.read_text(encoding="utf-8"))
    }


def test_the_reference_shows_every_picture_and_the_readme_some():
    assert shown(REFERENCE) == set(PICTURES)
    assert shown(README) and shown(README) <= set(PICTURES)


def test_the_pictures_stay_small():
    import matplotlib.image

    assert sum((ROOT / "docs" / name).stat().st_size for name in PICTURES) < 400_000
    for name in PICTURES:
        height, width = matplotlib.image.imread(ROOT / "docs" / name).shape[:2]
        assert 200 < width < 1000 and 150 < height < 1000, (name, width, height)


# A row of pictures side by side must fit the width GitHub gives a README (about 850 CSS pixels),
# each cell adding its padding and border, so that every picture is shown at its own size.
ROW_WIDTH, CELL_EDGES = 840, 28


def picture_rows(path):
    """[[picture name, ...], ...]: the pictures of each table row of a Markdown file."""
    rows = [
        re.findall(r"!\[[^\]]*\]\(([^)]+\.png)\)", line)
        for line in path.read_text(encoding="utf-8").splitlines()
        if line.startswith("|")
    ]
    return [[pathlib.Path(target).name for target in row] for row in rows if row]


@pytest.mark.parametrize("path", DOCUMENTS, ids=lambda p: p.name)
def test_pictures_side_by_side_fit_the_page_at_their_own_size(path):
    import matplotlib.image

    for row in picture_rows(path):
        widths = [matplotlib.image.imread(ROOT / "docs" / name).shape[1] for name in row]
        assert sum(width + CELL_EDGES for width in widths) <= ROW_WIDTH, (row, widths)


# The pictures are made with the matplotlib release of the newest set (requirements/py3.11.txt);
# another release lays text out a pixel or two apart, so their sizes are held there only.
PICTURES_MATPLOTLIB = pins(REQUIREMENTS / "py3.11.txt")["matplotlib"]


@pytest.mark.skipif(
    __import__("matplotlib").__version__ != PICTURES_MATPLOTLIB,
    reason=f"docs/ pictures are made with matplotlib {PICTURES_MATPLOTLIB}",
)
def test_make_docs_makes_the_pictures_from_the_examples(tmp_path):
    """The pictures in docs/ are the ones `make docs` makes now, with every text at 6 pt or more as
    shown."""
    import matplotlib.image

    done = subprocess.run(
        [sys.executable, str(ROOT / "docs" / "make_pictures.py"), str(tmp_path)],
        capture_output=True,
        text=True,
        timeout=600,
    )
    assert done.returncode == 0, done.stderr[-3000:]
    assert sorted(p.name for p in tmp_path.iterdir()) == PICTURES
    smallest = dict(re.findall(r"(\S+\.png): .*, smallest text ([\d.]+) pt as shown", done.stdout))
    assert sorted(pathlib.Path(path).name for path in smallest) == PICTURES
    assert all(float(size) >= 6.0 for size in smallest.values()), smallest
    for name in PICTURES:
        made, kept = (
            matplotlib.image.imread(folder / name).shape for folder in (tmp_path, ROOT / "docs")
        )
        assert made == kept, f"docs/{name} is not what make docs makes now: run make docs"
