"""Second example: a reinforced-concrete frame of your own, built in OpenSees and drawn.

A two-story, one-bay 2-D frame (kip, inch, second): force-based columns whose fiber section is
described with the module's section builders, elastic beams. Gravity loads first, then a push-over
of the roof to 2 % drift with runQuickStaticAnalysis. The model, its deformed shape, the curvature
map, the bending moments, the story drifts, the column section and the push-over curve are saved as
PNG files in an output folder (``out/`` by default, or the folder given as the first argument).

    python examples/opensees_model.py [output-folder]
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

rv.setMyUnits("inch", "kip", "sec")
inch, ft, kip, ksi = rv.inch, rv.ft, rv.kip, rv.ksi

story_height = 12 * ft
bay_width = 20 * ft

# ---- the model ---------------------------------------------------------------------------------
ops.wipe()
ops.model("basic", "-ndm", 2, "-ndf", 3)
# Nodes: 1 and 2 at the base, 3 and 4 on the first floor, 5 and 6 on the roof.
for floor in range(3):
    ops.node(2 * floor + 1, 0.0, floor * story_height)
    ops.node(2 * floor + 2, bay_width, floor * story_height)
ops.fix(1, 1, 1, 1)
ops.fix(2, 1, 1, 1)

# Materials: confined core, unconfined cover, reinforcing steel.
core, cover, steel = 1, 2, 3
ops.uniaxialMaterial("Concrete01", core, -6.0 * ksi, -0.004, -5.0 * ksi, -0.014)
ops.uniaxialMaterial("Concrete01", cover, -5.0 * ksi, -0.002, 0.0, -0.006)
ops.uniaxialMaterial("Steel01", steel, 60.0 * ksi, 29000.0 * ksi, 0.01)

# Column section, 20 x 20 in with 1.5 in cover: the core and cover patches come from
# getCommandDataRectPatchCoreWithCover; the section record and three bars a face are added here,
# and buildSection creates the whole command map in OpenSees.
column_section = 1
B = H = 20.0 * inch
c = 1.5 * inch
bar = 0.79 * inch**2  # a #8 bar
y_bars = H / 2 - c  # the bars lie on the boundary of the core
section = {"sectionCall": ["section", "Fiber", column_section, "-GJ", 1.0e10]}
section.update(rv.getCommandDataRectPatchCoreWithCover(core, cover, B, H, c, c, c, c, 10, 10, 10))
section["TopBars"] = ["layer", "straight", steel, 3, bar, y_bars, y_bars, y_bars, -y_bars]
section["MiddleBars"] = ["layer", "straight", steel, 2, bar, 0.0, y_bars, 0.0, -y_bars]
section["BottomBars"] = ["layer", "straight", steel, 3, bar, -y_bars, y_bars, -y_bars, -y_bars]
rv.buildSection(column_section, {"FiberSectionCommandData": section})

# Columns: force-based, five Gauss-Lobatto sections, P-Delta. Beams: elastic, cracked stiffness.
ops.geomTransf("PDelta", 1)
ops.geomTransf("Linear", 2)
ops.beamIntegration("Lobatto", 1, column_section, 5)
columns = {1: (1, 3), 2: (2, 4), 3: (3, 5), 4: (4, 6)}
for tag, (i, j) in columns.items():
    ops.element("forceBeamColumn", tag, i, j, 1, 1)
beams = {5: (3, 4), 6: (5, 6)}
E_concrete = 4000.0 * ksi
for tag, (i, j) in beams.items():
    ops.element(
        "elasticBeamColumn", tag, i, j, 16.0 * 24.0, E_concrete, 0.35 * 16.0 * 24.0**3 / 12, 2
    )

# ---- gravity, then the push-over -----------------------------------------------------------------
ops.timeSeries("Linear", 1)
ops.pattern("Plain", 1, 1)
for node in (3, 4, 5, 6):
    ops.load(node, 0.0, -60.0 * kip, 0.0)
rv.runQuickGravityAnalysis(10)  # loads held constant, domain time back to 0

ops.timeSeries("Linear", 2)
ops.pattern("Plain", 2, 2)
ops.load(3, 1.0, 0.0, 0.0)  # lateral loads in proportion to the floor heights
ops.load(5, 2.0, 0.0, 0.0)
roof, roof_drift = 5, 0.02 * 2 * story_height
xResp, yResp = rv.runQuickStaticAnalysis([1.0], roof_drift, 100, roof, 1, RecordSwitch=True)

# ---- the pictures --------------------------------------------------------------------------------
# Each view draws into a figure made here (FigAx), so it can be saved; no window is opened. The
# module's texts default to 4 points, for figures seen whole on a screen; these small figures, shown
# side by side, get 6-point texts (one options dict serves every view: each reads its own names).
saved = []
fonts = dict(
    TitleFontSize=8, tickFontSize=6, AxisLabelFontSize=6, NodeTagFontSize=6, ElementTagFontSize=6
)


def save(fig, name):
    path = os.path.join(out_dir, name)
    fig.savefig(path, bbox_inches="tight")
    plt.close(fig)
    saved.append(path)


def new_axes(width=3.6, height=3.0):
    fig, ax = plt.subplots(figsize=(width, height), dpi=150)
    return fig, ax


fig, ax = new_axes()
rv.DrawModel(FigAx=[fig, ax], Title="RC frame", **fonts)
save(fig, "OpenSeesModel.png")

fig, ax = new_axes()
rv.drawDeformedShape(10, FigAx=[fig, ax], **fonts)
save(fig, "OpenSeesDeformedShape.png")

# The largest curvature is drawn as a circle of radius ampFactor, in length units: a twentieth of
# the bay.
fig, ax = new_axes()
rv.DrawCurvatures(
    FigAx=[fig, ax], Title="Curvatures at 2 % roof drift", ampFactor=0.05 * bay_width, **fonts
)
save(fig, "OpenSeesCurvatures.png")

# The moments are drawn in length units: scale the largest to a tenth of the frame's size.
largest = max(abs(m) for tag in ops.getEleTags() for m in ops.eleResponse(tag, "localForce")[2::3])
fig = rv.drawBMD(ampFactor=0.1 * bay_width / largest, figSizeH=3.6, figSizeV=3.0, **fonts)
save(fig, "OpenSeesBendingMoments.png")

# the drift view keeps its x tick labels at 4 points, whatever tickFontSize says
fig, ax = new_axes(3.0, 2.6)
floors = {
    floor: {"FirstNodeTag": 2 * floor + 1, "FloorYcoord": floor * story_height}
    for floor in range(3)
}
rv.DrawStoryDrift(floors, FigAx=[fig, ax], annotate=True, annotateValue=True, **fonts)
save(fig, "OpenSeesStoryDrift.png")

fig, ax = rv.drawFiberSection(section, "Column 20 x 20 in", showFig=False)
save(fig, "OpenSeesColumnSection.png")

fig, ax, line = rv.plotXYoneList(
    xResp, yResp, "Push-over", "Roof displacement (in)", "Base shear (kip)", returnValues=True
)
fig.set_size_inches(4.0, 3.0)
save(fig, "OpenSeesPushover.png")

print("Seven views of the frame written to", out_dir + ":")
for path in saved:
    print("   ", path)
