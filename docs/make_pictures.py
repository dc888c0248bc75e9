"""Makes the pictures of docs/ from the three examples (`make docs`).

Each example runs as a user runs it, in a process of its own, writing its PNG files into a scratch
folder. README.md and docs/functions.md show every picture at its own size (a pixel a CSS pixel,
96 to the inch), so each is saved at the resolution that shows its smallest text at 6 pt or more:
96 dots per inch, more for a picture whose texts are smaller than 6 pt (a hook on savefig in the
example's process measures the texts matplotlib draws and sets the resolution). The pictures are
then reduced to 128 colours and written under the names that README.md and docs/functions.md show,
and each is listed with its size and its smallest text as shown.

    python docs/make_pictures.py [output-folder]      (docs/ by default)
"""

import json
import math
import os
import pathlib
import runpy
import subprocess
import sys
import tempfile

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
SHOWN_DPI = 96  # CSS pixels to the inch: a picture shown at its own size
SMALLEST_TEXT = 6.0  # points, as shown
COLOURS = 128
MEASURES = "pictures.json"


def smallest_drawn_text(fig):
    """The size in points of the smallest text that drawing `fig` draws (tick labels of a hidden
    axis, empty and invisible texts are not drawn), or None when it draws none."""
    import matplotlib.text

    sizes = []
    draw = matplotlib.text.Text.draw

    def measuring(text, renderer):
        if text.get_visible() and text.get_text().strip():
            sizes.append(text.get_fontsize())
        return draw(text, renderer)

    matplotlib.text.Text.draw = measuring
    try:
        fig.canvas.draw()
    finally:
        matplotlib.text.Text.draw = draw
    return min(sizes, default=None)


def run_with_measures(example, folder):
    """Runs `example` as its own main script, writing into `folder`; every savefig is given the
    resolution that shows its smallest text at SMALLEST_TEXT points, noted in MEASURES."""
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.figure

    measures = {}
    savefig = matplotlib.figure.Figure.savefig

    def saving(fig, fname, *args, **kwargs):
        smallest = smallest_drawn_text(fig)
        dpi = (
            SHOWN_DPI
            if smallest is None
            else max(SHOWN_DPI, math.ceil(SMALLEST_TEXT * SHOWN_DPI / smallest))
        )
        kwargs["dpi"] = dpi
        measures[os.path.basename(os.fspath(fname))] = {"dpi": dpi, "smallest": smallest}
        return savefig(fig, fname, *args, **kwargs)

    matplotlib.figure.Figure.savefig = saving
    sys.argv = [str(example), str(folder)]
    runpy.run_path(str(example), run_name="__main__")
    (pathlib.Path(folder) / MEASURES).write_text(json.dumps(measures, indent=1))


def run_example(example, scratch):
    """Runs one example into `scratch` and returns the folder its pictures are in."""
    folder = scratch / example.removesuffix(".py")
    folder.mkdir()
    env = dict(os.environ, MPLBACKEND="Agg")
    subprocess.run(
        [sys.executable, __file__, "--example", str(ROOT / "examples" / example), str(folder)],
        cwd=scratch,
        env=env,
        check=True,
        stdout=subprocess.DEVNULL,
    )
    return folder


def main(out):
    from PIL import Image

    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        for example, names in PICTURES.items():
            folder = run_example(example, scratch)
            measures = json.loads((folder / MEASURES).read_text())
            for written, shown in names.items():
                with Image.open(folder / written) as picture:
                    small = picture.convert("RGB").quantize(COLOURS)
                small.save(out / shown, optimize=True)
                m = measures[written]
                as_shown = m["smallest"] * m["dpi"] / SHOWN_DPI
                if as_shown < SMALLEST_TEXT:
                    sys.exit(f"{shown}: its smallest text shows at {as_shown:.1f} pt")
                print(
                    f"{out / shown}: {small.width} x {small.height} px at {m['dpi']} dpi, "
                    f"smallest text {as_shown:.1f} pt as shown"
                )


if __name__ == "__main__":
    if sys.argv[1:2] == ["--example"]:
        run_with_measures(*sys.argv[2:4])
    else:
        main(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "docs")
