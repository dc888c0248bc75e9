"""Frame analysis tool in any units: the same frame in six unit systems, load arrows sized to the
frame and the loads, fixity labels in any case, a warning for a load no member can carry, and clear
errors where results are missing. Numbers come from the real OpenSees."""

import io
import math
import sys
import warnings
from contextlib import redirect_stdout

import numpy as np
import pytest
from matplotlib.patches import FancyArrow

# scatter warns that it draws the pixel marker of fixed supports as a square.
pytestmark = pytest.mark.filterwarnings("error:The pixel maker")

# Newtons and metres per unit of force and length.
INCH, KIP = 0.0254, 4448.2216152605
UNITS = {
    "kip-in": (KIP, INCH),
    "kip-ft": (KIP, 12 * INCH),
    "kN-m": (1e3, 1.0),
    "kN-mm": (1e3, 1e-3),
    "N-m": (1.0, 1.0),
    "N-mm": (1.0, 1e-3),
}


def frame(units="kN-m", stories=1, bays=1, height=4.0, width=8.0):
    """Stories of 4 m and bays of 8 m: W14X90 columns, W24X55 beams, 50 kN at the left end of
    every floor and 20 kN/m on every beam, E = 200 GPa, in the given units."""
    f, m = UNITS[units]
    E = 200e9 / f * m**2
    return {
        "StoryHeights": [height / m] * stories,
        "BayWidths": [width / m] * bays,
        "SectionLibrary": {
            "C": {"A": 26.5 * INCH**2 / m**2, "E": E, "Iz": 999 * INCH**4 / m**4},
            "B": {"A": 16.2 * INCH**2 / m**2, "E": E, "Iz": 1350 * INCH**4 / m**4},
        },
        "ColumnSectionStoryArray": {s: ["C"] * (bays + 1) for s in range(1, stories + 1)},
        "BeamSectionFloorArray": {s: ["B"] * bays for s in range(1, stories + 1)},
        "DistributedGravityLoad": {s: [20e3 / f * m] * bays for s in range(1, stories + 1)},
        "NodalLoad": {(s, 0, "FX"): 50e3 / f for s in range(1, stories + 1)},
    }


def analyse(rv, md):
    """Builds and analyses a description; returns the record and what the analysis printed."""
    rv.buildModelData(md)
    printed = io.StringIO()
    with redirect_stdout(printed):
        rec = rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md)
    return rec, printed.getvalue()


class RecordingOpenSees:
    """The real OpenSees, with every command it is given recorded."""

    def __init__(self):
        import openseespy.opensees as real

        self.real, self.calls = real, []

    def __getattr__(self, name):
        command = getattr(self.real, name)

        def record(*args):
            self.calls.append((name, args))
            return command(*args)

        return record


@pytest.fixture
def recorded(monkeypatch):
    fake = RecordingOpenSees()
    monkeypatch.setitem(sys.modules, "openseespy.opensees", fake)
    return fake


def analysis_commands(calls):
    """The tests, resets and runs issued; consecutive analyze calls (a run taken in chunks, so
    Ctrl-C is heard) as the one call of all their steps."""
    out = []
    for name, args in calls:
        if name == "analyze" and out and out[-1][0] == "analyze":
            out[-1] = ("analyze", (out[-1][1][0] + args[0],))
        elif name in ("test", "reset", "analyze"):
            out.append((name, args))
    return out


# ---------------------------------------------------------------------------------------------
# One frame, six unit systems

_kip_inch = {}


def kip_inch_results(rv, size):
    if size not in _kip_inch:
        rec, printed = analyse(rv, frame("kip-in", *size))
        assert rec["ok"] == 0 and printed == "ANALYSIS COMPLETE!!\n"
        _kip_inch[size] = rec["AnalysisOutput"]
    return _kip_inch[size]


@pytest.mark.parametrize("units", list(UNITS))
@pytest.mark.parametrize("size", [(1, 1), (10, 4)], ids=["portal", "10x4"])
def test_every_unit_system_gives_the_kip_inch_results(rv, units, size):
    rec, printed = analyse(rv, frame(units, *size))
    assert rec["ok"] == 0 and printed == "ANALYSIS COMPLETE!!\n"
    f, m = UNITS[units]
    to_force, to_length = f / KIP, m / INCH
    reference = kip_inch_results(rv, size)
    # Each quantity compared relative to its largest value, so near-zero entries do not decide.
    scales = {
        "disp": (to_length, to_length, 1.0),
        "force": (to_force, to_force, to_force * to_length) * 2,
    }
    for kind, key in (("disp", "NodalDisplacements"), ("force", "ElementForces")):
        got = {
            tag: [v * s for v, s in zip(values, scales[kind])]
            for tag, values in rec["AnalysisOutput"][key].items()
        }
        want = reference[key]
        assert list(got) == list(want)
        for i in range(len(scales[kind])):
            largest = max(abs(values[i]) for values in want.values())
            for tag in want:
                assert got[tag][i] == pytest.approx(want[tag][i], rel=1e-9, abs=1e-9 * largest), (
                    kind,
                    tag,
                    i,
                )


def test_kip_inch_frame_issues_the_commands_it_always_has(rv, recorded):
    rec, _ = analyse(rv, frame("kip-in", 3, 2))
    assert rec["ok"] == 0
    assert analysis_commands(recorded.calls) == [
        ("test", ("NormUnbalance", 1e-08, 6)),
        ("analyze", (10,)),
    ]


def test_failed_run_is_run_again_with_a_tolerance_scaled_to_the_loads(rv, recorded):
    rec, printed = analyse(rv, frame("N-mm"))
    assert rec["ok"] == 0 and printed == "ANALYSIS COMPLETE!!\n"
    # (50 kN + 20 N/mm x 8000 mm) x the frame's extent, 8000 mm; no nodal moments.
    size = (50e3 + 20.0 * 8000.0) * 8000.0
    first, (failed, (steps,)), reset, (test, args), again = analysis_commands(recorded.calls)
    assert [first, failed, reset, again] == [
        ("test", ("NormUnbalance", 1e-08, 6)),
        "analyze",
        ("reset", ()),
        ("analyze", (10,)),
    ]
    assert 1 <= steps <= 10  # up to the step that failed
    assert (test, args[0], args[2]) == ("test", "NormUnbalance", 6)
    assert args[1] == pytest.approx(1e-10 * size, rel=1e-12)


MECHANISM = """
import io, sys
from contextlib import redirect_stdout
import RirevaziroVa as rv
sys.path.insert(0, {tests!r})
from test_frame_units import frame
for units in ("kip-in", "N-mm"):
    for fixity, release in (({{(0, 0, "dX,dY,rZ"): 0, (0, 1, "dX,dY,rZ"): 0}}, None),
                            ({{(0, 0, "rZ"): 0, (0, 1, "rZ"): 0}}, {{1: ["NodeIJ"]}})):
        md = frame(units)
        md["NodeFixity"] = fixity
        if release:
            md["BeamMomentRelease"] = release
        rv.buildModelData(md)
        printed = io.StringIO()
        with redirect_stdout(printed):
            rec = rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md)
        print(units, rec["ok"] != 0, printed.getvalue().strip())
"""


def test_mechanisms_still_fail_in_any_units(run_python):
    # All bases released, and a sway mechanism (pinned bases, beam pinned at both ends) that the
    # solver does not see as singular: only the unbalance tells it apart.
    import os

    done = run_python(MECHANISM.format(tests=os.path.dirname(__file__)))
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == [
        f"{units} True PROBLEM!!!! ANALYSIS DID NOT CONVERGE!"
        for units in ("kip-in", "kip-in", "N-mm", "N-mm")
    ]


# ---------------------------------------------------------------------------------------------
# Load arrows sized to the frame


def loads_view(rv, md):
    md["NodalLoad"][(1, 1, "MZ")] = 2.0
    rv.buildModelData(md)
    board = rv.DrawThis(["Loads"], md, {})
    board["figLoads"].canvas.draw()
    return board["axLoads"]


def test_load_view_has_the_same_proportions_in_metres_and_inches(rv, clean_drawing_env):
    extents = {}
    for units in ("kN-m", "kip-in", "kip-ft"):
        md = frame(units)
        box = loads_view(rv, md).dataLim
        extents[units] = (box.width / md["Xmax"], box.height / md["Ymax"])
    for units in ("kip-in", "kip-ft"):
        assert extents[units] == pytest.approx(extents["kN-m"], rel=0.03)
    # the arrows stay within the frame's own size
    assert extents["kN-m"] == pytest.approx((1.0, 1.075), rel=0.03)


def outline(arrow):
    """(length, head length, head width, shaft width) of an arrow, measured on its drawn outline
    from its start (x, y) along (dx, dy)."""
    xy = np.asarray(arrow.get_xy(), dtype=float) - (arrow._x, arrow._y)
    along = np.array([arrow._dx, arrow._dy]) / math.hypot(arrow._dx, arrow._dy)
    proj, side = xy @ along, np.abs(xy @ np.array([-along[1], along[0]]))
    length = proj.max()
    head_base = proj[np.isclose(side, side.max(), rtol=1e-12)].max()
    # The tail's corners stand at the start, and so does the head's base when the head takes the
    # whole arrow: the shaft is the narrower.
    return (
        length,
        length - head_base,
        2 * side.max(),
        2 * side[np.isclose(proj, 0.0, atol=1e-12 * length)].min(),
    )


# Ten bays of 6.5 m over one story of 3 m, and three stories over two bays in inches (648 x 468):
# the same three forces, 5, 10 and 20, at the left end of the first floor's bays or of each floor.
LOADED_FRAMES = {
    "ten bays in metres": dict(
        StoryHeights=[3.0],
        BayWidths=[6.5] * 10,
        NodalLoad={
            (1, 0, "FX"): 5.0,
            (1, 1, "FX"): 10.0,
            (1, 2, "FX"): 20.0,
            (1, 5, "MZ"): 5.0,
            (1, 6, "MZ"): -16.0,
        },
    ),
    "three stories in inches": dict(
        StoryHeights=[156.0] * 3,
        BayWidths=[324.0] * 2,
        NodalLoad={
            (1, 0, "FX"): 5.0,
            (2, 0, "FX"): 10.0,
            (3, 0, "FX"): 20.0,
            (3, 2, "MZ"): 5.0,
            (2, 2, "MZ"): -16.0,
        },
    ),
}


@pytest.mark.parametrize("layout", LOADED_FRAMES.values(), ids=LOADED_FRAMES.keys())
def test_load_arrows_show_the_loads(rv, clean_drawing_env, layout):
    md = frame("kN-m", stories=len(layout["StoryHeights"]), bays=len(layout["BayWidths"]))
    md.update(layout, DistributedGravityLoad={})
    rec, _ = analyse(rv, md)
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # the board draws without a word from matplotlib
        board = rv.DrawThis("All", md, {}, rec)
        board["figLoads"].canvas.draw()
    arrows = [p for p in board["axLoads"].patches if isinstance(p, FancyArrow)]
    forces = [outline(a) for a in arrows if a.get_zorder() == 4 and a._dy == 0]
    far = [outline(a) for a in arrows if a.get_zorder() == 4 and a._dy != 0]
    near = [outline(a) for a in arrows if a.get_zorder() == 5]
    nf = md["Ymax"] / 20.0 * 0.075
    # Each force arrow runs from its node to node + NFAmp x F, head included: 5, 10 and 20 are 1 : 2
    # : 4.
    lengths = [f[0] for f in forces]
    assert lengths == pytest.approx([5 * nf, 10 * nf, 20 * nf], rel=1e-12)
    assert lengths[1] / lengths[0] == pytest.approx(2, abs=1e-9) and lengths[2] / lengths[
        0
    ] == pytest.approx(4, abs=1e-9)
    # One head for every force: a quarter of the longest arrow, 0.6 of that wide, on a shaft 0.2 of
    # the head.
    head = 0.25 * lengths[2]
    for _, head_length, head_width, shaft in forces:
        assert (head_length, head_width, shaft) == pytest.approx(
            (head, 0.6 * head, 0.12 * head), rel=1e-9
        )
    # The moment's two arrows end at 0.75 and 0.55 x NMAmp x MZ along the diagonal, their heads
    # sized from the longest moment arrow, the far one of 16: the near arrow of 5 is shorter, all
    # head.
    nm = md["Ymax"] / 16.0 * 0.075
    assert sorted(f[0] for f in far) == pytest.approx(
        [0.75 * nm * m * math.sqrt(2) for m in (5, 16)], rel=1e-12
    )
    assert sorted(n[0] for n in near) == pytest.approx(
        [0.55 * nm * m * math.sqrt(2) for m in (5, 16)], rel=1e-12
    )
    moment_head = 0.25 * 0.75 * nm * 16 * math.sqrt(2)
    for length, head_length, head_width, shaft in far + near:
        assert head_length == pytest.approx(min(moment_head, length), rel=1e-9)
        assert (head_width, shaft) == pytest.approx(
            (0.6 * head_length, 0.12 * head_length), rel=1e-9
        )
    assert min(n[0] for n in near) < moment_head
    for length, head_length, head_width, _ in forces + far + near:  # measured: within rounding
        assert head_length <= length * (1 + 1e-12) and head_width <= length


def test_a_head_is_never_longer_than_its_arrow(rv, clean_drawing_env):
    # A force a hundredth of the largest: its arrow is shorter than the largest arrow's head, and
    # its head takes its whole length, no more.
    md = frame("kN-m", bays=2)
    md.update(DistributedGravityLoad={}, NodalLoad={(1, 0, "FX"): 100.0, (1, 1, "FY"): -1.0})
    rv.buildModelData(md)
    ax = rv.DrawThis("Loads", md, {})["axLoads"]
    small, large = sorted(
        (outline(a) for a in ax.patches if isinstance(a, FancyArrow)), key=lambda o: o[0]
    )
    assert small[1] == pytest.approx(small[0], rel=1e-12) and small[0] < 0.25 * large[0]
    assert (small[2], small[3]) == pytest.approx((0.6 * small[0], 0.12 * small[0]), rel=1e-9)
    ax.figure.canvas.draw()


# ---------------------------------------------------------------------------------------------
# Fixity labels in any case: the later label wins


@pytest.mark.parametrize(
    "labels", [("rz", "RZ", "Rz", "rZ"), ("dx", "dX", "DX", "Dx")], ids=["rotation", "translation"]
)
def test_a_fixity_label_in_any_case_frees_the_base(rv, labels):
    runs = []
    for label in labels:
        md = frame()
        md["NodeFixity"] = {(0, 0, label): 0}
        rec, _ = analyse(rv, md)
        # stored beside the default, as given
        assert md["NodeDataArray"][0]["NodeFixity"][label] == 0
        runs.append(rec["AnalysisOutput"])
    assert all(run == runs[0] for run in runs[1:])
    base_moment, base_sway = runs[0]["ElementForces"][10100][2], runs[0]["NodalDisplacements"][0][0]
    if labels[0] == "rz":
        assert base_moment == pytest.approx(0.0, abs=1e-9) and base_sway == 0.0
    else:
        assert abs(base_sway) > 1e-4 and abs(base_moment) > 1.0


# ---------------------------------------------------------------------------------------------
# A nodal load on a node no member reaches


def test_load_on_a_node_without_member_is_reported(rv, capsys):
    md = frame("kN-m", stories=2, bays=2)
    md["ColumnSectionStoryArray"][2] = ["C", 0, "C"]
    md["BeamSectionFloorArray"][2] = [0, 0]
    md["DistributedGravityLoad"] = {1: [20.0, 20.0]}
    md["NodalLoad"].update({(2, 1, "FX"): 10.0, (2, 1, "FX,FY"): -2.5, (2, 1, "MZ"): 0})
    rv.buildModelData(md)
    assert capsys.readouterr().out == (
        "You have defined a nodal load on Floor=2 ColumnLine=1 of FX=10.0, where there is no "
        "member!\n"
        "You have defined a nodal load on Floor=2 ColumnLine=1 of FX,FY=-2.5, where there is no "
        "member!\n"
    )
    assert 201 not in md["NodeDataArray"] and md["NodeDataArray"][200]["NodalLoad"] == {"FX": 50.0}
    assert md["NodalLoad_Max"] == 50.0


# ---------------------------------------------------------------------------------------------
# Clear errors where results are missing


def test_results_of_an_empty_domain(rv, ops):
    analyse(rv, frame())  # the analysis wipes the domain when it ends
    with pytest.raises(RuntimeError, match="the OpenSees domain has no nodes") as err:
        rv.getAnalysisResults()
    assert "RunStaticElasticFrameAnalysisInOpenSeesPy" in str(err.value)


@pytest.mark.parametrize(
    "view, results, missing",
    [
        ("BMD", None, "ElementForceLimits"),
        ("SFD", {}, "ElementForceLimits"),
        ("AFD", {"AnalysisOutput": {}}, "ElementForceLimits"),
        ("DeformedShape", {}, "AnalysisOutput"),
        ("DeformedShape", {"AnalysisOutput": {}}, "NodalDisplacementLimits"),
    ],
)
def test_result_views_without_results_say_what_is_missing(
    rv, clean_drawing_env, view, results, missing
):
    md = rv.buildModelData(frame())
    args = (view, md, {}) if results is None else (view, md, {}, results)
    with pytest.raises(KeyError) as err:
        rv.DrawThis(*args)
    assert err.value.args == (
        f"DrawThis needs analysis results for '{view}', and AnalysisResultsData has no "
        f"'{missing}': pass the record that RunStaticElasticFrameAnalysisInOpenSeesPy (or "
        "getAnalysisResults) returns",
    )
