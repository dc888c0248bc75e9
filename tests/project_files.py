"""The project's own files that tests hold the module to: pyproject.toml and the pinned sets under
requirements/."""

from pathlib import Path

try:
    import tomllib  # 3.11 on
except ImportError:  # 3.10: the same reader, as pip carries it
    from pip._vendor import tomli as tomllib

ROOT = Path(__file__).resolve().parent.parent
REQUIREMENTS = ROOT / "requirements"


def pyproject():
    return tomllib.loads((ROOT / "pyproject.toml").read_text())


def declared_dependency(name):
    """The runtime dependency of pyproject.toml that starts with `name`, as written."""
    return next(d for d in pyproject()["project"]["dependencies"] if d.startswith(name))


def pins(path):
    """{package: release} of one pinned file (`name==release` lines; comments and -r lines
    skipped)."""
    return dict(
        line.split("#", 1)[0].strip().split("==")
        for line in Path(path).read_text().splitlines()
        if "==" in line.split("#", 1)[0]
    )
