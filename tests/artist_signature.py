"""What a drawing made, as plain data that two drawings can be compared by.

`signature(fig)` lists, for every axes of the figure, the axes' limits and titles and, in the
order the axes keep them, every artist with its type, data, colours, widths, styles, markers,
sizes, z-order, label, hatch, alpha, text and clipping (clip boxes by value); figure-level texts
come last.
`assert_same_drawing(a, b)` compares two figures that way and names the first difference.

Numbers are compared as floats (arrays as lists of floats, NaN equal to NaN), so a drawing that
makes the same artists compares equal whatever objects carried its numbers, but the container
type of a line's original data is kept, since a caller may compute with `get_xdata()`.
"""

import math

import matplotlib.collections as mcoll
import matplotlib.lines as mlines
import matplotlib.patches as mpatches
import matplotlib.text as mtext
import numpy as np
from mpl_toolkits.mplot3d import Axes3D


def _num(v):
    if v is None:
        return None
    if isinstance(v, str):
        return v
    try:
        f = float(v)
    except (TypeError, ValueError):
        return repr(v)
    return "nan" if math.isnan(f) else f


def _arr(v):
    """Any array-like as nested lists of floats ("nan" for NaN, None for masked)."""
    if v is None:
        return None
    if isinstance(v, np.ma.MaskedArray):
        mask = np.ma.getmaskarray(v)
        data = np.asarray(v.data, dtype=float)
        out = np.where(mask, np.nan, data)
        return ["masked", _arr(np.asarray(out)), mask.tolist()]
    a = np.asarray(v, dtype=float)
    return np.where(np.isnan(a), -1.2345e300, a).tolist()


def _colour(c):
    if c is None:
        return None
    if isinstance(c, str):
        return c
    return _arr(c)


def _clip(a, ax):
    path = a.get_clip_path()
    if path is None:
        where = None
    elif ax is not None and path is ax.patch:
        where = "axes patch"
    else:
        where = type(path).__name__
    box = a.get_clip_box()
    # By value: artists may share one box or hold one each.
    box = None if box is None else [type(box).__name__, _arr(box.get_points())]
    return {"clip_on": a.get_clip_on(), "clip_path": where, "clip_box": box}


def _transform(a, ax):
    if ax is None or not a.is_transform_set():
        return None
    t = a.get_transform()
    if t is ax.transData or t == ax.transData:
        return "data"
    return type(t).__name__


def _common(a, ax):
    return {
        "type": type(a).__name__,
        "zorder": _num(a.get_zorder()),
        "label": a.get_label(),
        "alpha": _num(a.get_alpha()),
        "visible": a.get_visible(),
        "transform": _transform(a, ax),
        "in_autoscale": getattr(a, "_in_autoscale", None),
        "axes": a.axes is ax,
        "figure": a.figure is (ax.figure if ax is not None else None),
        **_clip(a, ax),
    }


def _line(a):
    x = a.get_xdata(orig=True)
    y = a.get_ydata(orig=True)
    out = {
        "xdata": _arr(x),
        "ydata": _arr(y),
        "xdata_type": type(x).__name__,
        "ydata_type": type(y).__name__,
        "color": _colour(a.get_color()),
        "linewidth": _num(a.get_linewidth()),
        "linestyle": a.get_linestyle(),
        "dashes": repr(a._dash_pattern),
        "drawstyle": a.get_drawstyle(),
        "marker": repr(a.get_marker()),
        "markersize": _num(a.get_markersize()),
        "markerfacecolor": _colour(a.get_markerfacecolor()),
        "markeredgecolor": _colour(a.get_markeredgecolor()),
        "markeredgewidth": _num(a.get_markeredgewidth()),
        "fillstyle": a.get_fillstyle(),
        "antialiased": a.get_antialiased(),
        "solid_capstyle": a.get_solid_capstyle(),
        "dash_capstyle": a.get_dash_capstyle(),
    }
    if hasattr(a, "get_data_3d"):
        out["data_3d"] = [_arr(d) for d in a.get_data_3d()]
    return out


def _patch(a):
    out = {
        "facecolor": _colour(a.get_facecolor()),
        "edgecolor": _colour(a.get_edgecolor()),
        "linewidth": _num(a.get_linewidth()),
        "linestyle": a.get_linestyle(),
        "hatch": a.get_hatch(),
        "fill": a.get_fill(),
        "antialiased": a.get_antialiased(),
        "capstyle": a.get_capstyle(),
        "joinstyle": a.get_joinstyle(),
        "path": _arr(a.get_path().vertices),
        "patch_transform": _arr(a.get_patch_transform().get_matrix()),
    }
    if isinstance(a, mpatches.Polygon):
        out["xy"] = _arr(a.get_xy())
        out["closed"] = a.get_closed()
    if isinstance(a, mpatches.Circle):
        out["center"] = _arr(a.get_center())
        out["radius"] = _num(a.get_radius())
    return out


def _collection(a):
    out = {
        "offsets": _arr(a.get_offsets()),
        "offsets_masked": isinstance(a.get_offsets(), np.ma.MaskedArray),
        "offset_transform": type(a.get_offset_transform()).__name__,
        "facecolors": _arr(a.get_facecolor()),
        "edgecolors": _arr(a.get_edgecolor())
        if not isinstance(a.get_edgecolor(), str)
        else a.get_edgecolor(),
        "linewidths": _arr(a.get_linewidths()),
        "linestyles": repr(a.get_linestyles()),
        "hatch": a.get_hatch(),
        "paths": [_arr(p.vertices) for p in a.get_paths()],
        "array": _arr(a.get_array()),
    }
    if isinstance(a, mcoll.PathCollection):
        out["sizes"] = _arr(a.get_sizes())
    if a.get_array() is not None:
        out["cmap"] = a.get_cmap().name
        out["norm"] = (type(a.norm).__name__, _num(a.norm.vmin), _num(a.norm.vmax))
    return out


def _text(a):
    out = {
        "text": a.get_text(),
        "position": [_num(v) for v in a.get_position()],
        "color": _colour(a.get_color()),
        "fontsize": _num(a.get_fontsize()),
        "fontweight": a.get_fontweight(),
        "fontfamily": a.get_fontfamily(),
        "fontstyle": a.get_fontstyle(),
        "ha": a.get_horizontalalignment(),
        "va": a.get_verticalalignment(),
        "rotation": _num(a.get_rotation()),
        "rotation_mode": a.get_rotation_mode(),
        "wrap": a.get_wrap(),
        "bbox": a.get_bbox_patch() is not None,
    }
    if hasattr(a, "get_position_3d"):
        out["position_3d"] = [_num(v) for v in a.get_position_3d()]
    if isinstance(a, mtext.Annotation):
        out["xy"] = [_num(v) for v in a.xy]
        out["xycoords"] = repr(a.xycoords)
        out["anncoords"] = repr(a.anncoords)
        out["arrow"] = a.arrow_patch is not None
    return out


def artist(a, ax=None):
    """One artist as plain data."""
    out = _common(a, ax)
    if isinstance(a, mlines.Line2D):
        out.update(_line(a))
    elif isinstance(a, mpatches.Patch):
        out.update(_patch(a))
    elif isinstance(a, mcoll.Collection):
        out.update(_collection(a))
    elif isinstance(a, mtext.Text):
        out.update(_text(a))
    return out


def _limits(ax):
    out = {
        "xlim": [_num(v) for v in ax.get_xlim()],
        "ylim": [_num(v) for v in ax.get_ylim()],
        "autoscale": [ax.get_autoscalex_on(), ax.get_autoscaley_on()],
        "dataLim": _arr(ax.dataLim.get_points()),
        "ignore_existing_data_limits": ax.ignore_existing_data_limits,
    }
    if isinstance(ax, Axes3D):
        out["zlim"] = [_num(v) for v in ax.get_zlim()]
        out["xy_dataLim"] = _arr(ax.xy_dataLim.get_points())
        out["zz_dataLim"] = _arr(ax.zz_dataLim.get_points())
        out["view"] = [_num(ax.elev), _num(ax.azim), _num(ax.roll)]
    return out


def axes(ax):
    """One axes as plain data: its limits, titles and every artist in the order kept."""
    return {
        "name": ax.name,
        "title": ax.get_title(),
        "xlabel": ax.get_xlabel(),
        "ylabel": ax.get_ylabel(),
        "zlabel": ax.get_zlabel() if isinstance(ax, Axes3D) else None,
        "axis_on": ax.axison,
        "aspect": repr(ax.get_aspect()),
        "facecolor": _colour(ax.get_facecolor()),
        "legend": ax.get_legend() is not None,
        "limits": _limits(ax),
        "artists": [artist(a, ax) for a in ax._children],
    }


def signature(fig):
    """The whole figure as plain data (its canvas is not drawn: reading limits settles them)."""
    return {
        "label": fig.get_label(),
        "size": [_num(v) for v in fig.get_size_inches()],
        "dpi": _num(fig.dpi),
        "facecolor": _colour(fig.get_facecolor()),
        "suptitle": fig._suptitle.get_text() if fig._suptitle is not None else None,
        "axes": [axes(ax) for ax in fig.axes],
        "texts": [artist(t) for t in fig.texts],
    }


def first_difference(a, b, path="figure"):
    """Where two signatures first differ, as a readable text, or None."""
    if type(a) is not type(b):
        return f"{path}: {a!r} != {b!r}"
    if isinstance(a, dict):
        for k in list(a) + [k for k in b if k not in a]:
            if k not in a or k not in b:
                return f"{path}.{k}: only on one side"
            d = first_difference(a[k], b[k], f"{path}.{k}")
            if d:
                return d
        return None
    if isinstance(a, list):
        if len(a) != len(b):
            return f"{path}: {len(a)} items != {len(b)} items"
        for i, (x, y) in enumerate(zip(a, b)):
            d = first_difference(x, y, f"{path}[{i}]")
            if d:
                return d
        return None
    return None if a == b else f"{path}: {a!r} != {b!r}"


def assert_same_drawing(fig_a, fig_b):
    """The two figures hold the same artists with the same properties and the same limits."""
    d = first_difference(signature(fig_a), signature(fig_b))
    assert d is None, d
