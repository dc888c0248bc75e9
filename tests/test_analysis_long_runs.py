"""Long runs stay stoppable and share the interpreter: every runner that asks OpenSees for many
steps takes them in short calls with a signal check between, so a signal handler's exception (as
Ctrl-C's KeyboardInterrupt) ends the run within a fraction of a second, and a Python thread that
ticks every 10 ms keeps ticking. Before, the gravity run and the elastic oscillator's plain and
recorder runs heard nothing until their one analyze call ended (4.4 s after the signal here), and
no thread ran meanwhile. The series a run reads stop at a signal too, endless ones included."""

import itertools
import operator
import signal
import threading
import time

import pytest

from query_fixtures import build_spring_chain
from shared_fixtures import alarm


def spring(ops):
    """A unit mass (node 1) on a unit spring, a unit load on it in pattern 1."""
    build_spring_chain(ops, n=1)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(1, 1.0)


# Each takes a few seconds when left alone (here, in the release build).
RUNS = {
    "runQuickGravityAnalysis": lambda rv, tmp: rv.runQuickGravityAnalysis(2_000_000),
    "runQuickStaticAnalysis": lambda rv, tmp: rv.runQuickStaticAnalysis(
        [1.0], 1.0, 1_000_000, 1, 1, True
    ),
    "RunCyclicStaticAnalysis": lambda rv, tmp: rv.RunCyclicStaticAnalysis(
        1, 1, 1.0, [1.0], 1_000_000
    ),
    "RunEQDynamicAnalysis": lambda rv, tmp: rv.RunEQDynamicAnalysis(2e4, 0.01),
    "runOpenSees_SDOF_Transient": lambda rv, tmp: rv.runOpenSees_SDOF_Transient(
        1.0, 6.28, 0.05, 5e-4, [0.1] * 1000, 1.0, 1.0, "Elastic", [39.48]
    ),
    "runOpenSeesSDOF_elastic valueList": lambda rv, tmp: rv.runOpenSeesSDOF_elastic(
        [0.1] * 10, 0.01, TmaxAnalysis=1e4, recordSwitch="valueList"
    ),
    "runOpenSeesSDOF_elastic": lambda rv, tmp: rv.runOpenSeesSDOF_elastic(
        [0.1] * 10, 0.01, TmaxAnalysis=1e4
    ),
    "runOpenSeesSDOF_elastic recorder": lambda rv, tmp: rv.runOpenSeesSDOF_elastic(
        [0.1] * 10, 0.01, TmaxAnalysis=1e4, recordSwitch=tmp / "disp.out"
    ),
}


class Stop(Exception):
    pass


def stop(signum, frame):
    raise Stop


@pytest.mark.parametrize("run", RUNS)
def test_a_long_run_stops_on_a_signal_and_lets_threads_run(rv, ops, tmp_path, run):
    spring(ops)
    ticks, running = [], True

    def tick():
        while running:
            time.sleep(0.01)
            ticks.append(time.monotonic())

    ticker = threading.Thread(target=tick, daemon=True)
    try:
        ticker.start()
        start = time.monotonic()
        with alarm(0.4, stop), pytest.raises(Stop):
            RUNS[run](rv, tmp_path)
        stopped = time.monotonic()
    finally:
        running = False
        ticker.join()
    assert stopped - (start + 0.4) < 0.5
    during = [t for t in ticks if start + 0.05 < t < stopped]
    gaps = sorted(b - a for a, b in zip(during, during[1:]))
    # Ticks come every 20 ms or so; the bounds leave room for a machine busy with other work (and
    # the sanitizers' slower steps, or other suites beside this one), where sleeps overrun. Before,
    # the gaps were seconds long.
    assert len(during) >= 5 and gaps[int(0.9 * (len(gaps) - 1))] < 0.1 and gaps[-1] < 0.3, gaps


# An endless input as the targets or the ground motion, the section tags, the floors or a mapping's
# items; `endless(item)` is as good as endless: ten million times the item from a C iterator, which
# looks for no signal of its own, so no Python code runs between its items. Before, the whole series
# was read first, deaf to Ctrl-C (an endless one until MemoryError, 2.5 s at a 4 GB cap, 3 GB in 4 s
# for the section tags and the floors); the mapping's items went unheard to the end.
class EndlessItems:
    def __init__(self, endless):
        self.endless = endless

    def items(self):
        return self.endless(("a", 4))


SERIES = {
    "runQuickStaticAnalysis": lambda rv, endless: rv.runQuickStaticAnalysis(
        endless(0.001), 1.0, 2, 1, 1
    ),
    "RunCyclicStaticAnalysis": lambda rv, endless: rv.RunCyclicStaticAnalysis(
        1, 1, 1.0, endless(0.001), 2
    ),
    "runOpenSees_SDOF_Transient": lambda rv, endless: rv.runOpenSees_SDOF_Transient(
        1.0, 6.28, 0.05, 0.01, endless(0.001), 0.01, 1.0, "Elastic", [39.48]
    ),
    "runOpenSeesSDOF_elastic": lambda rv, endless: rv.runOpenSeesSDOF_elastic(endless(0.001), 0.01),
    "runMomentCurvature": lambda rv, endless: rv.runMomentCurvature(endless(1), -10.0, [0.01]),
    "DrawStoryDrift": lambda rv, endless: rv.DrawStoryDrift(endless("1")),
    "reverseDictionaryLookup": lambda rv, endless: rv.reverseDictionaryLookup(
        3, EndlessItems(endless)
    ),
}


def state(ops):
    nodes = ops.getNodeTags()
    return (
        nodes,
        ops.getEleTags(),
        ops.getPatterns(),
        ops.getTime(),
        [ops.nodeDisp(n) for n in nodes],
    )


@pytest.mark.parametrize("run", SERIES)
def test_ctrl_c_stops_the_reading_of_an_endless_series_and_the_model_stays(rv, ops, run):
    spring(ops)
    before = state(ops)
    items, made = 10**7, []

    def endless(item):
        made.append(itertools.repeat(item, items))
        return made[-1]

    interrupts = []

    def ctrl_c(signum, frame):
        interrupts.append(signum)
        signal.default_int_handler(signum, frame)

    delay = 0.05
    start = time.monotonic()
    with alarm(delay, ctrl_c), pytest.raises(KeyboardInterrupt):
        SERIES[run](rv, endless)
    caught = time.monotonic()
    time.sleep(0.01)  # no second KeyboardInterrupt on the caller's next line
    # stopped while reading, not after, within half a second of the signal
    assert len(made) == 1 and 0 < operator.length_hint(made[0]) < items
    assert interrupts == [signal.SIGALRM] and caught - (start + delay) < 0.5
    # Read before the first command: the oscillator runs have not yet wiped the caller's model.
    assert state(ops) == before
