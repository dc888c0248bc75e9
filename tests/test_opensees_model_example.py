"""examples/opensees_model.py, the second example, runs as a user runs it (in a process of its own)
and leaves its seven pictures, which the README names."""

import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PICTURES = [
    "OpenSeesModel.png",
    "OpenSeesDeformedShape.png",
    "OpenSeesCurvatures.png",
    "OpenSeesBendingMoments.png",
    "OpenSeesStoryDrift.png",
    "OpenSeesColumnSection.png",
    "OpenSeesPushover.png",
]


def test_the_example_writes_its_seven_pictures(tmp_path):
    import matplotlib.image

    out = tmp_path / "out"
    done = subprocess.run(
        [sys.executable, str(ROOT / "examples" / "opensees_model.py"), str(out)],
        cwd=tmp_path,
        capture_output=True,
        text=True,
        timeout=300,
    )
    assert done.returncode == 0, done.stderr[-3000:]
    assert sorted(p.name for p in out.iterdir()) == sorted(PICTURES)
    for name in PICTURES:
        path = out / name
        assert path.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n", name
        height, width = matplotlib.image.imread(path).shape[:2]
        assert height > 200 and width > 200, (name, height, width)
        assert str(path) in done.stdout, name


def test_the_readme_names_the_pictures():
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    for name in PICTURES:
        assert name in readme, name
