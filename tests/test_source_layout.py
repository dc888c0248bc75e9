"""The source tree keeps its layering: common/ serves every body and includes nothing outside
itself, each subsystem includes only common/ (and its own folder), and only module/ includes the
subsystems. Bodies read their arguments by name, convert caller data through the converters and
reach packages through the facades."""
import pathlib
import re

import pytest

SRC = pathlib.Path(__file__).resolve().parent.parent / "src"
SUBSYSTEMS = ["helpers", "frame", "views", "response", "queries", "analysis", "sections", "shapes"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def sources(folder):
    return sorted(p for p in (SRC / folder).rglob("*") if p.suffix in {".h", ".cpp"})


def includes(path):
    return INCLUDE.findall(path.read_text())


def test_the_tree_has_the_expected_folders():
    assert sources("common") and sources("module")
    for folder in SUBSYSTEMS:
        assert (SRC / folder).is_dir(), folder
    assert not [p.name for p in SRC.glob("*.cpp")], "sources live in their folders"


@pytest.mark.parametrize("folder", ["common", *SUBSYSTEMS])
def test_includes_stay_in_common_or_their_own_folder(folder):
    allowed = ("common/",) if folder == "common" else ("common/", folder + "/")
    wrong = [f"{p.relative_to(SRC)}: {inc}" for p in sources(folder) for inc in includes(p) if not inc.startswith(allowed)]
    assert wrong == []


def body_sources():
    return [p for folder in SUBSYSTEMS for p in sources(folder)]


@pytest.mark.parametrize("pattern, why", [
    (r"py::module_::import", "a body asks a facade, never imports a package"),
    (r"\bc\s*\[\s*\d+\s*\]|\.params\b", "a body reads its arguments by name through args<N>()"),
    (r"\.cast\s*<", "caller data becomes a C++ value only through common/py/convert.h"),
    (r"_Py[A-Z]\w*\(", "private interpreter calls sit behind common/py/compat.h"),
])
def test_bodies_keep_the_conventions(pattern, why):
    hits = [f"{p.relative_to(SRC)}:{n}: {line.strip()}" for p in body_sources()
            for n, line in enumerate(p.read_text().splitlines(), 1) if re.search(pattern, line)]
    assert hits == [], why


def test_private_interpreter_calls_only_in_the_compatibility_header():
    hits = [str(p.relative_to(SRC)) for folder in ["common", "module", *SUBSYSTEMS] for p in sources(folder)
            if re.search(r"\b_Py[A-Z]\w*\(", p.read_text())]
    assert hits == ["common/py/compat.h"]


# ---- one shape per job ------------------------------------------------------------------------------

FUNCTION_NAMES = {row[0] for row in __import__("function_table").TABLE}


def lines_of(paths):
    return [(p, n, line) for p in paths for n, line in enumerate(p.read_text().splitlines(), 1)]


@pytest.mark.parametrize("pattern, why", [
    (r"pyops::(add|subtract|multiply|true_divide|negative)\(",
     "Python arithmetic is written with pybind11's operators"),
    (r"\.module\(\)|\.object\(\)\s*\.attr\(|\bPyObject\s*\*|float_value",
     "a body reaches its dependencies through the facades and converts through common/py/convert.h"),
    (r"\.command\(|call_tuple\(", "OpenSees: typed queries, command words, and ops.apply for command(*args)"),
    (r"py::arg\(", "keywords are spelled \"name\"_a"),
])
def test_bodies_write_each_job_one_way(pattern, why):
    hits = [f"{p.relative_to(SRC)}:{n}: {line.strip()}" for p, n, line in lines_of(body_sources())
            if re.search(pattern, line)]
    assert hits == [], why


HELPER_DEFINITION = re.compile(r"^(?:template\s*<[^>]*>\s*)?(?:inline\s+|static\s+)?[\w:<>]+\s+(list_of|item|num|pair)\s*\(")


def test_small_helpers_are_written_once_in_pyops():
    copies = [f"{p.relative_to(SRC)}:{n}: {line.strip()}" for folder in ["common", "module", *SUBSYSTEMS]
              for p, n, line in lines_of(sources(folder)) if p.name != "pyops.h" and HELPER_DEFINITION.match(line)]
    assert copies == []


def test_common_names_no_subsystem():
    hits = [f"{p.relative_to(SRC)}:{n}: {line.strip()}" for p, n, line in lines_of(sources("common"))
            if re.search(r"\b(" + "|".join(SUBSYSTEMS) + r")::", line)]
    assert hits == []


def test_module_functions_are_reached_as_siblings():
    hits = [f"{p.relative_to(SRC)}:{n}: {line.strip()}" for p, n, line in lines_of(body_sources())
            for name in re.findall(r'\bglobal\("(\w+)"\)', line) if name in FUNCTION_NAMES]
    assert hits == [], "sibling(...) for module functions, global(...) for other module globals"


def test_body_headers_declare_bodies_as_Body():
    # One way to declare a body, so a header reads as the list of what each file offers.
    hits = [f"{p.relative_to(SRC)}:{n}: {line.strip()}" for folder in SUBSYSTEMS
            for p, n, line in lines_of(sorted((SRC / folder).glob("*.h"))) if re.search(r"py::object\s+\w+\(Call&", line)]
    assert hits == []


def test_no_source_line_passes_160_characters():
    long = [f"{p.relative_to(SRC)}:{n}" for folder in ["common", "module", *SUBSYSTEMS]
            for p, n, line in lines_of(sources(folder)) if len(line) > 160]
    assert long == []
