"""Reference drawings of fiber sections: `drawFiberSection` and its six drawers written as plain
matplotlib code against an artist maker (see artist_makers.py), from the same command map.

A section point (y, z) is drawn at (z, y); every bar and fiber is a circle of its own area added
as an artist (a circle joins no data limits by itself, so the drawing widens the limits by every
circle once its walk is done), a bar's centre a one-point line in its colour, a recorder fiber a
red cross. With `PyplotMaker` this is the drawing the module must reproduce artist for artist;
with `SharedClipMaker` or `ConstructorMaker` it is a baseline the section benchmark times the
module against.
"""

import math

import matplotlib.pyplot as plt
from matplotlib.patches import Circle

import RirevaziroVa as rv
from reference_board import figure_name


def colour_of(colours, tag):
    """A material's colour: a tag past the list wraps to its remainder plus one; a position still
    outside the list is taken modulo its length."""
    n = len(colours)
    if tag > n:
        tag = tag - int(tag / n) * n + 1
    if isinstance(tag, int) and n > 0 and (tag >= n or tag < -n):
        tag %= n
    return colours[tag]


def draw_fiber_section(
    maker,
    commands,
    SectionLabel="Fiber Section",
    FigAx=None,
    figSizeH=3,
    figSizeV=3,
    DPI=200,
    showFig=True,
):
    """What drawFiberSection(commands, SectionLabel, ...) draws, by `maker`; (figure, axes)."""
    colours = rv.getColorListBlueGrays()
    if FigAx is None or FigAx == []:
        fig = plt.figure(
            figure_name(SectionLabel),
            figsize=(figSizeH, figSizeV),
            dpi=DPI,
            facecolor="w",
            edgecolor="k",
            layout="constrained",
        )
        ax = fig.add_subplot(1, 1, 1)
    else:
        fig, ax = FigAx[0], FigAx[1]
    m = maker(ax)
    circles = []
    for rec in commands.values():
        word = rec[0]
        if word == "layer":
            drawer = straight_layer if rec[1] == "straight" else circ_layer
            circles += drawer(m, colour_of(colours, rec[2]), rec)[0::2]
        elif word == "patch":
            colour = colour_of(colours, rec[2])
            if rec[1] in ("quad", "quadr", "quadrilateral"):
                quad_patch(m, colour, rec)
            elif rec[1] in ("rect", "rectangular"):
                rect_patch(m, colour, rec)
            else:
                circular_patch(m, colour, rec)
        elif word == "fiber":
            circles += [
                a for a in one_fiber(m, colour_of(colours, rec[4]), rec) if isinstance(a, Circle)
            ]
    m.finish()
    take_in_circles(ax, circles)

    ax.set_xlabel("<------------- local-z", fontsize=6)
    ax.set_ylabel("local-y ------------->", fontsize=6)
    ax.set_title(SectionLabel, fontsize=7)
    ax.set_aspect("equal", adjustable="box")
    left, right = ax.get_xlim()
    ax.set_xlim(right, left)  # z grows to the left
    ax.tick_params("x", labelsize=6, rotation=0)
    ax.tick_params("y", labelsize=6, rotation=0)
    if showFig:
        plt.show()
    return fig, ax


def take_in_circles(ax, circles):
    """The data limits widened by every circle's box, and the view left to follow them."""
    if not circles:
        return
    corners = []
    for c in circles:
        (x, y), r = c.center, c.radius
        corners += [(float(x) - r, float(y) - r), (float(x) + r, float(y) + r)]
    ax.update_datalim(corners)
    ax.autoscale(None)


# ---- fibers and layers: a circle per bar, added as an artist -------------------------------------


def _radius(area):
    return math.sqrt(float(area) / math.pi)


def one_fiber(m, colour, rec):
    """drawOneFiber: a circle of the fiber's area, or a red cross for a recorder fiber of none."""
    _, y, z, area = rec[:4]
    if area < 0 or area > 0:
        circle = Circle(
            (z, y), _radius(area), facecolor=colour, edgecolor="black", linewidth=0.25, zorder=17
        )
        m.add_artist(circle)
        return [circle]
    return [m.plot(z, y, "rx", markersize=3, zorder=17)]


def _bars(m, colour, area, points):
    radius = _radius(area)
    out = []
    for z, y in points:
        circle = Circle(
            (z, y), radius, facecolor=colour, edgecolor="black", linewidth=0.25, zorder=10
        )
        centre = m.plot(z, y, colour, zorder=9)  # brings the centre into the limits
        m.add_artist(circle)
        out += [circle, centre]
    return out


def straight_layer(m, colour, rec):
    """drawStraightLayer: bars equally spaced from start to end; one bar at the middle."""
    _, _, _, n, area, yS, zS, yE, zE = rec
    yS, zS, yE, zE = float(yS), float(zS), float(yE), float(zE)
    if n == 1:
        points = [((zS + zE) / 2.0, (yS + yE) / 2.0)]
    else:
        points = [(zS + i * (zE - zS) / (n - 1), yS + i * (yE - yS) / (n - 1)) for i in range(n)]
    return _bars(m, colour, area, points)


def circ_layer(m, colour, rec):
    """drawCircLayer: bars on an arc as OpenSees lays them: a full ring a turn over their number,
    a shorter arc a bar on each end angle, one bar on the start angle."""
    _, _, _, n, area, yc, zc, r, start, end = rec
    a0, a1 = float(start) * (math.pi / 180.0), float(end) * (math.pi / 180.0)
    yc, zc, r = float(yc), float(zc), float(r)
    full = float(end) - float(start) >= 360.0
    sweep, parts = (2.0 * math.pi, n) if full else (a1 - a0, n - 1)
    angles = [a0 if n == 1 else a0 + i * sweep / parts for i in range(n)]
    return _bars(m, colour, area, [(zc + r * math.sin(t), yc + r * math.cos(t)) for t in angles])


# ---- patches: a filled outline and the lines between its cells -----------------------------------


def quad_patch(m, colour, rec):
    """drawQuadPatch: corners I, J, K, L from items 5 to 12."""
    return quadrilateral_patch(
        m,
        colour,
        [[rec[5], rec[7], rec[9], rec[11]], [rec[6], rec[8], rec[10], rec[12]], rec[3], rec[4]],
    )


def rect_patch(m, colour, rec):
    """drawRectPatch: corners (yI, zI), (yJ, zI), (yJ, zJ), (yI, zJ)."""
    yI, zI, yJ, zJ = rec[5:9]
    return quadrilateral_patch(m, colour, [[yI, yJ, yJ, yI], [zI, zI, zJ, zJ], rec[3], rec[4]])


def quadrilateral_patch(m, colour, patch_data):
    """drawQuadrilateralPatch: the outline, then the lines at i/n along opposite edges."""
    yCoord, zCoord, nIJ, nJK = patch_data
    drawn = {"patch": m.fill(zCoord, yCoord, colour, edgecolor="black", linewidth=0.5, zorder=5)}
    corners = [(float(y), float(z)) for y, z in zip(yCoord, zCoord)]

    def lines(n, a, b, c, d):
        out = []
        for i in range(1, n):
            (ya, za), (yb, zb), (yc, zc), (yd, zd) = corners[a], corners[b], corners[c], corners[d]
            p = (ya + i * (yb - ya) / n, za + i * (zb - za) / n)
            q = (yc + i * (yd - yc) / n, zc + i * (zd - zc) / n)
            out += m.plot([p[1], q[1]], [p[0], q[0]], color="black", linewidth=0.5, zorder=6)
        return out

    drawn["SubdivIJ"] = lines(nIJ, 0, 1, 3, 2)
    drawn["SubdivJK"] = lines(nJK, 1, 2, 0, 3)
    return drawn


ARC_POINTS = 100


def circular_patch(m, colour, rec):
    """drawCircularPatch: the annular sector's outline (arcs at 100 points), white radial lines
    and arcs between its cells."""
    _, _, _, nC, nR, yc, zc, ri, ro, start, end = rec
    a0, a1 = float(start) * (math.pi / 180.0), float(end) * (math.pi / 180.0)
    yc, zc, ri, ro = float(yc), float(zc), float(ri), float(ro)

    def at(r, t):
        return zc + r * math.sin(t), yc + r * math.cos(t)

    def arc(r, t0, t1):
        return [at(r, t0 + k * (t1 - t0) / (ARC_POINTS - 1)) for k in range(ARC_POINTS)]

    outline = [
        at(ri, a0),
        at(ro, a0),
        *arc(ro, a0, a1),
        at(ro, a1),
        at(ri, a1),
        *arc(ri, a1, a0),
        at(ri, a0),
    ]
    drawn = {
        "patch": m.fill(
            [p[0] for p in outline],
            [p[1] for p in outline],
            colour,
            edgecolor="black",
            linewidth=0.5,
            zorder=5,
        )[0]
    }
    style = dict(color="white", linewidth=0.2, zorder=6)
    radial = []
    for i in range(1, nC):
        t = a0 + i * (a1 - a0) / nC
        (z0, y0), (z1, y1) = at(ri, t), at(ro, t)
        radial += m.plot([z0, z1], [y0, y1], **style)
    arcs = []
    for i in range(1, nR):
        r = ri + i * (ro - ri) / nR
        points = [at(r, a0), *arc(r, a0, a1)]
        arcs += m.plot([p[0] for p in points], [p[1] for p in points], **style)
    return drawn, radial, arcs
