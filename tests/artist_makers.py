"""Ways to put the same artists on an axes, for the reference drawings of the views.

A reference drawing calls a maker as it would call the axes: `m.plot(...)`, `m.fill(...)`,
`m.scatter(...)`, `m.text(...)`, `m.annotate(...)`, `m.arrow(...)`, `m.add_artist(...)`, then
`m.finish()` once its walk is done.

- `PyplotMaker` hands every call to matplotlib's own Axes method: the drawing the module must
  reproduce artist for artist.
- `ConstructorMaker` makes the same artists the fast way, as a careful script would: each style
  resolved once, artists built by their constructors and added without a limits update per
  artist, the data limits updated once per axes by `finish()` and one autoscale requested (3-D
  axes: `auto_scale_xyz` once); each artist clipped by `set_clip_path(ax.patch)`, which makes a
  clip box of its own.
- `SharedClipMaker` makes them as the fastest such script: one clip box per axes (as the module
  shares it), each style resolved once per maker, the keywords of a line or polygon given to its
  constructor, the axes set last.
The last two are the baselines the benchmarks time the module against; a test holds both equal to
`PyplotMaker`.

`ConstructorMaker` covers the calls the views make: 2-D and 3-D lines with a format and keywords
(the colour given, so the property cycle is not consulted), filled polygons with a colour, 2-D
scatters with a colour and a size, texts, annotations, arrows and patches added as artists.
Anything else goes to matplotlib's own method, so the makers always agree.
"""

import functools

import matplotlib.axes as maxes
import matplotlib.cbook as cbook
import matplotlib.collections as mcoll
import matplotlib.lines as mlines
import matplotlib.markers as mmarkers
import matplotlib.patches as mpatches
import matplotlib.text as mtext
import matplotlib.transforms as mtransforms
import numpy as np
from matplotlib import rcParams
from matplotlib.axes._base import _process_plot_format


class PyplotMaker:
    """matplotlib's own calls."""

    def __init__(self, ax):
        self.ax = ax

    def plot(self, *args, **kwargs):
        return self.ax.plot(*args, **kwargs)

    def fill(self, *args, **kwargs):
        return self.ax.fill(*args, **kwargs)

    def scatter(self, *args, **kwargs):
        return self.ax.scatter(*args, **kwargs)

    def text(self, *args, **kwargs):
        return self.ax.text(*args, **kwargs)

    def annotate(self, *args, **kwargs):
        return self.ax.annotate(*args, **kwargs)

    def arrow(self, *args, **kwargs):
        return self.ax.arrow(*args, **kwargs)

    def add_artist(self, a):
        return self.ax.add_artist(a)

    def text2D(self, *args, **kwargs):
        return self.ax.text2D(*args, **kwargs)

    def take_in(self, xs, ys, zs=None):
        """Limits that hold the points, which texts and annotations do not widen: update_datalim
        and an autoscale, or on 3-D axes auto_scale_xyz keeping what the axes held."""
        if zs is None:
            self.ax.update_datalim(np.column_stack([xs, ys]))
            self.ax.autoscale_view()
        else:
            self.ax.auto_scale_xyz(xs, ys, zs, self.ax.has_data())

    def finish(self):
        pass


@functools.lru_cache(maxsize=None)
def _format(fmt):
    linestyle, marker, color = _process_plot_format(fmt)
    return {
        k: v
        for k, v in (("linestyle", linestyle), ("marker", marker), ("color", color))
        if v is not None
    }


def _in_autoscale(a):
    """Marks an added artist for relim, as add_line and its siblings do from matplotlib 3.11 on
    (earlier releases take every child)."""
    if hasattr(a, "_set_in_autoscale"):
        a._set_in_autoscale(True)


def _cycle_keys(ax):
    # Where the running release keeps the cycle's entries: on the cycle object since 3.11, on the
    # line maker before.
    lines = ax._get_lines
    items = (
        lines._prop_cycle._cycler_items if hasattr(lines, "_prop_cycle") else lines._cycler_items
    )
    return {k for entry in items for k in entry}


class ConstructorMaker:
    """The same artists by their constructors, the limits once."""

    def __init__(self, ax):
        self.ax = ax
        self.three_d = ax.name == "3d"
        self.had_data = None  # asked when the first line comes, as Axes3D.plot asks
        self.points = []  # (x, y) arrays, or (x, y, z) in 3-D, for the limits
        self.children = ax._children
        self.fig = ax.figure
        self.transData = ax.transData
        self.patch = ax.patch
        self.cycle_keys = _cycle_keys(ax)
        self.drawn = False  # an artist that asks for an autoscale was made since the last finish

    # -- adding, as add_line / add_patch / add_collection / _add_text do, less the limits -------
    def _adopt(self, a, clip=True):
        a.set_figure(self.fig)
        if not a.is_transform_set():
            a.set_transform(self.transData)
        a.axes = self.ax
        if clip and a.get_clip_path() is None:
            self._clip(a)

    def _clip(self, a):
        """What add_line and its siblings do for an artist without a clip path."""
        a.set_clip_path(self.patch)

    def _add_line(self, line):
        self._adopt(line)
        if not line.get_label():
            line.set_label(f"_child{len(self.children)}")
        self.children.append(line)
        line._remove_method = self.children.remove
        _in_autoscale(line)
        return line

    def _add_patch(self, p):
        self._adopt(p)
        self.children.append(p)
        p._remove_method = self.children.remove
        _in_autoscale(p)
        return p

    def _own(self, name, *args, **kwargs):
        """matplotlib's own call, after the limits pending so far are applied."""
        self.finish()
        return getattr(self.ax, name)(*args, **kwargs)

    # -- the calls ---------------------------------------------------------------------------------
    def plot(self, *args, **kwargs):
        if self.three_d:
            xs, ys, zs, fmt = (
                (args + (None,))[:4]
                if len(args) >= 3 and not isinstance(args[2], str)
                else (None,) * 4
            )
            if xs is None:
                return self._own("plot", *args, **kwargs)
            x, y, z = (np.atleast_1d(np.asarray(v)) for v in (xs, ys, zs))
            if not (x.ndim == y.ndim == z.ndim == 1 and len(x) == len(y) == len(z)):
                return self._own("plot", *args, **kwargs)
        else:
            if len(args) == 2 or (len(args) == 3 and isinstance(args[2], str)):
                xs, ys, fmt = (args + (None,))[:3]
            else:
                return self._own("plot", *args, **kwargs)
        kw = cbook.normalize_kwargs(kwargs, mlines.Line2D)
        style = _format(fmt) if fmt is not None else {}
        if any(k in kw and v != "None" for k, v in style.items()) or any(
            kw.get(k) is None and k not in style for k in self.cycle_keys
        ):
            # a conflict to warn about, or the cycle to consult
            return self._own("plot", *args, **kwargs)
        x, y = np.atleast_1d(xs), np.atleast_1d(ys)
        if x.ndim != 1 or y.ndim != 1 or len(x) != len(y):
            return self._own("plot", *args, **kwargs)
        line = mlines.Line2D(x, y, **{**style, **kw, "label": kw.get("label")})
        if self.three_d:
            if self.had_data is None:
                self.had_data = self.ax.has_data()
            _art3d().line_2d_to_3d(line, zs=z, zdir="z")
            self.points.append((x, y, z))
        else:
            self.points.append((x, y))
        self.drawn = True
        return [self._add_line(line)]

    def fill(self, *args, **kwargs):
        if self.three_d or len(args) != 3 or not isinstance(args[2], str):
            return self._own("fill", *args, **kwargs)
        xs, ys, fmt = args
        kw = cbook.normalize_kwargs(kwargs, mlines.Line2D)
        style = _format(fmt)
        if (
            "color" not in style
            or any(k in kw for k in style)
            or "marker" in style
            or "linestyle" in style
        ):
            return self._own("fill", *args, **kwargs)
        x, y = np.atleast_1d(xs), np.atleast_1d(ys)
        if x.ndim != 1 or y.ndim != 1 or len(x) != len(y) or len(x) == 0:
            return self._own("fill", *args, **kwargs)
        poly = mpatches.Polygon(
            np.column_stack((x, y)),
            facecolor=style["color"],
            fill=kw.get("fill", True),
            closed=True,
        )
        poly.set(**{**kw, "label": kw.get("label")})
        self.points.append((poly.get_xy()[:, 0], poly.get_xy()[:, 1]))
        self.drawn = True
        return [self._add_patch(poly)]

    def scatter(self, *args, **kwargs):
        if self.three_d or len(args) != 2 or set(kwargs) - {"s", "c", "marker", "zorder", "label"}:
            return self._own("scatter", *args, **kwargs)
        c = kwargs.get("c")
        if not isinstance(c, str):
            return self._own("scatter", *args, **kwargs)
        x = np.ma.ravel(args[0])
        y = np.ma.ravel(args[1])
        if x.size != y.size or x.size == 0:
            return self._own("scatter", *args, **kwargs)
        s = kwargs.get("s")
        s = np.ma.ravel(rcParams["lines.markersize"] ** 2.0 if s is None else s)
        colors = _rgba(c)
        marker = mmarkers.MarkerStyle(kwargs.get("marker", rcParams["scatter.marker"]))
        if not marker.is_filled():
            return self._own("scatter", *args, **kwargs)
        edgecolors = rcParams["scatter.edgecolors"]
        x, y, s, colors = cbook._combine_masks(x, y, s, colors)
        path = marker.get_path().transformed(marker.get_transform())
        coll = mcoll.PathCollection(
            (path,),
            s,
            facecolors=colors,
            edgecolors=edgecolors,
            linewidths=None,
            offsets=np.ma.column_stack([x, y]),
            offset_transform=self.transData,
            alpha=None,
        )
        coll.set_transform(mtransforms.IdentityTransform())
        coll._internal_update({k: kwargs[k] for k in ("zorder", "label") if k in kwargs})
        if not coll.get_label():
            coll.set_label(f"_child{len(self.children)}")
        self.children.append(coll)
        coll._remove_method = self.children.remove
        self._adopt(coll)
        _in_autoscale(coll)
        self.points.append((np.ma.filled(x, np.nan), np.ma.filled(y, np.nan)))
        self.drawn = True
        return coll

    def text(self, *args, **kwargs):
        if self.three_d:
            return self._own("text", *args, **kwargs)
        x, y, s = args
        t = mtext.Text(
            x,
            y,
            text=s,
            **{
                "verticalalignment": "baseline",
                "horizontalalignment": "left",
                "transform": self.transData,
                "clip_on": False,
                **kwargs,
            },
        )
        if t.get_clip_path() is None:
            self._clip(t)
        return self._add_text(t)

    def annotate(self, text, xy, **kwargs):
        a = mtext.Annotation(text, xy, **kwargs)
        a.set_transform(mtransforms.IdentityTransform())
        if kwargs.get("clip_on", False) and a.get_clip_path() is None:
            self._clip(a)
        return self._add_text(a)

    def _add_text(self, t):
        self._adopt(t, clip=False)
        self.children.append(t)
        t._remove_method = self.children.remove
        return t

    def arrow(self, x, y, dx, dy, **kwargs):
        a = mpatches.FancyArrow(x, y, dx, dy, **kwargs)
        self._add_patch(a)
        xy = a.get_xy()
        self.points.append((xy[:, 0], xy[:, 1]))
        self.drawn = True
        return a

    def add_artist(self, a):
        return self._own("add_artist", a)

    def text2D(self, *args, **kwargs):
        # a text widens no limit: nothing pending to apply first
        return self.ax.text2D(*args, **kwargs)

    def take_in(self, xs, ys, zs=None):
        """The points join the limits with everything else at finish()."""
        if not len(xs):
            return
        if self.three_d and self.had_data is None:
            self.had_data = self.ax.has_data()
        self.points.append(
            (np.asarray(xs, dtype=float), np.asarray(ys, dtype=float))
            + ((np.asarray(zs, dtype=float),) if self.three_d else ())
        )
        self.drawn = True

    def finish(self):
        """The data limits from everything drawn, once, and one autoscale request."""
        ax = self.ax
        if not self.drawn:
            return
        if self.points:
            if self.three_d:
                x, y, z = (
                    np.concatenate([p[k] for p in self.points]).astype(float) for k in range(3)
                )
                ax.auto_scale_xyz(x, y, z, self.had_data)
                # Axes3D leaves update_datalim empty; its plot widens the 2-D limits too.
                maxes.Axes.update_datalim(ax, np.column_stack([x, y]))
            else:
                x, y = (
                    np.concatenate([np.asarray(p[k], dtype=float) for p in self.points])
                    for k in range(2)
                )
                ax.update_datalim(np.column_stack([x, y]))
        ax.autoscale_view() if self.three_d else ax.autoscale(None)
        ax.stale = True
        self.points = []
        self.drawn = False
        self.had_data = None


# Patch's own parameters, which its constructor sets in an order of its own; the others it takes
# after them, in the order given, as `set` does.
_PATCH_PARAMETERS = frozenset(
    {
        "edgecolor",
        "facecolor",
        "color",
        "linewidth",
        "linestyle",
        "antialiased",
        "fill",
        "capstyle",
        "joinstyle",
        "hatchcolor",
        "edgegapcolor",
    }
)


class SharedClipMaker(ConstructorMaker):
    """The same artists as a fast script writes them: ConstructorMaker's artists with one clip box
    per axes, each style resolved once per maker, and the keywords of a line or polygon given to
    its constructor.

    set_clip_path(ax.patch) gives each artist a new TransformedBbox(Bbox.unit(),
    ax.patch.get_transform()) when the patch is a rectangle; this makes that box once and sets it on
    every artist it clips, as the module does. An unlabelled line gets its "_childN" label from its
    constructor, a polygon its keywords (hatch, alpha, zorder, label, ...; Patch's own parameters
    but the hatch still set after, in their order, as fill does), and the axes are set last, so the
    setters before them do not tell the axes and the figure that they went stale, one by one."""

    def __init__(self, ax):
        super().__init__(ax)
        self.clip_box = (
            mtransforms.TransformedBbox(mtransforms.Bbox.unit(), self.patch.get_transform())
            if isinstance(self.patch, mpatches.Rectangle)
            else None
        )
        self.line_styles = {}  # (fmt, keywords) -> Line2D keywords, None for matplotlib's call
        self.fill_styles = {}  # (fmt, keywords) -> (constructor keywords, set after), or None

    def _clip(self, a):
        if self.clip_box is None:
            a.set_clip_path(self.patch)
        else:
            a.set_clip_box(self.clip_box)

    def _adopt(self, a, clip=True):
        a.set_figure(self.fig)
        if not a.is_transform_set():
            a.set_transform(self.transData)
        if clip and a.get_clip_path() is None:
            self._clip(a)
        a.axes = self.ax

    def _line_style(self, fmt, kwargs):
        kw = cbook.normalize_kwargs(kwargs, mlines.Line2D)
        style = _format(fmt) if fmt is not None else {}
        if "label" in kw or any(k in kw and v != "None" for k, v in style.items()):
            return None
        if any(kw.get(k) is None and k not in style for k in self.cycle_keys):
            return None
        return {**style, **kw}

    def plot(self, *args, **kwargs):
        label = kwargs.pop("label", None)
        fmt = args[2] if len(args) == 3 else None
        style = None
        if not self.three_d and (len(args) == 2 or isinstance(fmt, str)):
            key = (fmt, *kwargs.items())
            try:
                style = self.line_styles[key]
            except KeyError:
                style = self.line_styles[key] = self._line_style(fmt, kwargs)
            except TypeError:  # an unhashable keyword value: resolved by the general path
                pass
        if style is not None:
            x, y = np.atleast_1d(args[0]), np.atleast_1d(args[1])
            if x.ndim == 1 and y.ndim == 1 and len(x) == len(y):
                line = mlines.Line2D(
                    x, y, **style, label=f"_child{len(self.children)}" if label is None else label
                )
                if not line.get_label():
                    line.set_label(f"_child{len(self.children)}")
                self._adopt(line)
                self.children.append(line)
                line._remove_method = self.children.remove
                _in_autoscale(line)
                self.points.append((x, y))
                self.drawn = True
                return [line]
        if label is not None:
            kwargs["label"] = label
        return super().plot(*args, **kwargs)

    def _fill_style(self, fmt, kwargs):
        kw = cbook.normalize_kwargs(kwargs, mlines.Line2D)
        style = _format(fmt)
        if set(style) != {"color"} or "color" in kw or "closed" in kw or "label" in kw:
            return None
        made = {"facecolor": style["color"], "fill": kw.get("fill", True), "closed": True}
        made.update((k, v) for k, v in kw.items() if k not in _PATCH_PARAMETERS)
        return made, {k: v for k, v in kw.items() if k in _PATCH_PARAMETERS and k != "fill"}

    def fill(self, *args, **kwargs):
        label = kwargs.pop("label", None)
        style = None
        if not self.three_d and len(args) == 3 and isinstance(args[2], str):
            key = (args[2], *kwargs.items())
            try:
                style = self.fill_styles[key]
            except KeyError:
                style = self.fill_styles[key] = self._fill_style(args[2], kwargs)
            except TypeError:
                pass
        if style is not None:
            x, y = np.atleast_1d(args[0]), np.atleast_1d(args[1])
            if x.ndim == 1 and y.ndim == 1 and len(x) == len(y) and len(x):
                made, after = style
                poly = mpatches.Polygon(np.column_stack((x, y)), **made, label=label)
                if after:
                    poly.set(**after)
                self.points.append((x, y))  # the vertices, but the copy of the first closing them
                self.drawn = True
                return [self._add_patch(poly)]
        if label is not None:
            kwargs["label"] = label
        return super().fill(*args, **kwargs)

    def add_artist(self, a):
        """A patch (a circle) joins the children as add_artist adds it, the axes set last."""
        if self.three_d or not isinstance(a, mpatches.Patch):
            return super().add_artist(a)
        self.children.append(a)
        a._remove_method = self.children.remove
        self._adopt(a)
        self.ax.stale = True
        return a


@functools.lru_cache(maxsize=None)
def _rgba(c):
    from matplotlib.colors import to_rgba_array

    return to_rgba_array(c)


@functools.lru_cache(maxsize=None)
def _art3d():
    from mpl_toolkits.mplot3d import art3d

    return art3d
