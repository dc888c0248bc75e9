"""Whatever ends a moment-curvature or material run (an OpenSees refusal, an error met on the way,
Ctrl-C), its rig leaves nothing behind: the caller's cantilever has its nodes, elements, patterns
and domain time as before and deflects as beam theory says. A rig left in the model has once
made the caller's next analysis report success with the tip at the wrong place."""

import pytest

from conftest import TESTS
from mc_fixtures import tip_deflection


def as_before(ops, L, EI):
    assert ops.getNodeTags() == [1, 2, 3, 4] and ops.getEleTags() == [1, 2, 3]
    assert ops.getPatterns() == [] and ops.getTime() == 0.0
    assert tip_deflection(ops, 2.0) == pytest.approx(2.0 * L**3 / (3 * EI), rel=1e-9)


# (the call, the error it raises, whether the run has moved the domain time by then)
ENDINGS = {
    # OpenSees refuses the rig's element: the nodes were in the model already.
    "material refused": (
        lambda rv: rv.getMaterialStressStrain("2D", 99, [0.001], 1, 2),
        "OpenSeesError",
        False,
    ),
    "section refused": (
        lambda rv: rv.runMomentCurvature(99, 0.0, [0.001], 2),
        "OpenSeesError",
        False,
    ),
    "chain refused half-way": (
        lambda rv: rv.runMomentCurvature([10, 10, 99], 0.0, [0.001], 2),
        "OpenSeesError",
        False,
    ),
    # Errors on the way, the patterns and analysis objects in place: before the first step, and
    # after the axial step and the first bending one, whose load factor is the domain time by then.
    "recorder fiber unanswered": (
        lambda rv: rv.runMomentCurvature([10, {"F": ["fiber", 0.0, 0.0, 0, 1]}], 0.0, [0.001], 2),
        "IndexError",
        False,
    ),
    "limit that cannot be compared": (
        lambda rv: rv.runMomentCurvature(
            [11, {"F": ["fiber", 1.0, 0.0, 0, 1, {"LS": [None, 0.1]}]}],
            -5.0,
            [0.001],
            2,
            stopLimitState="LS",
        ),
        "TypeError",
        True,
    ),
    # Refused before the rig is built.
    "limit that is no pair": (
        lambda rv: rv.runMomentCurvature(
            [11, {"F": ["fiber", 1.0, 0.0, 0, 1, {"LS": [0.1]}]}],
            -5.0,
            [0.001],
            2,
            stopLimitState="LS",
        ),
        "ValueError",
        False,
    ),
}


@pytest.fixture
def domain_times(monkeypatch, ops):
    """The domain time after each analyze of the test's calls, as OpenSees reports it."""
    times, analyze = [], ops.analyze

    def noting(*args):
        code = analyze(*args)
        times.append(ops.getTime())
        return code

    monkeypatch.setattr(ops, "analyze", noting)
    return times


@pytest.mark.parametrize("ending", ENDINGS)
def test_a_run_that_raises_leaves_the_model_as_it_was(
    rv, ops, caller_cantilever, domain_times, ending
):
    call, error, moves_time = ENDINGS[ending]
    with pytest.raises(Exception) as info:
        call(rv)
    assert type(info.value).__name__ == error
    # The time is checked below: where the run had moved it, the check shows it set back.
    assert any(t != 0.0 for t in domain_times) == moves_time, domain_times
    as_before(ops, *caller_cantilever)


def test_ctrl_c_stops_every_rig_and_the_tester_within_half_a_second(run_python):
    # Each run would take seconds; Ctrl-C comes after 0.3 s. The tester and testMaterial ignored it
    # until the end; a rig stayed in the model.
    done = run_python(
        f"""
        import itertools, sys, time
        sys.path.insert(0, {TESTS!r})
        import RirevaziroVa as rv, openseespy.opensees as ops
        from mc_fixtures import build_caller_cantilever, tip_deflection
        from shared_fixtures import CTRL_C_WITHIN, ctrl_c_after

        CALLS = {{
            "testMaterial": lambda: rv.testMaterial("t", 1, itertools.repeat(0.001, 10**7), 1.0),
            "tester": lambda: rv.getMaterialStressStrain("0", 1, 0.001, 1, 10**7),
            "material rig": lambda: rv.getMaterialStressStrain("2D", 1, [0.001, -0.001], 1, 10**6),
            "moment-curvature rig": lambda: rv.runMomentCurvature(11, -5.0, [0.001, -0.001], 10**6),
        }}
        for name, call in CALLS.items():
            ops.wipe()
            L, EI = build_caller_cantilever(ops)
            sent = ctrl_c_after(0.3)
            try:
                call()
                print(name, "finished")
            except KeyboardInterrupt:
                late = time.monotonic() - sent[0]
                model = (ops.getNodeTags(), ops.getEleTags(), ops.getPatterns(), ops.getTime())
                tip = tip_deflection(ops, 2.0) / (2.0 * L**3 / (3 * EI))
                print(name, late < CTRL_C_WITHIN, model, round(tip, 9))
    """,
        timeout=300,
    )
    assert done.returncode == 0, done.stderr[-3000:]
    assert done.stdout.splitlines() == [
        f"{name} True ([1, 2, 3, 4], [1, 2, 3], [], 0.0) 1.0"
        for name in ["testMaterial", "tester", "material rig", "moment-curvature rig"]
    ]
