"""Main example: a three-story, two-bay steel frame under gravity and wind.

Describes the frame, builds its node and element records, runs the static elastic analysis in
OpenSees, draws the nine views and saves them as PNG files in an output folder (``out/`` by
default, or the folder given as the first argument).

    python examples/frame_analysis.py [output-folder]
"""

import os
import sys
import warnings

import matplotlib

matplotlib.use(os.environ.get("MPLBACKEND", "Agg"))

import RirevaziroVa as rv  # noqa: E402

# Supports fixed in both directions use pyplot's pixel marker, which scatter draws as a small
# square and says so each time.
warnings.filterwarnings("ignore", message="The pixel maker")

out_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "out")
os.makedirs(out_dir, exist_ok=True)

# Units: inch, kip, second; the unit names become module globals (rv.ft, rv.ksi, ...).
rv.setMyUnits("inch", "kip", "sec")
ft, ksi, inch2, inch4, kip = rv.ft, rv.ksi, rv.inch2, rv.inch4, rv.kip

E = 29000 * ksi
ModelData = {
    "Dim": "2D",
    "StoryHeights": [15 * ft, 12 * ft, 12 * ft],
    "BayWidths": [30 * ft, 24 * ft],
    "SectionLibrary": {
        "W14x90": {"A": 26.5 * inch2, "E": E, "Iz": 999 * inch4},
        "W14x61": {"A": 17.9 * inch2, "E": E, "Iz": 640 * inch4},
        "W24x62": {"A": 18.2 * inch2, "E": E, "Iz": 1550 * inch4},
        "W18x35": {"A": 10.3 * inch2, "E": E, "Iz": 510 * inch4},
        "HSS6x6": {"A": 7.59 * inch2, "E": E, "Iz": 39.5 * inch4},
    },
    # One label per column line, left to right; stories from the bottom up.
    "ColumnSectionStoryArray": {
        1: ["W14x90", "W14x90", "W14x90"],
        2: ["W14x90", "W14x90", "W14x90"],
        3: ["W14x61", "W14x61", "W14x61"],
    },
    # One label per bay; floors 1 (second level) to 3 (roof).
    "BeamSectionFloorArray": {
        1: ["W24x62", "W24x62"],
        2: ["W24x62", "W24x62"],
        3: ["W18x35", "W18x35"],
    },
    # The roof beam of the right bay is pinned to the column at its right end.
    "BeamMomentRelease": {3: [0, "NodeJ"]},
    # A brace in the left bay of the first story.
    "RightUpDiagonalSectionStoryArray": {1: ["HSS6x6", 0]},
    # Uniform gravity load on the beams (kip per inch, acting downward).
    "DistributedGravityLoad": {
        1: [1.5 * kip / ft, 1.2 * kip / ft],
        2: [1.5 * kip / ft, 1.2 * kip / ft],
        3: [0.9 * kip / ft, 0.8 * kip / ft],
    },
    # Wind at the left column line of every floor, and a moment at the roof corner.
    "NodalLoad": {
        (1, 0, "FX"): 12.0 * kip,
        (2, 0, "FX"): 10.0 * kip,
        (3, 0, "FX"): 6.0 * kip,
        (3, 2, "MZ"): -150.0 * kip * ft,
    },
}

rv.buildModelData(ModelData)
results = rv.RunStaticElasticFrameAnalysisInOpenSeesPy(ModelData)

# The module writes its PNG files into the working directory.
os.chdir(out_dir)
DrawData = rv.DrawThis("All", ModelData, {}, results)
rv.SavePlotFigures(DrawData)

names = [
    "Model.png",
    "NodeTags.png",
    "ElementTags.png",
    "ElementSections.png",
    "Loads.png",
    "DeformedShape.png",
    "BendingMomentDiagram.png",
    "ShearForceDiagram.png",
    "AxialForceDiagram.png",
]
print("Nine views of the frame written to", out_dir + ":")
for name in names:
    print("   ", os.path.join(out_dir, name))
