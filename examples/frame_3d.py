"""Third example: a 3-D frame with Z up, its first mode shape and its deformed shape.

A two-story, one-by-one-bay steel frame (kN, m, s) with rigid floors: elastic columns and beams,
each floor's mass on the master node of its diaphragm. The periods come from GetPeriods, then a
lateral load in X is applied. The model, the first mode shape and the deformed shape are saved as
PNG files in an output folder (``out/`` by default, or the folder given as the first argument).

    python examples/frame_3d.py [output-folder]
"""

import os
import sys

import matplotlib

matplotlib.use(os.environ.get("MPLBACKEND", "Agg"))

import matplotlib.pyplot as plt  # noqa: E402
import openseespy.opensees as ops  # noqa: E402

import RirevaziroVa as rv  # noqa: E402

out_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "out")
os.makedirs(out_dir, exist_ok=True)

# ---- the model ---------------------------------------------------------------------------------
ops.wipe()
ops.model("basic", "-ndm", 3, "-ndf", 6)
story_height = 3.5
plan = {1: (0.0, 0.0), 2: (6.0, 0.0), 3: (0.0, 5.0), 4: (6.0, 5.0)}  # corner -> (x, y)
for floor in range(3):
    for corner, (x, y) in plan.items():
        ops.node(10 * floor + corner, x, y, floor * story_height)  # node 10 x floor + corner
for corner in plan:
    ops.fix(corner, 1, 1, 1, 1, 1, 1)
for floor in (1, 2):
    master = 10 * floor + 9  # the floor's centre carries its mass
    ops.node(master, 3.0, 2.5, floor * story_height)
    ops.fix(master, 0, 0, 1, 1, 1, 0)
    ops.rigidDiaphragm(3, master, *[10 * floor + corner for corner in plan])
    ops.mass(master, 40.0, 40.0, 0.0, 0.0, 0.0, 200.0)  # t and t m2

E, G = 2.1e8, 8.1e7
ops.geomTransf("Linear", 1, 0.0, 1.0, 0.0)  # columns: local z along Y
ops.geomTransf("Linear", 2, 0.0, 0.0, 1.0)  # beams: local z up
for floor in (1, 2):
    for corner in plan:
        ops.element(
            "elasticBeamColumn",
            100 * floor + corner,
            10 * (floor - 1) + corner,
            10 * floor + corner,
            0.012,
            E,
            G,
            2.0e-6,
            1.2e-4,
            1.2e-4,
            1,
        )
    for k, (i, j) in enumerate([(1, 2), (3, 4), (1, 3), (2, 4)], 5):
        ops.element(
            "elasticBeamColumn",
            100 * floor + k,
            10 * floor + i,
            10 * floor + j,
            0.008,
            E,
            G,
            1.0e-6,
            2.0e-5,
            2.3e-4,
            2,
        )

periods = rv.GetPeriods(3)  # prints one line a mode

# ---- a lateral load in X -----------------------------------------------------------------------
ops.timeSeries("Linear", 1)
ops.pattern("Plain", 1, 1)
ops.load(19, 50.0, 0.0, 0.0, 0.0, 0.0, 0.0)
ops.load(29, 100.0, 0.0, 0.0, 0.0, 0.0, 0.0)
ops.constraints("Transformation")
ops.numberer("RCM")
ops.system("UmfPack")
ops.test("NormDispIncr", 1.0e-8, 10)
ops.algorithm("Newton")
ops.integrator("LoadControl", 1.0)
ops.analysis("Static")
ops.analyze(1)

# ---- the pictures --------------------------------------------------------------------------------
# Each view draws into 3-D axes made here (FigAx), with Z drawn up, and 6-point texts.
saved = []
fonts = dict(TitleFontSize=8, tickFontSize=6, AxisLabelFontSize=6, NodeTagFontSize=6)


def save(fig, name):
    path = os.path.join(out_dir, name)
    fig.savefig(path, bbox_inches="tight")
    plt.close(fig)
    saved.append(path)


def new_axes():
    fig = plt.figure(figsize=(3.6, 3.2), dpi=150)
    return fig, fig.add_subplot(projection="3d")


fig, ax = new_axes()
rv.DrawModel(FigAx=[fig, ax], VerticalAxis="Z", AnnotateSwitch="Nodes", Title="3-D frame", **fonts)
save(fig, "Frame3DModel.png")

# OpenSeesPy's eigenvectors are mass-normalised: their size follows the mass units (here about
# 0.1 for floors of 40 t), so ModeAmp scales the largest modal displacement to a tenth of the
# frame's height.
largest = max(abs(u) for tag in ops.getNodeTags() for u in ops.nodeEigenvector(tag, 1)[:3])
fig, ax = new_axes()
rv.DrawModeShape(
    1,
    FigAx=[fig, ax],
    VerticalAxis="Z",
    ModeAmp=0.1 * 2 * story_height / largest,
    TitleAppend=f"T = {periods[1]:.2f} s",
    **fonts,
)
save(fig, "Frame3DModeShape.png")

fig, ax = new_axes()
rv.drawDeformedShape(20, FigAx=[fig, ax], VerticalAxis="Z", **fonts)  # displacements x 20
save(fig, "Frame3DDeformedShape.png")

print("Three views of the frame written to", out_dir + ":")
for path in saved:
    print("   ", path)
