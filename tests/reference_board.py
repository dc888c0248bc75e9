"""Reference drawings of the frame tool's drawing board and of the quick plots: `DrawThis`,
`plotYoneList`, `plotXYoneList`, `plotXY` and `plotFx` written as plain matplotlib code against
an artist maker (see artist_makers.py), from the same inputs the module draws from.

With `PyplotMaker` a reference is matplotlib's own calls on the module's inputs, the drawing the
module must reproduce artist for artist; with `SharedClipMaker` or `ConstructorMaker` it is the
same artists made the fast way, the baselines the board benchmark times the module against.
"""

import math
import random

import matplotlib.pyplot as plt
import numpy as np

import RirevaziroVa as rv


def figure_name(prefix):
    """prefix + random.randint(1, 100), drawn again while it names an open figure; after 200
    draws on open figures, the first free number from 1 up."""
    for _ in range(200):
        name = f"{prefix}{random.randint(1, 100)}"
        if name not in plt.get_figlabels():
            return name
    n = 1
    while f"{prefix}{n}" in plt.get_figlabels():
        n += 1
    return f"{prefix}{n}"


# request name, figure-name prefix, title, figure key, axes key
VIEWS = [
    ("Model", "Model", "Model", "figModel", "axModel"),
    ("NodeTags", "NodeTags", "NodeTags", "figNodeTags", "axNodeTags"),
    ("ElementTags", "ElementTags", "ElementTags", "figElementTags", "axElementTags"),
    (
        "ElementSections",
        "ElementSections",
        "ElementSections",
        "figElementSections",
        "axElementSections",
    ),
    ("Loads", "Loads", "Loads", "figLoads", "axLoads"),
    ("DeformedShape", "Deformed Shape", "Deformed Shape", "figDefo", "axDefo"),
    ("BMD", "Bending-Moment_", "Bending-Moment", "figBMD", "axBMD"),
    ("SFD", "Shear-Force_", "Shear-Force", "figSFD", "axSFD"),
    ("AFD", "Axial-Force_", "Axial-Force", "figAFD", "axAFD"),
]
ALL = [
    "Model",
    "ElementSections",
    "NodeTags",
    "ElementTags",
    "Loads",
    "DeformedShape",
    "BMD",
    "SFD",
    "AFD",
]
SCALE_KEYS = [
    "Loads",
    "DeformedShape",
    "BMD",
    "SFD",
    "AFD",
    "DistributedLoad",
    "NodalForce",
    "NodalMoment",
]
FRAX = 0.075
WIDTH = 4.5
MIN_HEIGHT = 2.5  # room for the title and the tick labels of a wide, low frame
MAX_HEIGHT = 327.0  # the tallest figure Agg draws at 200 dpi
# Load arrows: the head of the longest arrow of a kind a quarter of its length; every head 0.6 times
# as wide as long, every shaft 0.2 times as wide as its head.
HEAD, HEAD_WIDTH, SHAFT_WIDTH = 0.25, 0.6, 0.2


def draw_this(maker, request, ModelData, DrawData, AnalysisResultsData=None, UserScaleFactor=1):
    """What DrawThis(request, ModelData, DrawData, AnalysisResultsData, UserScaleFactor) draws, by
    `maker`; fills DrawData alike and returns it."""
    results = AnalysisResultsData or {}
    if request == "All":
        plt.close("all")
        request = ALL
    elif not isinstance(request, list):
        request = [request]
    wanted = {v[0]: v[0] in request for v in VIEWS}
    factors = DrawData["UserDisplayScaleFactor"] if "UserDisplayScaleFactor" in DrawData else {}
    for key in SCALE_KEYS:
        factors.setdefault(key, 1.0)

    Xmax, Ymax = ModelData["Xmax"], ModelData["Ymax"]
    height = (
        WIDTH if Xmax == 0 or Ymax == 0 else min(max(Ymax / Xmax * WIDTH, MIN_HEIGHT), MAX_HEIGHT)
    )
    reference = Xmax if Ymax == 0 else Ymax

    def amplitude(out, key):
        return reference / out * FRAX * factors[key] * UserScaleFactor if out > 0 else 0

    amp = dict.fromkeys(["DLG", "NF", "NM", "Defo", "BMD", "SFD", "AFD"], 0)
    heads = None  # (force, moment): the head length of the longest arrow of each kind
    made = {}
    for name, prefix, title, fig_key, ax_key in VIEWS:
        if not wanted[name]:
            continue
        shown = True
        if name == "Loads":
            amp["DLG"] = amplitude(ModelData["DistributedGravityLoad_Max"], "DistributedLoad")
            amp["NF"] = amplitude(ModelData["NodalLoad_Max"], "NodalForce")
            amp["NM"] = amplitude(ModelData["NodalMoment_Max"], "NodalMoment")
            shown = (
                ModelData["DistributedGravityLoad_Max"] > 0
                or amp["NF"] > 0
                or ModelData["NodalMoment_Max"] > 0
            )
            far = 0.75 * abs(amp["NM"]) * ModelData["NodalMoment_Max"]
            heads = (
                HEAD * (abs(amp["NF"]) * ModelData["NodalLoad_Max"]),
                HEAD * math.hypot(far, far),
            )
        elif name == "DeformedShape":
            limits = results["NodalDisplacementLimits"]["MaximumAbsolute_Value"]
            out = max(limits["dispX"], limits["dispY"])
            if out > 0:
                factor = factors["DeformedShape"]
                if factor < 0 or UserScaleFactor < 0:
                    amp["Defo"] = abs(factor) * abs(UserScaleFactor)
                else:
                    amp["Defo"] = amplitude(out, "DeformedShape")
            shown = out > 0
        elif name in ("BMD", "SFD", "AFD"):
            limits = results["ElementForceLimits"]["MaximumAbsolute_Value"]
            quantity = {"BMD": "Mz", "SFD": "Vy", "AFD": "Px"}[name]
            out = max(limits[quantity + "_NodeJ"], limits[quantity + "_NodeI"])
            amp[name] = amplitude(out, name)
            shown = out > 0
        if not shown:
            continue
        fig = plt.figure(
            figure_name(prefix), figsize=(WIDTH, height), dpi=200, facecolor="w", edgecolor="k"
        )
        ax = fig.add_subplot(1, 1, 1)
        ax.set_title(title, fontsize=12)
        ax.axis("equal")
        ax.tick_params("x", labelsize=6)
        ax.tick_params("y", labelsize=6)
        DrawData[fig_key] = fig
        DrawData[ax_key] = ax
        made[name] = maker(ax)

    nodes, elements = ModelData["NodeDataArray"], ModelData["ElementDataArray"]
    output = (
        results.get("AnalysisOutput")
        if any(wanted[v] for v in ("DeformedShape", "BMD", "SFD", "AFD"))
        else None
    )
    _element_walk(made, wanted, amp, nodes, elements, output)
    _node_walk(made, wanted, amp, nodes, heads)
    for m in made.values():
        m.finish()
    DrawData["UserDisplayScaleFactor"] = factors
    return DrawData


def _corners(moment, beam, vI, vJ, a, XI, YI, XJ, YJ):
    """End ordinates of one diagram: off a beam vertically, off any other member horizontally;
    moments with the sign opposite to shear and axial force."""
    if beam:
        return (XI, YI + vI * a, XJ, YJ - vJ * a) if moment else (XI, YI - vI * a, XJ, YJ + vJ * a)
    return (XI - vI * a, YI, XJ + vJ * a, YJ) if moment else (XI + vI * a, YI, XJ - vJ * a, YJ)


def _parabola(k, a, w, L, XI, YI, XJ, YJ):
    """The moment polygon of a uniformly loaded member: chord plus w x (L - x) / 2 at eleven
    points."""
    XIval, YIval, XJval, YJval = k
    xs, ys = [XI], [YI]
    aw = a * w
    mid = aw * L**2 / 8
    for alpha in np.linspace(0, 1, 11):
        xs = np.append(xs, XIval + alpha * (XJval - XIval))
        ys = np.append(
            ys, YIval + alpha * (YJval - YIval) + aw / 2 * (alpha * L - L / 2) ** 2 - mid
        )
    return np.append(np.append(xs, XJ), XI), np.append(np.append(ys, YJ), YI)


def _diagram(m, xs, ys, colour, hatch, tag):
    m.fill(xs, ys, colour, hatch=hatch, label=tag, zorder=2, alpha=0.5)
    m.plot(xs, ys, "k", linewidth=0.2, label=tag, zorder=3)


def _element_walk(made, wanted, amp, nodes, elements, output):
    model, defo = made.get("Model"), made.get("DeformedShape")
    bmd, sfd, afd, loads = made.get("BMD"), made.get("SFD"), made.get("AFD"), made.get("Loads")
    any_diagram = wanted["BMD"] or wanted["SFD"] or wanted["AFD"]
    for tag, rec in elements.items():
        I, J, kind = rec["NodeI"], rec["NodeJ"], rec["StructuralElement"]
        XI, YI = nodes[I]["Xcoord"], nodes[I]["Ycoord"]
        XJ, YJ = nodes[J]["Xcoord"], nodes[J]["Ycoord"]
        release = rec.get("BeamMomentRelease")
        L = ((XI - XJ) ** 2 + (YI - YJ) ** 2) ** 0.5
        xs, ys = [XI, XJ], [YI, YJ]

        if model:
            model.plot(xs, ys, "k", label=tag, zorder=1)
            if release in ("NodeI", "NodeIJ"):
                model.plot(
                    [XI + 0.05 * (XJ - XI)],
                    [YI + 0.05 * (YJ - YI)],
                    "green",
                    markersize=3,
                    marker="o",
                    label=tag,
                    zorder=1,
                )
            if release in ("NodeJ", "NodeIJ"):
                model.plot(
                    [XJ - 0.05 * (XJ - XI)],
                    [YJ - 0.05 * (YJ - YI)],
                    "green",
                    markersize=3,
                    marker="o",
                    label=tag,
                    zorder=1,
                )
        if "NodeTags" in made:
            made["NodeTags"].plot(xs, ys, "gray", linewidth=1, label=tag, zorder=1)
        for view in ("ElementTags", "ElementSections"):
            if view in made:
                made[view].plot(xs, ys, "gray", label=tag, zorder=1)
        if loads:
            loads.plot(xs, ys, "dimgrey", linewidth=1, label=tag, zorder=1)
        if defo:
            defo.plot(xs, ys, "gray", linewidth=0.2, label=tag, zorder=1)
        for m in (bmd, sfd, afd):
            if m:
                m.plot(xs, ys, "gray", linewidth=1, label=tag, zorder=1)

        beam = kind == "Beam"
        if beam:
            rotation, hatch, colours = 0, "||", ("b", "g", "c")
        else:
            rotation, hatch, colours = 90, "--", ("r", "m", "yellow")
            if kind in ("RightUpDiagonal", "RightDownDiagonal"):
                rotation = (
                    (-90.0 if YJ - YI < 0 else 90.0)
                    if XJ == XI
                    else math.atan((YJ - YI) / (XJ - XI)) * 180 / math.pi
                )

        forces = output["ElementForces"][tag] if any_diagram else None
        if wanted["BMD"]:
            moment = _corners(True, beam, forces[2], forces[5], amp["BMD"], XI, YI, XJ, YJ)
        if "DistributedGravityLoad" in rec:
            w = rec["DistributedGravityLoad"]
            if loads:
                loads.fill(
                    [XI, XI, XJ, XJ],
                    [YI, YI + amp["DLG"] * w, YJ + amp["DLG"] * w, YJ],
                    "r",
                    hatch=hatch,
                    label=tag,
                    zorder=2,
                    alpha=0.5,
                )
            if wanted["BMD"]:
                px, py = _parabola(moment, amp["BMD"], w, L, XI, YI, XJ, YJ)
                if bmd:
                    _diagram(bmd, px, py, colours[0], hatch, tag)
        elif bmd:
            _diagram(
                bmd,
                [XI, moment[0], moment[2], XJ, XI],
                [YI, moment[1], moment[3], YJ, YI],
                colours[0],
                hatch,
                tag,
            )
        for m, (i, j), name, colour in (
            (sfd, (1, 4), "SFD", colours[1]),
            (afd, (0, 3), "AFD", colours[2]),
        ):
            if m:
                k = _corners(False, beam, forces[i], forces[j], amp[name], XI, YI, XJ, YJ)
                _diagram(m, [XI, k[0], k[2], XJ, XI], [YI, k[1], k[3], YJ, YI], colour, hatch, tag)
        if defo:
            dI, dJ = output["NodalDisplacements"][I], output["NodalDisplacements"][J]
            a = amp["Defo"]
            defo.plot(
                [XI + dI[0] * a, XJ + dJ[0] * a],
                [YI + dI[1] * a, YJ + dJ[1] * a],
                "b",
                label=tag,
                zorder=2,
            )

        for view, text in (("ElementTags", tag), ("ElementSections", None)):
            if view in made:
                m = made[view]
                m.scatter(xs, ys, s=6, c="b", zorder=2)
                m.text(
                    0.5 * (XI + XJ),
                    0.5 * (YI + YJ),
                    rec["SectionLabel"] if text is None else text,
                    rotation=rotation,
                    fontsize=4,
                    verticalalignment="center",
                    horizontalalignment="center",
                    c="navy",
                    backgroundcolor="white",
                    zorder=3,
                )


# Support markers by (dX fixed, dY fixed): both "s" (a small square), dX alone "<", dY alone "^".
_MARKERS = {(True, True): "s", (True, False): "<", (False, True): "^"}


def _arrow(axes, X, Y, dx, dy, head, **style):
    """An arrow from (X, Y) to (X + dx, Y + dy), its head `head` long or, when shorter, as long as
    the arrow; the head 0.6 times as wide as long, the shaft 0.2 times as wide as the head."""
    head_length = min(head, math.hypot(dx, dy))
    head_width = HEAD_WIDTH * head_length
    axes.arrow(
        X,
        Y,
        dx,
        dy,
        width=SHAFT_WIDTH * head_width,
        head_width=head_width,
        head_length=head_length,
        length_includes_head=True,
        **style,
    )


def _node_walk(made, wanted, amp, nodes, heads):
    supports = [made[v] for v in ("Model", "DeformedShape", "Loads") if v in made]
    read_fixity = wanted["Model"] or wanted["DeformedShape"] or wanted["Loads"]
    loads, tags = made.get("Loads"), made.get("NodeTags")
    for tag in list(nodes):
        rec = nodes[tag]
        X, Y = rec["Xcoord"], rec["Ycoord"]
        if loads and "NodalLoad" in rec:
            load = rec["NodalLoad"]
            force_head, moment_head = heads
            if "FX" in load and load["FX"] != 0:
                _arrow(loads, X, Y, amp["NF"] * load["FX"], 0, force_head, fc="b", ec="b", zorder=4)
            if "FY" in load and load["FY"] != 0:
                _arrow(loads, X, Y, 0, amp["NF"] * load["FY"], force_head, fc="m", ec="m", zorder=4)
            if "MZ" in load and load["MZ"] != 0:
                far, near = -0.75 * amp["NM"] * load["MZ"], -0.55 * amp["NM"] * load["MZ"]
                _arrow(loads, X, Y, far, far, moment_head, fc="c", ec="c", zorder=4)
                _arrow(loads, X, Y, near, near, moment_head, fc="c", ec="c", zorder=5)
        if read_fixity and "NodeFixity" in rec:
            fixity = rec["NodeFixity"]
            fixed = {k: k in fixity and fixity[k] == 1 for k in ("dX", "dY", "rZ")}
            marker = _MARKERS.get((fixed["dX"], fixed["dY"]), "o" if "rZ" in fixity else None)
            if marker:
                for m in supports:
                    m.scatter(
                        X,
                        Y,
                        s=30,
                        marker=marker,
                        c="r" if fixed["rZ"] else "g",
                        label=tag,
                        zorder=2,
                    )
        if tags:
            tags.scatter(X, Y, s=6, marker="o", c="k", label=tag, zorder=2)
            tags.annotate(tag, (X, Y), c="navy", size=8, zorder=3)


# ---- quick plots ---------------------------------------------------------------------------------


def _quick_figure(title):
    """An empty title lets pyplot number the figure; any other closes the figure of exactly that
    name and names a new one title + number."""
    if title == "":
        return plt.subplots()
    plt.close(title)
    fig = plt.figure(figure_name(title))
    return fig, fig.add_subplot(1, 1, 1)


def _quick_labels(ax, xlabel, ylabel, title, ticks_left_bottom=True):
    ax.grid()
    ax.set_xlabel(xlabel)
    ax.set_ylabel(ylabel)
    ax.set_title(title)
    if ticks_left_bottom:
        ax.yaxis.set_ticks_position("left")
        ax.xaxis.set_ticks_position("bottom")


def plot_y_one_list(maker, Ycoord, title="", Ylabel="Y"):
    """plotYoneList: the values against their step; (figure, axes, line)."""
    fig, ax = _quick_figure(title)
    m = maker(ax)
    (line,) = m.plot(Ycoord)
    m.finish()
    _quick_labels(ax, "Step", Ylabel, title)
    return fig, ax, line


def plot_xy_one_list(maker, Xcoord, Ycoord, title="", Xlabel="X", Ylabel="Y"):
    """plotXYoneList: one x-y line; (figure, axes, line)."""
    fig, ax = _quick_figure(title)
    m = maker(ax)
    (line,) = m.plot(Xcoord, Ycoord)
    m.finish()
    _quick_labels(ax, Xlabel, Ylabel, title)
    return fig, ax, line


def plot_xy(maker, XcoordList, YcoordList, title="", Xlabel="X", Ylabel="Y"):
    """plotXY: one line per pair of lists, in the colours of the property cycle; (figure, axes,
    lines)."""
    fig, ax = _quick_figure(title)
    m = maker(ax)
    lines = [m.plot(x, y)[0] for x, y in zip(XcoordList, YcoordList)]
    m.finish()
    _quick_labels(ax, Xlabel, Ylabel, title, ticks_left_bottom=False)
    return fig, ax, lines


def plot_fx(maker, functionString, xmin, xmax, npoints=100):
    """plotFx: the expression sampled at npoints and drawn blue; (x values, y values, record)."""
    xs, ys = rv.evalFx(functionString, xmin, xmax, npoints)
    plt.close(functionString)
    fig = plt.figure(
        figure_name(functionString), figsize=(4, 3), dpi=200, facecolor="w", edgecolor="k"
    )
    ax = fig.add_subplot(1, 1, 1)
    ax.set_title(functionString, fontsize=8)
    ax.tick_params(axis="x", labelsize=6)
    ax.tick_params(axis="y", labelsize=6)
    ax.grid()
    ax.set_xlabel("x", fontsize=8)
    ax.set_ylabel("f(x)", fontsize=8)
    m = maker(ax)
    (line,) = m.plot(xs, ys, "b", linewidth=2)
    m.finish()
    return xs, ys, {"xCoord": xs, "yCoord": ys, "fig": fig, "ax": ax, "line": line}
