"""Reference drawings of the model views and the response drawings, written in Python.

Each function here draws the figure of the module function of the same name from the live OpenSees
model (the installed interface), querying it as a user would, and makes its artists through a
maker (`artist_makers`): `DrawModel(PyplotMaker, **options)` draws what `rv.DrawModel(**options)`
draws, with matplotlib's own `plot` / `fill` / `scatter` / `text` / `annotate` on the same inputs;
with `SharedClipMaker` or `ConstructorMaker` the same artists come from their constructors, which
are the baselines the benchmarks time the module against. The first argument is always the maker
class; the others are the module function's own.

The references take the drawing options as the module does (its shared defaults, the view's own,
the caller's keywords winning), use the module's plotting helpers where the views do
(`set_aspect_equal_3d`, `removePlotBorder`, `removeAxisLabels`, `round_to_N`, `getSpiralPoints`)
and name new figures prefix + `random.randint(1, 100)`, so a pinned `randint` gives the module's
name. Styles are resolved once per call, not per element. Only the options the tests and the
benchmarks use need to match; the rest follow the module as far as it was plain to follow.
"""

import math

import matplotlib.axes as maxes
import matplotlib.pyplot as plt
import numpy as np
import openseespy.opensees as ops

import RirevaziroVa as rv
from reference_board import figure_name

ZERO_LENGTH = frozenset(
    {"zeroLength", "zeroLengthSection", "ZeroLength", "ZeroLengthSection", "CoupledZeroLength"}
)
ALL_TAGS = ("All", "all")
NODE_TAGS = ("All", "all", "Nodes", "nodes")
ELEMENT_TAGS = ("All", "all", "elements", "Elements")
NAVY_TEXT = dict(verticalalignment="top", horizontalalignment="left", c="navy", zorder=3)


def _extremes_text(m, text, o):
    """The extremes text in the lower left corner of the axes, in the axes' own coordinates."""
    style = dict(
        fontsize=o["tickFontSize"],
        verticalalignment="bottom",
        horizontalalignment="left",
        c="navy",
        zorder=3,
        transform=m.ax.transAxes,
    )
    return (m.text2D if m.ax.name == "3d" else m.text)(0.01, 0.01, text, **style)


# ---- what every view shares ---------------------------------------------------------------------


def _options(kwargs, **own):
    """The shared drawing options, this view's own defaults over them, the caller's keywords over
    both."""
    return {**rv.getKWargsDefaultsModelView(), **own, **kwargs}


def _dimension(coordinates):
    return {1: "1D", 2: "2D"}.get(len(coordinates), "3D")


def _displayed(v, vertical):
    """A model vector in the plotting axes of a 3-D view whose vertical axis is `vertical`."""
    if vertical == "Z":
        return v
    if vertical == "Y":
        return [v[2], v[0], v[1]]
    return [v[1], v[2], v[0]]


def _axis_titles(three_d, vertical):
    return _displayed(["X", "Y", "Z"], vertical) if three_d else ["X", "Y", "Z"]


def _label_axes(ax, titles, label_size, tick_size, three_d):
    ax.set_xlabel(titles[0], fontsize=label_size)
    ax.set_ylabel(titles[1], fontsize=label_size)
    ax.tick_params("x", labelsize=tick_size)
    ax.tick_params("y", labelsize=tick_size)
    if three_d:
        ax.set_zlabel(titles[2], fontsize=label_size)
        ax.tick_params("z", labelsize=tick_size)


def _own_or_given(o, name, three_d=False, plain_face=True):
    """(figure, axes, own): a new named figure and its one axes, or the pair `FigAx` holds."""
    if o["FigAx"] != []:
        return o["FigAx"][0], o["FigAx"][1], False
    size = (o["figSizeH"], o["figSizeV"])
    if three_d:
        import mpl_toolkits.mplot3d  # noqa: F401  (the "3d" projection)

        fig = plt.figure(name, figsize=size, dpi=o["DPI"], facecolor="whitesmoke")
        return fig, fig.add_subplot(1, 1, 1, projection="3d", facecolor="whitesmoke"), True
    if plain_face:
        fig = plt.figure(name, figsize=size, dpi=o["DPI"], facecolor="w", edgecolor="k")
    else:
        fig = plt.figure(name, figsize=size, dpi=o["DPI"], facecolor="whitesmoke")
    return fig, fig.add_subplot(1, 1, 1), True


def _suptitle(fig, o):
    if o["SupTitle"] != "":
        fig.suptitle(o["SupTitle"], y=o["SupTitleY"], fontsize=o["SupTitleFontSize"])


# ---- the model view ------------------------------------------------------------------------------


def DrawModel(maker, **kwargs):
    o = _options(
        kwargs,
        Dim="none",
        thisMode=0,
        ModeAmp=100,
        AnnotateSwitch="All",
        marker="o",
        markersize=2,
        TitleFontSize=4,
        SupTitleFontSize=4,
        Title="Model",
        TitleAppend="",
        zeroLengthdXYZi=[0, 0, 0],
        SpiralAmp=0,
        useSpyder=False,
        usePlotly=False,
        PlotlyFig=[],
    )
    title = o["Title"] + " " + o["TitleAppend"] if len(o["TitleAppend"]) > 0 else o["Title"]
    dim, vertical = o["Dim"], o["VerticalAxis"]
    if dim[-1] in ("X", "Y", "Z"):
        vertical, dim = dim[-1], dim[:2]
    mode, A = o["thisMode"], o["ModeAmp"]
    mode_shape = mode != 0
    undeformed = mode <= 0 or bool(o["drawUndeformed"])
    width = 0.25 if mode_shape else 1.0
    node_tags = ops.getNodeTags()
    eigen = (
        {t: [round(c, 8) for c in ops.nodeEigenvector(t, abs(mode))] for t in node_tags}
        if mode_shape
        else {}
    )
    element_tags = ops.getEleTags()
    coords = {t: ops.nodeCoord(t) for t in node_tags}
    if dim == "none":
        dim = _dimension(coords[node_tags[0]])
    show = o["showFig"]
    if o["FigAx"] == []:
        fig, ax, _ = _own_or_given(o, figure_name(title), dim == "3D", plain_face=False)
    else:
        fig, ax, _ = _own_or_given(o, None)
        show = False
    marker, markersize = ("", 0) if mode > 0 else (o["marker"], o["markersize"])
    m = maker(ax)
    plot, annotate, text = m.plot, m.annotate, m.text

    # Styles, once.
    mark = dict(marker=marker, markersize=markersize)
    line_2d = {
        dashed: dict(linewidth=width, marker=marker, markersize=markersize, linestyle=style)
        for dashed, style in ((False, "solid"), (True, "dashed"))
    }
    line_3d = {
        dashed: dict(linewidth=width, linestyle=style)
        for dashed, style in ((False, "solid"), (True, "dashed"))
    }
    mode_line = dict(linewidth=1)
    spiral = o["SpiralAmp"] > 0
    spring_colour = "magenta" if spiral else "purple"
    node_tags_on = o["AnnotateSwitch"] in NODE_TAGS
    element_tags_on = o["AnnotateSwitch"] in ELEMENT_TAGS
    element_tag = dict(c="b", verticalalignment="bottom", size=o["ElementTagFontSize"])
    above = dict(c="r", verticalalignment="bottom", size=o["NodeTagFontSize"])
    below = dict(c="r", verticalalignment="top", size=o["NodeTagFontSize"])
    end_i = dict(c="r", verticalalignment="bottom", size=int(o["NodeTagFontSize"]))
    end_j = dict(c="b", verticalalignment="top", size=int(o["NodeTagFontSize"]))
    local_options = (
        ("xaxis", "showLocalxaxis"),
        ("yaxis", "showLocalyaxis"),
        ("zaxis", "showLocalzaxis"),
    )
    local_axes = [(name, o[opt]) for name, opt in local_options if o[opt] != False]  # noqa: E712
    L = o["localAxisLength"]
    records = o["ElementDataArray"]

    def place(form, label, point, style):
        if form == 3:
            text(point[0], point[1], point[2], label, **style)
        elif form == 1:
            annotate(label, [point[0], 0], **style)
        else:
            annotate(label, [point[0], point[1]], **style)

    if o["DrawNodes"]:
        for tag in node_tags:
            c = coords[tag]
            dim = _dimension(c)
            if dim == "1D":
                (x,) = c
                plot(x, 0, "k--", **mark)
                continue
            e = eigen[tag] if mode_shape else None
            if dim == "2D":
                x, y = c
                if undeformed:
                    plot(x, y, "k--", **mark)
                if mode_shape:
                    plot(x + A * e[0], y + A * e[1], "r", marker="o", markersize=o["markersize"])
                continue
            x, y, z = _displayed(c, vertical)
            if undeformed:
                plot(x, y, z, "k--", **mark)
            if mode_shape:
                d = _displayed([e[0], e[1], e[2]], vertical)
                plot(x + A * d[0], y + A * d[1], z + A * d[2], "r", **mark)

    if spiral:
        xx, yy = rv.getSpiralPoints()
        xx, yy = xx * o["SpiralAmp"], yy * o["SpiralAmp"]
    for tag in element_tags:
        nodes = ops.eleNodes(tag)
        spring = ops.eleType(tag) in ZERO_LENGTH
        if spring:
            colour = spring_colour
            dXi, dYi, dZi = o["zeroLengthdXYZi"]
        else:
            colour, dXi, dYi, dZi = "k", 0, 0, 0
        if len(nodes) != 2:
            continue
        I, J = nodes
        cI, cJ = coords[I], coords[J]
        dim = _dimension(cI)
        if dim == "1D":
            form = 1
            (xI,), (xJ,) = cI, cJ
            mid = [0.5 * (xI + xJ)]
            if undeformed:
                plot([xI + dXi, xJ], [0, 0], colour, **line_2d[spring])
            if mode_shape:
                eI, eJ = eigen[I], eigen[J]
                plot([xI + A * eI[0] + dXi, xJ + A * eJ[0]], [0, 0], "r", **mode_line)
        elif dim == "2D":
            form = 2
            (xI, yI), (xJ, yJ) = cI, cJ
            mid = [0.5 * (xI + xJ), 0.5 * (yI + yJ)]
            if undeformed:
                if spring and spiral:
                    plot(xx + xI, yy + yI, colour, linewidth=0.5, zorder=11)
                else:
                    plot([xI + dXi, xJ], [yI + dYi, yJ], colour, **line_2d[spring])
            if mode_shape:
                eI, eJ = eigen[I], eigen[J]
                xId, yId = xI + A * eI[0] + dXi, yI + A * eI[1] + dYi
                xJd, yJd = xJ + A * eJ[0], yJ + A * eJ[1]
                plot([xId, xJd], [yId, yJd], "r", **mode_line)
                if node_tags_on:
                    annotate(I, [xId, yId], **end_i)
                    annotate(J, [xJd, yJd], **end_j)
        else:
            form = 3
            xI, yI, zI = _displayed(cI, vertical)
            xJ, yJ, zJ = _displayed(cJ, vertical)
            mid = [0.5 * (xI + xJ), 0.5 * (yI + yJ), 0.5 * (zI + zJ)]
            if undeformed:
                plot([xI + dXi, xJ], [yI + dYi, yJ], [zI + dZi, zJ], colour, **line_3d[spring])
            if mode_shape:
                eI, eJ = eigen[I], eigen[J]
                dI = _displayed([eI[0], eI[1], eI[2]], vertical)
                dJ = _displayed([eJ[0], eJ[1], eJ[2]], vertical)
                plot(
                    [xI + A * dI[0] + dXi, xJ + A * dJ[0]],
                    [yI + A * dI[1] + dYi, yJ + A * dJ[1]],
                    [zI + A * dI[2] + dZi, zJ + A * dJ[2]],
                    "r",
                    **mode_line,
                )
            for name, fmt in local_axes:
                v = ops.eleResponse(tag, name)
                if len(v):
                    w = _displayed(v, vertical)
                    plot(
                        [mid[0], mid[0] + w[0] * L],
                        [mid[1], mid[1] + w[1] * L],
                        [mid[2], mid[2] + w[2] * L],
                        fmt,
                        linewidth=width,
                    )
        if element_tags_on:
            place(form, tag, mid, element_tag)
            if tag in records.keys() and "SectionLabel" in records[tag].keys():
                level = form == 1 or yI == yJ
                place(
                    form,
                    ",".join(records[tag]["SectionLabel"].values()),
                    mid,
                    dict(
                        c="m",
                        verticalalignment="top",
                        horizontalalignment="center" if level else "left",
                        size=o["SectionLabelFontSize"],
                    ),
                )

    form = {"3D": 3, "1D": 1}.get(dim, 2)
    switch = o["AnnotateSwitch"]
    tagged = []  # the tagged nodes' points: the limits hold them

    def place_node(tag, point, style):
        place(form, tag, point, style)
        tagged.append([point[0], 0 if form == 1 else point[1]] + ([point[2]] if form == 3 else []))

    if node_tags_on:
        done = set()
        for tag in node_tags:
            c = coords[tag]
            key = tuple(c)
            place_node(
                tag, _displayed(c, vertical) if form == 3 else c, below if key in done else above
            )
            done.add(key)
    elif type(switch) is list and switch[0] == "node":
        for tag in switch:
            if tag in node_tags:
                c = coords[tag]
                place_node(tag, _displayed(c, vertical) if form == 3 else c, above)
    if tagged:
        m.take_in(*zip(*tagged))
    m.finish()

    three_d = dim == "3D"
    if o["setAspectRatio"]:
        if three_d:
            rv.set_aspect_equal_3d(ax)
        else:
            ax.set_aspect("equal", adjustable="box")
    if not o["showAxes"]:
        ax.axis("off")
    _suptitle(fig, o)
    ax.set_title(title, fontsize=o["TitleFontSize"])
    _label_axes(
        ax, _axis_titles(three_d, vertical), o["AxisLabelFontSize"], o["tickFontSize"], three_d
    )
    rv.removePlotBorder(ax)
    if three_d:
        ax.view_init(*o["ViewAngle"])
    if show:
        plt.show()
    return fig, ax


def DrawModeShape(maker, thisMode, **kwargs):
    kwargs["thisMode"] = thisMode
    if "figMap" not in kwargs:
        kwargs["AnnotateSwitch"] = False
    kwargs["Title"] = "Mode-" + str(thisMode)
    fig, ax = DrawModel(maker, **kwargs)
    return fig, ax


def DrawModeShapes(maker, Nmodes, **kwargs):
    figMap = {}
    for mode in range(1, Nmodes + 1):
        kwargs.update(thisMode=mode, AnnotateSwitch=False, Title="Mode-" + str(mode))
        fig, ax = DrawModel(maker, **kwargs)
        figMap[mode] = {"Fig": fig, "Ax": ax}
    return figMap


def drawModel(
    maker, Dim="none", Title="RirevaziroVaModel", thisMode=0, ModeAmp=100, AnnotateSwitch="All"
):
    DrawModel(
        maker,
        Dim=Dim,
        Title=Title,
        thisMode=thisMode,
        ModeAmp=ModeAmp,
        AnnotateSwitch=AnnotateSwitch,
        showFig=True,
    )


# ---- the deformed shape -----------------------------------------------------------------------


def drawDeformedShape(maker, ampFactor=1, **kwargs):
    o = _options(kwargs)
    a, vertical = ampFactor, o["VerticalAxis"]
    node_tags = ops.getNodeTags()
    coords = {t: ops.nodeCoord(t) for t in node_tags}
    dim = _dimension(coords[node_tags[0]])
    three_d = dim == "3D"
    fig, ax, own = _own_or_given(
        o, figure_name("DeformedShape") if o["FigAx"] == [] else None, three_d
    )
    m = maker(ax)
    plot = m.plot
    ends = [(tag, ops.eleNodes(tag)) for tag in ops.getEleTags()]

    if o["drawUndeformed"]:
        grey = dict(linewidth=o["undeformedLineWidth"])
        for _, nodes in ends:
            if len(nodes) != 2:
                continue
            cI, cJ = coords[nodes[0]], coords[nodes[1]]
            n = len(cI)
            if n == 1:
                plot([cI[0], cJ[0]], [0, 0], "dimgrey", **grey)
            elif n == 2:
                plot([cI[0], cJ[0]], [cI[1], cJ[1]], "dimgrey", **grey)
            else:
                tI, tJ = _displayed(cI, vertical), _displayed(cJ, vertical)
                plot([tI[0], tJ[0]], [tI[1], tJ[1]], [tI[2], tJ[2]], "dimgrey", **grey)

    disps = {t: ops.nodeDisp(t) for t in node_tags}
    plain = dict(linewidth=o["linewidth"])
    # the first two-node element's line
    style = dict(linewidth=o["linewidth"], label=o["lineLabel"])
    for tag, nodes in ends:
        colour = "green" if ops.eleType(tag) in ZERO_LENGTH else o["linecolor"]
        if len(nodes) != 2:
            continue
        cI, cJ, dI, dJ = coords[nodes[0]], coords[nodes[1]], disps[nodes[0]], disps[nodes[1]]
        n = len(cI)
        if n == 1:
            plot([cI[0] + a * dI[0], cJ[0] + a * dJ[0]], [0, 0], colour, **style)
        elif n == 2:
            plot(
                [cI[0] + a * dI[0], cJ[0] + a * dJ[0]],
                [cI[1] + a * dI[1], cJ[1] + a * dJ[1]],
                colour,
                **style,
            )
        else:
            tI, tJ = _displayed(cI, vertical), _displayed(cJ, vertical)
            uI, uJ = _displayed(dI, vertical), _displayed(dJ, vertical)
            plot(*([tI[k] + a * uI[k], tJ[k] + a * uJ[k]] for k in range(3)), colour, **style)
        style = plain

    if o["AnnotateSwitch"] in NODE_TAGS:
        tag_style = dict(c="r", verticalalignment="bottom", size=o["NodeTagFontSize"])
        tagged = []  # the tags' places: the limits hold them
        for tag in node_tags:
            c, d = coords[tag], disps[tag]
            p = [c[k] + a * d[k] for k in range(len(c))]
            if three_d:
                t = _displayed(p, vertical)
                m.text(t[0], t[1], t[2], tag, **tag_style)
                tagged.append(t[:3])
            else:
                m.annotate(tag, [p[0], 0 if dim == "1D" else p[1]], **tag_style)
                tagged.append([p[0], 0 if dim == "1D" else p[1]])
        if tagged:
            m.take_in(*zip(*tagged))
    m.finish()

    title = o["Title"] if o["Title"] != "" else "Deformed Shape " + str(a) + "x"
    if o["setAspectRatio"]:
        if three_d:
            rv.set_aspect_equal_3d(ax)
        else:
            ax.set_aspect("equal", adjustable="box")
    _suptitle(fig, o)
    ax.set_title(title + " " + o["TitleAppend"], fontsize=o["TitleFontSize"])
    _label_axes(
        ax, _axis_titles(three_d, vertical), o["AxisLabelFontSize"], o["tickFontSize"], three_d
    )
    rv.removePlotBorder(ax)
    if not o["showAxes"]:
        ax.axis("off")
    if three_d:
        angle = o["ViewAngle"]
        ax.view_init(*angle) if np.iterable(angle) else ax.view_init(angle)
    if own and o["showFig"]:
        plt.show()


def DrawDeformedShape(maker, ampFactor=1, **kwargs):
    drawDeformedShape(maker, ampFactor, **kwargs)


# ---- the quick sketches and the sketches into given axes -----------------------------------------


def _sketch_figure(label, three_d):
    if three_d:
        import mpl_toolkits.mplot3d  # noqa: F401

    if three_d:
        fig = plt.figure(figure_name(label), figsize=(4, 4), dpi=200, facecolor="whitesmoke")
        ax = fig.add_subplot(1, 1, 1, projection="3d", facecolor="whitesmoke")
        fig.subplots_adjust(left=0.05, bottom=0.05, right=0.85, top=0.9)
        return fig, ax
    fig = plt.figure(
        figure_name(label), figsize=(4, 4), dpi=200, facecolor="whitesmoke", layout="constrained"
    )
    return fig, fig.add_subplot(1, 1, 1, facecolor="whitesmoke")


def _two_node_ends(coords):
    """(coordinates of I, of J, I, J) of every element with two nodes, in tag order."""
    out = []
    for tag in ops.getEleTags():
        nodes = ops.eleNodes(tag)
        if len(nodes) == 2:
            out.append((coords[nodes[0]], coords[nodes[1]], nodes[0], nodes[1]))
    return out


def drawQuick3DModelFrame(maker, thisLabel="3DModel"):
    coords = {t: ops.nodeCoord(t) for t in ops.getNodeTags()}
    fig, ax = _sketch_figure(thisLabel, True)
    m = maker(ax)
    for (xI, yI, zI), (xJ, yJ, zJ), _, _ in _two_node_ends(coords):
        m.plot([xI, xJ], [yI, yJ], [zI, zJ], "b", linewidth=1)
    m.finish()
    ax.set_title(thisLabel, fontsize=8)
    for axis, title in zip("xyz", "XYZ"):
        getattr(ax, f"set_{axis}label")(title, fontsize=6)
    for axis in "xyz":
        ax.tick_params(axis, labelsize=6)
    rv.set_aspect_equal_3d(ax)
    plt.show()


def drawQuick2DModelFrame(maker, thisLabel="Model"):
    coords = {t: ops.nodeCoord(t) for t in ops.getNodeTags()}
    fig, ax = _sketch_figure(thisLabel, False)
    m = maker(ax)
    for (xI, yI), (xJ, yJ), _, _ in _two_node_ends(coords):
        m.plot([xI, xJ], [yI, yJ], "k")
    m.finish()
    ax.set_title(thisLabel)
    ax.set_xlabel("X")
    ax.set_ylabel("Y")
    plt.show()


def drawDeformedShape3D(maker, ampFactor=1, modelLabel="Deformed Shape"):
    tags = ops.getNodeTags()
    coords = {t: ops.nodeCoord(t) for t in tags}
    disps = {t: ops.nodeDisp(t) for t in tags}
    fig, ax = _sketch_figure(modelLabel, True)
    m = maker(ax)
    a = ampFactor
    for (xI, yI, zI), (xJ, yJ, zJ), I, J in _two_node_ends(coords):
        dI, dJ = disps[I], disps[J]
        m.plot([xI, xJ], [yI, yJ], [zI, zJ], "dimgrey")
        m.plot(
            [xI + a * dI[0], xJ + a * dJ[0]],
            [yI + a * dI[1], yJ + a * dJ[1]],
            [zI + a * dI[2], zJ + a * dJ[2]],
            "k",
        )
    m.finish()
    ax.set_title(modelLabel)
    for axis, title in zip("xyz", "XYZ"):
        getattr(ax, f"set_{axis}label")(title)
    plt.show()


def _sketch_into(maker, axModel, mark, tag_alignment):
    coords = {t: ops.nodeCoord(t) for t in ops.getNodeTags()}
    m = maker(axModel)
    for (xI, yI), (xJ, yJ), _, _ in _two_node_ends(coords):
        mark(m, [xI, xJ], [yI, yJ])
    for tag, (x, y) in coords.items():
        m.annotate(tag, [x, y], verticalalignment=tag_alignment(tag))
    if coords:  # every tagged node inside the limits, those no line reaches too
        m.take_in(*zip(*coords.values()))
    m.finish()


def displayOSmodel(maker, axModel):
    _sketch_into(maker, axModel, lambda m, x, y: m.plot(x, y, "ko"), lambda tag: "top")


def displayOSmodelWithHinges(maker, axModel):
    _sketch_into(
        maker, axModel, lambda m, x, y: m.plot(x, y), lambda tag: "top" if tag < 100 else "bottom"
    )


# ---- the force diagrams -------------------------------------------------------------------------


def _diagram(o, prefix, fallback):
    """The figure (own or given), its title, tick sizes and suptitle, as every force diagram
    starts."""
    fig, ax, own = _own_or_given(o, figure_name(prefix) if o["FigAx"] == [] else None)
    ax.set_title(
        (o["Title"] if o["Title"] != "" else fallback) + " " + o["TitleAppend"],
        fontsize=o["TitleFontSize"],
    )
    ax.tick_params("x", labelsize=o["tickFontSize"])
    ax.tick_params("y", labelsize=o["tickFontSize"])
    _suptitle(fig, o)
    return fig, ax, own


def _extremes(m, values, o):
    if o["showMinMax"] and values:
        nan = [v for v in values if v != v]
        low, high = (
            (nan[0], nan[0])
            if nan
            else (rv.round_to_N(min(values), 4), rv.round_to_N(max(values), 4))
        )
        _extremes_text(m, "endMin: " + str(low) + ",endMax: " + str(high), o)


def _negated(v):
    """-v for a label, a zero as 0.0."""
    return abs(-v) if -v == 0 else -v


def _finish_diagram(ax, o):
    if o["setAspectRatio"]:
        ax.axis("equal")
    if not o["showAxes"]:
        ax.axis("off")


def drawBMD(maker, **kwargs):
    o = _options(kwargs)
    print("ampFactor", o["ampFactor"])
    fig, ax, _ = _diagram(o, "Bending-Moment_", "Bending-Moment ")
    node_tags = ops.getNodeTags()
    coords = {t: ops.nodeCoord(t) for t in node_tags}
    coords[node_tags[0]]  # an empty domain ends here, after the figure
    m = maker(ax)
    plot, fill = m.plot, m.fill
    a, vertical, records = o["ampFactor"], o["VerticalAxis"], o["ElementDataArray"]
    chord = dict(linewidth=o["linewidth"], zorder=1)
    alphas = np.linspace(0, 1, 11)
    values = []
    for tag in ops.getEleTags():
        eleType = ops.eleType(tag)
        nodes = ops.eleNodes(tag)
        if len(nodes) != 2:
            continue
        cI, cJ = coords[nodes[0]], coords[nodes[1]]
        if len(cI) == 1:
            (XI,), (XJ,) = cI, cJ
            YI = YJ = 0
            beam = XI != XJ
        elif len(cI) == 2:
            (XI, YI), (XJ, YJ) = cI, cJ
            beam = XI != XJ and YI == YJ
        else:
            XI, YI, ZI = _displayed(cI, vertical)
            XJ, YJ, ZJ = _displayed(cJ, vertical)
            beam = ZI == ZJ
        record = records[tag] if tag in records.keys() else {}
        if o["drawUndeformed"]:
            plot([XI, XJ], [YI, YJ], "gray", **chord)
        forces = ops.eleResponse(tag, "localForce")
        if len(forces) != 6 or eleType in ZERO_LENGTH:
            continue
        vI, vJ = round(forces[2], 3), round(forces[5], 3)
        values.append(vI)
        values.append(-vJ * (-1 if eleType == "ElasticBeam2d" else 1))
        if vI != vI or vJ != vJ:  # a diverged element keeps its chord only
            continue
        if beam:
            XIv, YIv, XJv, YJv = XI, YI + vI * a, XJ, YJ - vJ * a
        else:
            XIv, YIv, XJv, YJv = XI - vI * a, YI, XJ + vJ * a, YJ
        if "DistributedGravityLoad" in record.keys():
            w = record["DistributedGravityLoad"]
            L = math.sqrt((XJ - XI) * (XJ - XI) + (YJ - YI) * (YJ - YI))
            aw = a * w
            X = XIv + alphas * (XJv - XIv)
            Y = YIv + alphas * (YJv - YIv) + aw / 2 * (alphas * L - L / 2) ** 2 - aw * L**2 / 8
            xs = np.append(np.append([XI], X), [XJ, XI])
            ys = np.append(np.append([YI], Y), [YJ, YI])
        else:
            xs, ys = [XI, XIv, XJv, XJ, XI], [YI, YIv, YJv, YJ, YI]
        fill(
            xs,
            ys,
            "b" if beam else "r",
            hatch="||" if beam else "--",
            label=tag,
            zorder=2,
            alpha=0.5,
        )
        plot(xs, ys, "k", linewidth=0.2, label=tag, zorder=3)
        if o["annotate"]:
            m.annotate(vI, [XI, YI], verticalalignment="bottom", size=4)
            m.annotate(_negated(vJ), [XJ, YJ], verticalalignment="top", size=4)
    _extremes(m, values, o)
    m.finish()
    _finish_diagram(ax, o)
    return fig


def _end_force_diagram(maker, kwargs, prefix, title, items, fills, labels_at_ends):
    o = _options(kwargs)
    fig, ax, own = _diagram(o, prefix, title)
    m = maker(ax)
    plot, fill = m.plot, m.fill
    a, records, nodes = o["ampFactor"], o["ElementDataArray"], o["NodeDataArray"]
    chord = dict(linewidth=o["linewidth"], zorder=1)
    values = []
    for tag in ops.getEleTags():
        eleType = ops.eleType(tag)
        record = records[tag]
        nI, nJ = nodes[record["NodeI"]], nodes[record["NodeJ"]]
        XI, YI, XJ, YJ = nI["Xcoord"], nI["Ycoord"], nJ["Xcoord"], nJ["Ycoord"]
        if o["drawUndeformed"]:
            plot([XI, XJ], [YI, YJ], "gray", **chord)
        beam = record["StructuralElement"] == "Beam"
        forces = ops.eleResponse(tag, "localForce")
        if len(forces) != 6 or eleType in ZERO_LENGTH:
            continue
        vI, vJ = forces[items[0]], forces[items[1]]
        values.append(vI)
        values.append(-vJ)
        if vI != vI or vJ != vJ:
            continue
        if beam:
            XIv, YIv, XJv, YJv = XI, YI + vI * a, XJ, YJ - vJ * a
        else:
            XIv, YIv, XJv, YJv = XI - vI * a, YI, XJ + vJ * a, YJ
        xs, ys = [XI, XIv, XJv, XJ, XI], [YI, YIv, YJv, YJ, YI]
        fill(
            xs,
            ys,
            fills[0] if beam else fills[1],
            hatch="||" if beam else "--",
            label=tag,
            zorder=2,
            alpha=0.5,
        )
        plot(xs, ys, "k", linewidth=0.2, label=tag, zorder=3)
        if o["annotate"]:
            if labels_at_ends:
                m.annotate(vI, [XI, YI], verticalalignment="bottom", size=4)
                m.annotate(_negated(vJ), [XJ, YJ], verticalalignment="top", size=4)
            else:
                m.annotate(
                    vI, [0.5 * (XI + XJ), 0.5 * (YI + YJ)], verticalalignment="center", size=4
                )
    _extremes(m, values, o)
    m.finish()
    _finish_diagram(ax, o)
    if own and o["showFig"] == True:  # noqa: E712  (1 shows, 2 does not)
        plt.show()


def drawAFD(maker, **kwargs):
    _end_force_diagram(
        maker, kwargs, "Axial-Force_", "Axial-Force ", (0, 3), ("c", "yellow"), False
    )


def drawSFD(maker, **kwargs):
    _end_force_diagram(maker, kwargs, "Shear-Force_", "Shear-Force ", (1, 4), ("g", "m"), True)


# ---- the story-drift profile --------------------------------------------------------------------


def _floors_bottom_up(floors):
    keys = list(floors)
    if not all(isinstance(k, str) for k in keys):
        return sorted(keys)
    numbered, named = [], []
    for k in keys:
        try:
            number = float(k)
        except ValueError:
            number = None
        if number is not None and np.isfinite(number):
            numbered.append((number, k))
        else:
            named.append(k)
    return [k for _, k in sorted(numbered)] + sorted(named)


def DrawStoryDrift(maker, FloorProfileData, **kwargs):
    o = _options(kwargs, linewidth=0.5)
    fig, ax, _ = _diagram(o, "Story Drift_", "Story Drift")
    floors = [FloorProfileData[k] for k in _floors_bottom_up(FloorProfileData)]
    height = floors[-1]["FloorYcoord"]
    disp = [ops.nodeDisp(f["FirstNodeTag"])[0] for f in floors]
    m = maker(ax)
    label = dict(
        fontsize=4, verticalalignment="center", horizontalalignment="right", c="navy", zorder=3
    )
    line = dict(linestyle="solid", color=o["linecolor"], linewidth=o["linewidth"])
    xs, ys = [], []
    for k in range(1, len(floors)):
        Ya, Yb = floors[k - 1]["FloorYcoord"], floors[k]["FloorYcoord"]
        drift = disp[k] - disp[k - 1]
        mid = 0.5 * (Ya + Yb)
        xs.append(0)
        ys.append(Ya)
        if o["annotate"]:
            m.annotate(k, (0, mid), **label)
        if o["annotateValue"]:
            m.annotate(rv.round_to_N(drift, 4), (0 if drift != drift else drift, mid), **label)
        xs += [drift, drift, 0]
        ys += [Ya, Yb, Yb]
        m.plot(list(xs), list(ys), **line)
    m.plot(xs, ys, linestyle=o["linestyle"], color=o["linecolor"], linewidth=o["linewidth"])
    m.plot(
        (0, 0), (height, 0), linestyle=o["linestyle"], color="k", linewidth=1.25 * o["linewidth"]
    )
    m.finish()
    rv.removeAxisLabels(ax, "y")
    rv.removePlotBorder(ax)
    ax.set_xlabel("Story Drift (LengthUnit)", fontsize=6)
    ax.tick_params("x", labelsize=4, rotation=0)
    ax.xaxis.grid(linewidth=0.1, linestyle="--")


# ---- the element-response map -------------------------------------------------------------------

ACTION_PAIRS = {"Mzy": ("Mz", "My"), "Myz": ("My", "Mz"), "Vzy": ("Vz", "Vy"), "Vyz": ("Vy", "Vz")}
HINGE_SHIFTS = {
    "BeamHingeNodeI": (1, 0),
    "BeamHingeNodeJ": (-1, 0),
    "ColumnHingeNodeI": (0, 1),
    "ColumnHingeNodeJ": (0, -1),
}


def _collect(o, q, Action, secondary, ActionTag):
    """Per element (tag, nodes, offsets, number of sections, [(section, location, value)]), every
    value, and the response index of the colour-bar label, as the map collects them."""
    deformation = q in ("Curvature", "Rotation")
    fallback = secondary if secondary is not None else "P"
    ResponseIndex = label_index = o["ResponseIndex"]
    elements, values = [], []
    for tag in ops.getEleTags():
        eleType, nodes, offsets = (
            ops.eleType(tag),
            ops.eleNodes(tag),
            ops.eleResponse(tag, "offsets"),
        )
        N = len(ops.eleResponse(tag, "sectionTags"))
        action_tag, response_index = ActionTag, ResponseIndex  # lowered for this element only
        sections = []
        for n in range(1, N + 1):
            loc = ops.sectionLocation(tag, n)
            if isinstance(loc, (int, float)):
                weight = ops.sectionWeight(tag, n)
                if deformation:
                    v = ops.eleResponse(tag, "section", n, "deformation")
                else:
                    v = ops.eleResponse(tag, "section", n, "material", Action, q)
                    if not len(v) and secondary is not None:
                        v = ops.eleResponse(tag, "section", n, "material", secondary, q)
                if not len(v):
                    continue
                action_tag = min(action_tag, len(v) - 1)
                if deformation:
                    curvature = v[action_tag]
                    value = abs(curvature) if q == "Curvature" else abs(curvature * weight)
                else:
                    value = abs(v[ResponseIndex])
                sections.append((n, loc, value))
                continue
            if deformation:
                d = ops.eleResponse(tag, "section", "deformation")
                if not len(d):
                    d = ops.eleResponse(tag, "deformation")
            else:
                d = ops.eleResponse(tag, "section", "material", Action, q)
                if not len(d):
                    d = ops.eleResponse(tag, "material", fallback, q)
            if not len(d):
                continue
            value = abs(d[action_tag] if deformation else d[ResponseIndex])
            if q != "Curvature":  # no curvature without a location
                sections.append((n, 0, value))
        if N == 0:
            own_section = False  # a zero-length section hinge: its deformation is a curvature too
            if deformation:
                d = ops.eleResponse(tag, "section", "deformation")
                own_section = len(d) > 0
                if not len(d):
                    d = ops.eleResponse(tag, "deformation")
            else:
                if eleType == "ZeroLength":
                    d = ops.eleResponse(tag, "material", ActionTag + 1, q)
                else:
                    d = ops.eleResponse(tag, "section", "material", Action, q)
                if not len(d):
                    d = ops.eleResponse(tag, "section", "material", fallback, q)
                if not len(d):
                    d = ops.eleResponse(tag, "material", fallback, q)
            if len(d):
                N = 1
                if deformation:
                    action_tag = min(action_tag, len(d) - 1)
                    if q == "Rotation" or own_section:  # no curvature without a section
                        sections.append((1, 0, abs(d[action_tag])))
                else:
                    response_index = min(response_index, len(d) - 1)
                    label_index = min(label_index, response_index)
                    sections.append((1, 0, abs(d[response_index])))
        values += [value for _, _, value in sections]
        elements.append((tag, nodes, offsets, N, sections))
    return elements, values, label_index


def _hinge_shift(class_map, tag):
    by_divisor = "DnElementClass" in class_map
    if not by_divisor and tag not in class_map:
        return None
    if by_divisor:
        key = int(tag / class_map["DnElementClass"])
        cls = "None"
        for k in class_map:
            if class_map[k] == key:
                cls = k
    else:
        cls = class_map[tag]
    return HINGE_SHIFTS.get(cls, (0, 0)) if isinstance(cls, str) else (0, 0)


def DrawElementResponse(maker, **kwargs):
    o = _options(
        kwargs,
        linewidth=0.25,
        drawUndeformed=False,
        showMinMax=True,
        ampFactorDefo=1,
        ampFactor=10,
        linecolor="k",
        ResponseQuantity="Curvature",
        Action="Mz",
        ResponseIndex=0,
        showAxes=False,
        setAspectRatio=True,
        showSectionTag=False,
        ShowEndsOnly=False,
        SectionActionList=["P", "Mz", "My", "T", "Vy", "Vz"],
    )
    q, vertical = o["ResponseQuantity"], o["VerticalAxis"]
    Action, secondary = ACTION_PAIRS.get(o["Action"], (o["Action"], None))
    ActionTag = o["SectionActionList"].index(Action)
    node_tags = ops.getNodeTags()
    coords = {t: ops.nodeCoord(t) for t in node_tags}
    disps = {t: ops.nodeDisp(t) for t in node_tags}
    three_d = _dimension(coords[node_tags[0]]) == "3D"
    fig, ax, own = _own_or_given(o, figure_name(q + "_") if o["FigAx"] == [] else None, three_d)

    elements, values, label_index = _collect(o, q, Action, secondary, ActionTag)
    finite = [v for v in values if v == v]  # a diverged section sets no scale
    largest = max(finite) if finite else -999
    if abs(largest) < 1e-9:
        largest = -999
    scale = o["ampFactor"] / largest

    m = maker(ax)
    plot = m.plot
    grey, blue = dict(linewidth=0.5, zorder=1), dict(linewidth=1, zorder=2)
    ends_only, amp, class_map = o["ShowEndsOnly"], o["ampFactorDefo"], o["ElementClassMap"]
    markers = []  # (value, amped, normalised, centre, cross, section)
    nan = None  # the first NaN among the sections to draw
    for tag, nodes, offsets, N, sections in elements:
        X0 = offsets[0] if len(offsets) > 0 else 0
        Y0 = offsets[1] if len(offsets) > 1 else 0
        Z0 = offsets[2] if len(offsets) > 2 else 0
        if len(nodes) != 2:
            continue
        I, J = nodes
        cI, cJ, dI, dJ = coords[I], coords[J], disps[I], disps[J]
        count = min(len(cI), 3)
        if count == 3:
            three_d = True
            cI, cJ = _displayed(cI, vertical), _displayed(cJ, vertical)
            dI, dJ = _displayed(dI, vertical), _displayed(dJ, vertical)
        pI = [cI[k] if k < count else 0 for k in range(3)]
        pJ = [cJ[k] if k < count else 0 for k in range(3)]
        qI = [pI[k] + amp * (dI[k] if k < count else 0) for k in range(3)]
        qJ = [pJ[k] + amp * (dJ[k] if k < count else 0) for k in range(3)]
        if count == 1:
            L = abs(pJ[0] - pI[0])
        else:
            s = (pJ[0] - pI[0]) ** 2 + (pJ[1] - pI[1]) ** 2
            if count == 3:
                s = s + (pJ[2] - pI[2]) ** 2
            L = math.sqrt(s)
        axes = 3 if count == 3 else 2
        plot(*([pI[i], pJ[i]] for i in range(axes)), "grey", **grey)
        plot(*([qI[i], qJ[i]] for i in range(axes)), "blue", **blue)

        shift = _hinge_shift(class_map, tag) if N == 1 and sections else None
        for n, loc, value in sections:
            if ends_only and n != 1 and n != N:
                continue
            if value != value:  # a diverged section draws nothing; the extremes text says so
                nan = value if nan is None else nan
                continue
            if scale < 0:
                continue
            amped = value * scale
            if N == 1:
                if shift:
                    along = [0, 0, 0] if L == 0 else [loc * ((qJ[i] - qI[i]) / L) for i in range(3)]
                    cross = [qI[0] + along[0] + X0, qI[1] + along[1] + Y0, qI[2] + along[2] + Z0]
                    centre = [
                        qI[0] + (along[0] + shift[0] * amped) + X0,
                        qI[1] + (along[1] + shift[1] * amped) + Y0,
                        qI[2] + along[2] + 10 * amped,
                    ]
                else:
                    cross = centre = [qI[0] + X0, qI[1] + Y0, qI[2]]
            else:
                r = loc / L
                side = 1 if r < 0.1 else -1 if r > 0.9 else 0
                c = loc + side * amped
                e = [(qJ[i] - qI[i]) / L for i in range(3)]
                cross = [
                    qI[0] + loc * e[0] + X0 + (Y0 + Z0) * e[0],
                    qI[1] + loc * e[1] + Y0 + (X0 + Z0) * e[1],
                    qI[2] + loc * e[2] + Z0 + (X0 + Y0) * e[2],
                ]
                centre = [
                    qI[0] + c * e[0] + X0 + (Y0 + Z0) * e[0],
                    qI[1] + c * e[1] + Y0 + (X0 + Z0) * e[1],
                    qI[2] + c * e[2] + Z0 + (X0 + Y0) * e[2],
                ]
            markers.append((value, amped, value / largest, centre, cross, n))

    if markers:
        plot(
            *([mk[4][i] for mk in markers] for i in range(3 if three_d else 2)),
            "kx",
            markersize=0.75,
        )
    # The limits of the lines and crosses before the markers: a 3-D scatter widens them itself.
    m.finish()
    if markers:
        tags = o["showSectionTag"]
        tag_style = dict(fontsize=o["tickFontSize"], **NAVY_TEXT)
        # one call of the colour map for every marker: the colours it gives one value at a time
        colours = plt.cm.jet(np.array([mk[2] for mk in markers]))
        corners = []  # of the circles: the limits hold them whole
        for (value, amped, _, (x, y, z), _, n), rgba in zip(markers, colours):
            colour = tuple(rgba)
            if three_d:
                m.scatter(x, y, z, ".", color=colour, s=amped, zorder=7)
            else:
                m.add_artist(
                    plt.Circle((x, y), amped, color=colour, fill=True, linewidth=0.5, zorder=7)
                )
                corners += [(x - amped, y - amped), (x + amped, y + amped)]
            if tags:
                if three_d:
                    m.text(x, y, z, n, **tag_style)
                else:
                    m.text(x, y, n, **tag_style)
        shown = [mk[0] for mk in markers]
        centres = [[mk[3][i] for mk in markers] for i in range(3 if three_d else 2)]
        source = m.scatter(*centres, s=0, c=shown, cmap="jet", vmin=0, vmax=largest)
        if corners:
            m.take_in(*zip(*corners))
        bar = ax.figure.colorbar(source, ax=ax, aspect=50, orientation="horizontal")
        label = "Element " + q + " " + Action
        if "LimitStates" in q:
            label += " LS" + str(label_index + 1)
        bar.set_label(label, fontsize=o["AxisLabelFontSize"])
        bar.ax.tick_params(labelsize=o["tickFontSize"])
        for t in bar.ax.get_yticklabels():
            t.set_fontsize(o["tickFontSize"])
    text = None
    if (markers or nan is not None) and o["showMinMax"]:
        t = "MaxAbs: " + str(
            nan if nan is not None else rv.round_to_N(max(mk[0] for mk in markers), 4)
        )
        text = _extremes_text(m, t, o)
    m.finish()
    if text is not None and markers and not three_d and isinstance(ax, maxes.Axes):
        _clear_the_corner(m, ax, text, markers)

    if o["setAspectRatio"]:
        if three_d:
            rv.set_aspect_equal_3d(ax)
        else:
            ax.axis("equal")
    if not o["showAxes"]:
        ax.axis("off")
    _suptitle(fig, o)
    ax.set_title(o["Title"], fontsize=o["TitleFontSize"])
    _label_axes(
        ax, _axis_titles(three_d, vertical), o["AxisLabelFontSize"], o["tickFontSize"], three_d
    )
    for axis in ("x", "y", "z") if three_d else ("x", "y"):
        rv.removeAxisLabels(ax, axis)
    rv.removePlotBorder(ax)
    if three_d:
        ax.view_init(*o["ViewAngle"])
    if own and o["showFig"]:
        plt.show()


def _clear_the_corner(m, ax, text, markers):
    """One point more in the limits, below the lowest circle, so that the view (the data with the
    axes' margins; axis("equal") widens a range about its middle only) keeps every circle above
    the corner text: its lower edge at 0.01 of the height, then two lines of its font size."""
    circles = [(y - amped, x) for _, amped, _, (x, y, _), _, _ in markers]
    bottom, left = min(circles, key=lambda circle: circle[0])
    low, high = ax.dataLim.ymin, ax.dataLim.ymax
    margin = ax.margins()[1]
    band = 0.01 + 2.0 * text.get_fontsize() / (ax.bbox.height * 72.0 / ax.figure.dpi)
    B = band * (1 + 2 * margin)
    drop = ((high - low) * (B - margin) - (bottom - low)) / (1 + margin - B)
    if drop > 0 and 1 + margin - B > 0:
        m.take_in([left], [low - drop])
        m.finish()


def _front_end(quantity):
    def draw(maker, **kwargs):
        DrawElementResponse(maker, **{**kwargs, "ResponseQuantity": quantity})

    draw.__name__ = draw.__qualname__ = quantity
    return draw


DrawMUy = _front_end("MUy")
DrawRotations = drawRotations = _front_end("Rotation")
DrawPlasticRotations = drawPlasticRotations = _front_end("thetaP")
DrawCurvatures = drawCurvatures = _front_end("Curvature")
