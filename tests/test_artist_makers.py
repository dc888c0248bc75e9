"""The artist makers of the reference drawings agree artist for artist, limits included, on every
kind of call the views make, so a reference drawing may use any."""

import matplotlib.patches as mpatches
import matplotlib.pyplot as plt
import numpy as np
import pytest

from artist_makers import ConstructorMaker, PyplotMaker, SharedClipMaker
from artist_signature import first_difference, signature

nan = float("nan")

CALLS_2D = {
    "line with a format and keywords": [
        (
            "plot",
            ([0.0, 1.0], [0.0, 2.0], "k"),
            dict(linewidth=1.0, marker="o", markersize=2, linestyle="solid"),
        )
    ],
    "one point, dashed format, marker keyword": [
        ("plot", (1.0, 2.0, "k--"), dict(marker="o", markersize=2))
    ],
    "integer data": [("plot", ([0, 1], [0, 0], "r"), dict(linewidth=0.5))],
    "colour keyword, no format": [
        ("plot", ([0.0, 1.0], [2.0, 3.0]), dict(linestyle="solid", color="blue", linewidth=0.5))
    ],
    "a NaN point": [
        ("plot", ([0.0, 1.0], [nan, 2.0], "gray"), dict(linewidth=1, label=5, zorder=1))
    ],
    "crosses": [("plot", ([0.0, 1.0, 2.0], [1.0, 0.0, 1.0], "kx"), dict(markersize=0.75))],
    "no colour: the property cycle": [
        ("plot", ([0.0, 1.0], [0.0, 1.0]), {}),
        ("plot", ([1.0, 2.0], [0.0, 1.0]), {}),
    ],
    "hatched fill with a label": [
        (
            "fill",
            ([0.0, 1.0, 2.0, 0.0], [0.0, 1.0, 0.0, 0.0], "b"),
            dict(hatch="||", label=7, zorder=2, alpha=0.5),
        )
    ],
    "fill with an edge": [
        (
            "fill",
            ([0.0, 1.0, 2.0], [3.0, 4.0, 3.0], "r"),
            dict(edgecolor="black", linewidth=0.5, zorder=5),
        )
    ],
    "two-point scatter": [("scatter", ([0.0, 4.0], [0.0, 5.0]), dict(s=6, c="b", zorder=2))],
    "one-point scatter with a marker and label": [
        ("scatter", (3.0, 3.0), dict(s=30, marker="s", c="g", label=101, zorder=2))
    ],
    "scatter with a NaN": [("scatter", ([nan, 4.0], [0.0, 5.0]), dict(s=6, c="b", zorder=2))],
    "text": [("text", (0.5, 0.5, "abc"), dict(rotation=30, fontsize=4, verticalalignment="top"))],
    "annotation": [("annotate", (12, [1.0, 2.0]), dict(c="navy", size=8, zorder=3))],
    "arrow": [("arrow", (0.0, 0.0, 1.0, 1.0), dict(width=0.1, fc="b", ec="b", zorder=4))],
    "circle added as an artist": [
        (
            "add_artist",
            (lambda: mpatches.Circle((1.0, 2.0), 0.5, facecolor="r", linewidth=0.5, zorder=7),),
            {},
        )
    ],
}

CALLS_3D = {
    "3-D line": [
        ("plot", ([0.0, 1.0], [0.0, 2.0], [0.0, 3.0], "k"), dict(linewidth=1.0, linestyle="solid"))
    ],
    "3-D point with a marker": [("plot", (1.0, 2.0, 3.0, "k--"), dict(marker="o", markersize=2))],
    "3-D text": [("text", (1.0, 2.0, 3.0, "7"), dict(c="r", verticalalignment="bottom", size=4))],
}


def _draw(maker, calls, three_d, preload):
    plt.close("all")
    fig = plt.figure("F", figsize=(5, 4), dpi=100)
    ax = fig.add_subplot(1, 1, 1, **({"projection": "3d"} if three_d else {}))
    if preload:  # a caller's axes that already hold data
        ax.plot([-5.0, -4.0], [-3.0, -2.0], *([[1.0, 1.0]] if three_d else []), "m")
    m = maker(ax)
    # every case twice, after a first line, so labels, limits and the cycle are checked in company
    m.plot([10.0, 11.0], [20.0, 21.0], *([[30.0, 31.0]] if three_d else []), "g", linewidth=2)
    for _ in range(2):
        for name, args, kwargs in calls:
            # an artist to add is made anew each time
            getattr(m, name)(*(a() if callable(a) else a for a in args), **kwargs)
    m.finish()
    return signature(fig)


@pytest.mark.parametrize("maker", [ConstructorMaker, SharedClipMaker], ids=lambda m: m.__name__)
@pytest.mark.parametrize("preload", [False, True], ids=["own axes", "caller's axes with data"])
@pytest.mark.parametrize(
    "three_d,calls",
    [(False, c) for c in CALLS_2D.values()] + [(True, c) for c in CALLS_3D.values()],
    ids=list(CALLS_2D) + list(CALLS_3D),
)
def test_constructor_maker_makes_what_pyplot_makes(
    three_d, calls, preload, maker, clean_drawing_env
):
    expected = _draw(PyplotMaker, calls, three_d, preload)
    made = _draw(maker, calls, three_d, preload)
    assert first_difference(expected, made) is None, first_difference(expected, made)


def test_signature_sees_a_changed_property(clean_drawing_env):
    calls = CALLS_2D["hatched fill with a label"]
    expected = _draw(PyplotMaker, calls, False, False)
    changed = _draw(
        PyplotMaker, [("fill", calls[0][1], {**calls[0][2], "hatch": "--"})], False, False
    )
    assert "hatch" in first_difference(expected, changed)
    assert np.isfinite(expected["axes"][0]["limits"]["xlim"]).all()
