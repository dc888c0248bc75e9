"""The batched baseline of the board and section benchmarks: a reference drawing's walk with its
like artists made as one collection per group.

`BatchMaker(ax)` takes the calls of the artist-maker interface (tests/artist_makers.py) and, at
`finish()`, makes one artist per group of calls of the same style: lines as one LineCollection,
one-point marker lines as one marker-only Line2D, filled polygons as one PolyCollection, scatters
as one scatter, arrows as one PolyCollection, circles added as artists as one EllipseCollection
(in data units; like the circles, it widens no limits); texts and annotations stay single
artists. The data limits take in every group as the single artists would.

This is the limit of a drawing, NOT the same artists: labels, per-element picking and the
artist-by-artist structure a caller may rely on are gone, so it is never compared artist for
artist, only by its limits. Its calls return one placeholder per artist a single-artist maker
would have made, so a reference walk runs on it unchanged.
"""

import os
import sys

import numpy as np
from matplotlib.axes._base import _process_plot_format
from matplotlib.collections import EllipseCollection, LineCollection, PolyCollection
from matplotlib.colors import to_rgba
from matplotlib.patches import Circle, FancyArrow

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from artist_makers import ConstructorMaker  # noqa: E402

_ARROW_SHAPE = (
    "width",
    "length_includes_head",
    "head_width",
    "head_length",
    "shape",
    "overhang",
    "head_starts_at_zero",
)


def _style(kwargs):
    """A group key: the keywords but the label, in a fixed order."""
    return tuple(sorted((k, v) for k, v in kwargs.items() if k != "label"))


class BatchMaker:
    def __init__(self, ax):
        self.ax = ax
        self.single = ConstructorMaker(ax)  # texts and annotations
        self.lines, self.dots, self.polygons, self.points, self.arrows, self.circles = (
            {},
            {},
            {},
            {},
            {},
            {},
        )

    def plot(self, x, y, fmt=None, **kwargs):
        xy = np.column_stack(
            (np.atleast_1d(np.asarray(x, dtype=float)), np.atleast_1d(np.asarray(y, dtype=float)))
        )
        group = self.dots if len(xy) == 1 else self.lines
        group.setdefault((fmt, _style(kwargs)), []).append(xy)
        return [None]

    def fill(self, x, y, colour, **kwargs):
        self.polygons.setdefault((colour, _style(kwargs)), []).append(
            np.column_stack((x, y)).astype(float)
        )
        return [None]

    def scatter(self, x, y, **kwargs):
        self.points.setdefault(_style(kwargs), []).append(
            np.column_stack((np.atleast_1d(x), np.atleast_1d(y)))
        )
        return None

    def text(self, *args, **kwargs):
        return self.single.text(*args, **kwargs)

    def annotate(self, *args, **kwargs):
        return self.single.annotate(*args, **kwargs)

    def arrow(self, x, y, dx, dy, **kwargs):
        shape = {k: kwargs.pop(k) for k in _ARROW_SHAPE if k in kwargs}
        self.arrows.setdefault(_style(kwargs), []).append(
            FancyArrow(x, y, dx, dy, **shape).get_xy()
        )
        return None

    def add_artist(self, a):
        if type(a) is not Circle:
            return self.ax.add_artist(a)
        key = (
            tuple(a.get_facecolor()),
            tuple(a.get_edgecolor()),
            a.get_linewidth(),
            a.get_zorder(),
        )
        self.circles.setdefault(key, []).append((*a.center, a.radius))
        return a

    def finish(self):
        ax = self.ax
        for (fmt, style), segments in self.lines.items():
            kw = dict(style)
            linestyle, _, colour = _process_plot_format(fmt) if fmt else (None, None, None)
            ax.add_collection(
                LineCollection(
                    segments,
                    colors=kw.get("color", colour),
                    linewidths=kw.get("linewidth"),
                    linestyles=kw.get("linestyle", linestyle or "solid"),
                    zorder=kw.get("zorder", 2),
                )
            )
        for (fmt, style), xys in self.dots.items():
            xy = np.concatenate(xys)
            ax.plot(xy[:, 0], xy[:, 1], *([fmt] if fmt else []), linestyle="None", **dict(style))
        for (colour, style), polygons in self.polygons.items():
            kw = dict(style)
            ax.add_collection(
                PolyCollection(
                    polygons,
                    facecolors=colour,
                    edgecolors=kw.get("edgecolor", "none"),
                    linewidths=kw.get("linewidth"),
                    hatch=kw.get("hatch"),
                    alpha=kw.get("alpha"),
                    zorder=kw.get("zorder", 1),
                )
            )
        for style, xys in self.points.items():
            xy = np.concatenate(xys)
            ax.scatter(xy[:, 0], xy[:, 1], **dict(style))
        for style, polygons in self.arrows.items():
            kw = dict(style)
            ax.add_collection(
                PolyCollection(
                    polygons,
                    facecolors=kw.get("fc"),
                    edgecolors=kw.get("ec"),
                    zorder=kw.get("zorder", 1),
                )
            )
        for (face, edge, width, zorder), circles in self.circles.items():
            c = np.asarray(circles, dtype=float)
            ax.add_collection(
                EllipseCollection(
                    2 * c[:, 2],
                    2 * c[:, 2],
                    0.0,
                    units="xy",
                    offsets=c[:, :2],
                    offset_transform=ax.transData,
                    facecolors=to_rgba(face),
                    edgecolors=to_rgba(edge),
                    linewidths=width,
                    zorder=zorder,
                ),
                autolim=False,
            )
        self.single.finish()
        ax.autoscale(None)
