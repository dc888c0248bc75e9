"""A matplotlib that lacks some of its internals, as the module sees it: for the fallback tests,
which run in a child process of their own (the module looks matplotlib's internals up once per
process).

Within `hidden(names)`, each internal named (as the module's warning names it) is missing when
read from outside matplotlib, as a release that renamed it would leave it, while matplotlib's own
code still finds it, so its public calls work as ever. The module reads from no Python frame of
matplotlib's, so it is outside.

`compare_views(names, case_ids, board)` draws the views of tests/test_same_artists_views.py named
by their ids (and, when `board`, a drawing board of every view) with the internals hidden, draws
their references through matplotlib's own calls, and prints one line "FALLBACK " + JSON: the
differences found and the texts of the warnings that name matplotlib.
"""

import contextlib
import functools
import io
import json
import random
import sys
import types
import warnings

import matplotlib

matplotlib.use("Agg")
import matplotlib.axes._base as _base  # noqa: E402
import matplotlib.cbook as _cbook  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.artist import Artist  # noqa: E402

# The internals the module reads from the running release, by the name the module's warning gives
# them: (owner, attribute). Releases before 3.11 mark no artist for autoscaling, so there the module
# has no setter to look for.
INTERNALS = {
    "matplotlib.axes._base._process_plot_format": (_base, "_process_plot_format"),
    "matplotlib.cbook._broadcast_with_masks": (_cbook, "_broadcast_with_masks"),
    **(
        {"Artist._set_in_autoscale": (Artist, "_set_in_autoscale")}
        if hasattr(Artist(), "_in_autoscale")
        else {}
    ),
    "Artist._internal_update": (Artist, "_internal_update"),
    "Artist._remove_method": (Artist, "_remove_method"),
    "Axes._children": (_base._AxesBase, "_children"),
    "Axes._mouseover_set": (_base._AxesBase, "_mouseover_set"),
    "Axes._get_lines._cycler_items": (_base._AxesBase, "_get_lines"),
    "Axes.ignore_existing_data_limits": (_base._AxesBase, "ignore_existing_data_limits"),
}


def _asked_from_outside():
    """Whether the code reading the attribute (two frames up) is not matplotlib's."""
    return (
        not sys._getframe(2)
        .f_globals.get("__name__", "")
        .startswith(("matplotlib", "mpl_toolkits"))
    )


@contextlib.contextmanager
def hidden(names):
    by_owner = {}
    for name in names:
        owner, attribute = INTERNALS[name]
        by_owner.setdefault(owner, set()).add(attribute)
    undo = []
    try:
        for owner, attributes in by_owner.items():
            attributes = frozenset(attributes)
            if isinstance(owner, types.ModuleType):

                class Lacking(type(owner)):
                    def __getattribute__(self, name, _hidden=attributes):
                        if name in _hidden and _asked_from_outside():
                            raise AttributeError(name)
                        return super().__getattribute__(name)

                undo.append(functools.partial(setattr, owner, "__class__", type(owner)))
                owner.__class__ = Lacking
            else:

                def __getattribute__(self, name, _hidden=attributes):
                    if name in _hidden and _asked_from_outside():
                        raise AttributeError(name)
                    return object.__getattribute__(self, name)

                undo.append(functools.partial(delattr, owner, "__getattribute__"))
                owner.__getattribute__ = __getattribute__
        yield
    finally:
        for step in reversed(undo):
            step()


def _lacking(names, draw, *args, **kwargs):
    with hidden(names):
        return draw(*args, **kwargs)


def board_frame(rv):
    """Two stories, one bay: a release, a brace, a loaded beam, nodal forces and a moment, so the
    board draws lines, fills, dots, texts, annotations and arrows."""
    md = {
        "StoryHeights": [144.0, 120.0],
        "BayWidths": [240.0],
        "SectionLibrary": {
            "C": {"A": 20.0, "E": 29000.0, "Iz": 800.0},
            "B": {"A": 15.0, "E": 29000.0, "Iz": 1500.0},
        },
        "ColumnSectionStoryArray": {1: ["C", "C"], 2: ["C", "C"]},
        "BeamSectionFloorArray": {1: ["B"], 2: ["B"]},
        "BeamMomentRelease": {1: ["NodeI"]},
        "RightUpDiagonalSectionStoryArray": {1: ["C"]},
        "DistributedGravityLoad": {1: [0.1], 2: [0.05]},
        "NodalLoad": {(1, 0, "FX"): 10.0, (2, 1, "FY"): -5.0, (2, 1, "MZ"): 100.0},
    }
    rv.buildModelData(md)
    with contextlib.redirect_stdout(io.StringIO()):
        return md, rv.RunStaticElasticFrameAnalysisInOpenSeesPy(md)


def compare_views(names, case_ids, board):
    import element_response_models
    import live_models
    import reference_board
    import reference_views
    import RirevaziroVa as rv
    import test_same_artists_views as views
    from artist_makers import PyplotMaker
    from artist_signature import first_difference, signature

    random.randint = lambda a, b: 7
    plt.show = lambda *a, **k: None
    differences = []
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        for name, model, args, kwargs in views.CASES:
            case_id = views._id(name, model, args, kwargs)
            if case_id not in case_ids:
                continue
            if isinstance(model, str):
                live_models.BUILDERS.get(
                    model, getattr(element_response_models, "build_" + model, None)
                )()
            else:  # a fixture that hands its builder over, and the builder's keywords
                getattr(element_response_models, "build_" + model[0])(**model[1])
            with contextlib.redirect_stdout(io.StringIO()):
                made = views._drawn(
                    functools.partial(_lacking, names, getattr(rv, name)), args, kwargs
                )
                expected = views._drawn(
                    lambda *a, **kw: getattr(reference_views, name)(PyplotMaker, *a, **kw),
                    args,
                    kwargs,
                )
            if len(made) != len(expected) or any(
                first_difference(a, b) for a, b in zip(made, expected)
            ):
                differences.append(
                    f"{case_id}: "
                    + str(
                        next(
                            (
                                first_difference(a, b)
                                for a, b in zip(made, expected)
                                if first_difference(a, b)
                            ),
                            "figure count",
                        )
                    )
                )
        if board:
            md, results = board_frame(rv)
            keys = [view[3] for view in reference_board.VIEWS]
            with contextlib.redirect_stdout(io.StringIO()):
                drawn = _lacking(names, rv.DrawThis, "All", md, {}, results)
                made = {k: signature(drawn[k]) for k in keys}
            with contextlib.redirect_stdout(io.StringIO()):
                drawn = reference_board.draw_this(PyplotMaker, "All", md, {}, results)
                expected = {k: signature(drawn[k]) for k in keys}
            differences += [
                f"DrawThis {k}: {first_difference(made[k], expected[k])}"
                for k in keys
                if first_difference(made[k], expected[k])
            ]
    texts = [
        str(w.message)
        for w in caught
        if issubclass(w.category, RuntimeWarning) and "matplotlib" in str(w.message)
    ]
    print("FALLBACK " + json.dumps({"differences": differences, "warnings": texts}))
