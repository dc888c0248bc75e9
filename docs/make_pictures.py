"""Makes the pictures of docs/ from the three examples (`make docs`).

Each example runs as a user runs it, in a process of its own, writing its PNG files into a scratch
folder at 80 dots per inch (a matplotlibrc of the run's own sets the resolution every savefig
uses). The pictures are then reduced to 128 colours and written under the names that README.md and
docs/functions.md show.

    python docs/make_pictures.py [output-folder]      (docs/ by default)
"""
import os
import pathlib
import subprocess
import sys
import tempfile

from PIL import Image

ROOT = pathlib.Path(__file__).resolve().parent.parent

# example -> {picture the example writes: name in docs/}
PICTURES = {
    "frame_analysis.py": {
        "Model.png": "frame-model.png",
        "NodeTags.png": "frame-node-tags.png",
        "ElementTags.png": "frame-element-tags.png",
        "ElementSections.png": "frame-element-sections.png",
        "Loads.png": "frame-loads.png",
        "DeformedShape.png": "frame-deformed-shape.png",
        "BendingMomentDiagram.png": "frame-bending-moments.png",
        "ShearForceDiagram.png": "frame-shear-forces.png",
        "AxialForceDiagram.png": "frame-axial-forces.png",
    },
    "opensees_model.py": {
        "OpenSeesModel.png": "opensees-model.png",
        "OpenSeesDeformedShape.png": "opensees-deformed-shape.png",
        "OpenSeesCurvatures.png": "opensees-curvatures.png",
        "OpenSeesBendingMoments.png": "opensees-bending-moments.png",
        "OpenSeesStoryDrift.png": "opensees-story-drift.png",
        "OpenSeesColumnSection.png": "opensees-column-section.png",
        "OpenSeesPushover.png": "opensees-pushover.png",
    },
    "frame_3d.py": {
        "Frame3DModel.png": "frame3d-model.png",
        "Frame3DModeShape.png": "frame3d-mode-shape.png",
        "Frame3DDeformedShape.png": "frame3d-deformed-shape.png",
    },
}
DPI = 120
COLOURS = 128


def run_example(example, scratch):
    """Runs one example into `scratch` and returns the folder its pictures are in."""
    folder = scratch / example.removesuffix(".py")
    folder.mkdir()
    rc = scratch / "matplotlibrc"
    rc.write_text(f"backend: Agg\nsavefig.dpi: {DPI}\n")
    env = dict(os.environ, MATPLOTLIBRC=str(rc), MPLBACKEND="Agg")
    subprocess.run([sys.executable, str(ROOT / "examples" / example), str(folder)], cwd=scratch, env=env, check=True,
                   stdout=subprocess.DEVNULL)
    return folder


def main(out):
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        for example, names in PICTURES.items():
            folder = run_example(example, scratch)
            for written, shown in names.items():
                with Image.open(folder / written) as picture:
                    small = picture.convert("RGB").quantize(COLOURS)
                small.save(out / shown, optimize=True)
                print(out / shown)


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "docs")
