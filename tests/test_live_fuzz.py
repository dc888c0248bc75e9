"""Every function of the module, called on seven live OpenSees models with each argument of a valid
call mutated one at a time, returns or raises a Python exception, and the child process running
the calls exits normally: no segfault, no abort, no exit() from OpenSees, no hang. No call changes
sys.path or answers with an error pybind11 lost (its "Internal error" text, a SystemError); a file
name's own __fspath__ error reaches the caller; a runner reports no success for None, a text or a
complex number where a number goes, nor for a file that cannot be written, and one given another
type of the same number (numpy's float32 or integers of any width, a Decimal, a PathLike name)
answers as it does given the Python value. A function that computes with a number answers a numpy
scalar of any width as it answers the Python number and refuses a complex one; one that takes a
sequence of numbers refuses a mapping, a set, bytes or a text. A sequence given as an endless
iterable, with Ctrl-C 20 ms into the call, is never read to its end. Among the mutations, numbers
whose conversion builds the live model anew (a caller's code that starts another model) and odd
tags (numpy texts, bytes, arrays, complex numbers, a float32 NaN); the recorder is called twice,
with a node list and with an element and section list.

The calls run in batches in child processes, several at once. A child that dies or stops moving
names the case it was on; the rest of its batch runs in a new child. RV_FUZZ_SHARE (a fraction,
set by `make sanitize`) keeps a fixed, seeded part of the mutations of every function and model.
"""

import collections
import json
import math
import os
import pathlib
import signal
import subprocess
import sys
import time

import pytest

from function_table import TABLE
from live_fuzz import CALL, CALLS, cases_of

CHILD = pathlib.Path(__file__).with_name("live_fuzz.py")
SHARE = float(os.environ.get("RV_FUZZ_SHARE", "1"))
WORKERS = max(1, min(8, os.cpu_count() or 1))
CASE_SECONDS = 60.0  # a call this long without an answer is a hang
STARTUP_SECONDS = 60.0


class Child:
    """One child process running a batch (a list of case numbers)."""

    def __init__(self, batch, cases, folder, number):
        self.batch = batch
        self.progress = folder / f"progress-{number}"
        self.stderr = folder / f"stderr-{number}"
        given = folder / f"cases-{number}.json"
        given.write_text(json.dumps([cases[i] for i in batch]))
        env = dict(os.environ, MPLBACKEND="Agg")
        with open(self.stderr, "w") as err:
            self.proc = subprocess.Popen(
                [sys.executable, str(CHILD), str(given), str(self.progress)],
                stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL,
                stderr=err,
                env=env,
            )
        self.size, self.moved = -1, time.monotonic()

    def stalled(self, limit):
        size = self.progress.stat().st_size if self.progress.exists() else 0
        if size != self.size:
            self.size, self.moved = size, time.monotonic()
        # Starting the interpreter (slow under the sanitizers) is not part of the first call.
        return time.monotonic() - self.moved > limit + (STARTUP_SECONDS if size == 0 else 0)

    def read(self):
        """{position in the batch: (seconds, outcome)} and the position of a case started and not
        finished (None when there is none)."""
        done, started = {}, None
        lines = self.progress.read_text().splitlines() if self.progress.exists() else []
        for line in lines:
            if line.startswith("> "):
                started = int(line[2:])
            elif line.startswith("< "):
                number, seconds, outcome = line[2:].split(" ", 2)
                done[int(number)] = (float(seconds), outcome)
                started = None
        return done, started

    def settle(self, code, hung, outcomes, failures, seconds):
        """Records what the finished child did; returns the part of its batch it did not reach."""
        done, open_case = self.read()
        for k, (took, outcome) in done.items():
            outcomes[self.batch[k]] = outcome
            seconds[self.batch[k]] = took
            if outcome.startswith("ESCAPED "):
                failures.append((self.batch[k], outcome[len("ESCAPED ") :] + " escaped the call"))
            elif outcome.startswith("FAULT "):
                failures.append((self.batch[k], outcome[len("FAULT ") :]))
        last = open_case if open_case is not None else max(done, default=-1)
        if open_case is None and code == 0:  # a clean end, after a call that asked for a new child
            return self.batch[last + 1 :] if last >= 0 else []
        what = (
            "hang (no answer, killed)"
            if hung
            else f"killed by signal {signal.Signals(-code).name}"
            if code < 0
            else f"process exit status {code}"
        )
        lines = self.stderr.read_text(errors="replace").strip().splitlines()
        what = ": ".join(
            [what, *([ln for ln in lines if ln.startswith("SUMMARY: ")] or lines)[-1:]]
        )
        if last < 0:  # died before its first call: nothing to charge it to, nothing to run again
            failures.append((self.batch[0], "before the first call, " + what))
            return []
        failures.append(
            (self.batch[last], what if open_case is not None else "after the call, " + what)
        )
        return self.batch[last + 1 :]


def run_cases(
    cases, folder, workers=WORKERS, case_seconds=CASE_SECONDS, batches_per_worker=3, seconds=None
):
    """Runs the cases in child processes. Returns ({case number: outcome}, [(case number, what went
    wrong)]); an outcome is "returned" or the name of the exception raised. `seconds`, a dict, gets
    each case's time."""
    size = max(1, math.ceil(len(cases) / (workers * batches_per_worker)))
    queue = collections.deque(
        list(range(k, min(k + size, len(cases)))) for k in range(0, len(cases), size)
    )
    running, outcomes, failures, seconds = [], {}, [], {} if seconds is None else seconds
    number = 0
    while queue or running:
        while queue and len(running) < workers:
            running.append(Child(queue.popleft(), cases, folder, number))
            number += 1
        time.sleep(0.05)
        for child in list(running):
            code = child.proc.poll()
            hung = code is None and child.stalled(case_seconds)
            if code is None and not hung:
                continue
            if hung:
                child.proc.kill()
                code = child.proc.wait()
            running.remove(child)
            rest = child.settle(code, hung, outcomes, failures, seconds)
            if rest:
                queue.append(rest)
    return outcomes, failures


def describe(case):
    name, model, key, mutation = case
    if key == "-":
        return f"{name} on {model}, the valid call"
    return f"{name} on {model}, argument {key!r} {mutation}"


ALL_CASES = [case for row in CALLS for case in cases_of(row, SHARE)]


@pytest.fixture(scope="module")
def fuzz(tmp_path_factory):
    """The outcomes and failures of every case, run once for the module's tests."""
    return run_cases(ALL_CASES, tmp_path_factory.mktemp("fuzz"))


def test_the_table_holds_one_valid_call_of_every_function(rv):
    functions = sorted(n for n, v in vars(rv).items() if not n.startswith("__") and callable(v))
    assert sorted({row.name for row in CALLS}) == functions and len(functions) == len(TABLE)
    # one call named for each
    assert sorted(row.key for row in CALLS if row.key == row.name) == functions


def test_every_valid_call_returns_on_some_model(fuzz):
    outcomes, _ = fuzz
    returned = {
        ALL_CASES[i][0]
        for i, outcome in outcomes.items()
        if outcome == "returned" and ALL_CASES[i][2] == "-"
    }
    # DisplayModelDataTables answers only after a frame analysis in the same process.
    assert sorted(set(CALL) - returned - {"DisplayModelDataTables"}) == []


@pytest.mark.parametrize("name", list(CALL))
def test_every_call_returns_or_raises_and_the_child_lives(fuzz, name):
    outcomes, failures = fuzz
    assert [
        describe(ALL_CASES[i]) + ": " + what for i, what in failures if ALL_CASES[i][0] == name
    ] == []
    assert [
        describe(case) for i, case in enumerate(ALL_CASES) if case[0] == name and i not in outcomes
    ] == []


def test_the_driver_names_the_case_of_every_kind_of_failure(tmp_path):
    probes = [
        "probe_raises",
        "probe_exits",
        "probe_raises",
        "probe_segfaults",
        "probe_escapes",
        "probe_hangs",
        "probe_raises",
        "probe_aborts_at_exit",
    ]
    cases = [(name, "empty_domain", "-", "-") for name in probes]
    outcomes, failures = run_cases(
        cases, tmp_path, workers=1, case_seconds=5.0, batches_per_worker=1
    )
    assert outcomes == {
        0: "ZeroDivisionError",
        2: "ZeroDivisionError",
        4: "ESCAPED SystemExit",
        6: "ZeroDivisionError",
        7: "returned",
    }
    whats = {i: what.split(":")[0] for i, what in failures}
    # Under AddressSanitizer a segfault is reported and the process exits with status 1.
    assert whats.pop(3) in ("killed by signal SIGSEGV", "process exit status 1")
    assert whats == {
        1: "process exit status 3",
        4: "SystemExit escaped the call",
        5: "hang (no answer, killed)",
        7: "after the call, killed by signal SIGABRT",
    }


def test_the_driver_names_wrong_answers(tmp_path):
    cases = [
        ("probe_changes_sys_path", "empty_domain", "-", "-"),
        ("probe_raises", "empty_domain", "-", "-"),
        ("probe_loses_an_error", "empty_domain", "-", "-"),
        ("probe_takes_anything", "portal_2d_elastic", 0, "None"),
        ("probe_takes_anything", "portal_2d_elastic", 0, "numpy float32"),
        ("probe_misreads_float32", "portal_2d_elastic", 0, "numpy float32"),
        ("probe_misreads_float32", "truss_1d", 0, "numpy float32"),
        ("probe_computes_as_given", "portal_2d_elastic", 0, "numpy float32"),
        ("probe_computes_as_given", "portal_2d_elastic", 0, "numpy complex"),
        ("probe_reads_deaf", "portal_2d_elastic", 0, "endless iterable"),
        ("probe_reads_listening", "portal_2d_elastic", 0, "endless iterable"),
    ]
    outcomes, failures = run_cases(
        cases, tmp_path, workers=1, case_seconds=5.0, batches_per_worker=1
    )
    assert {i: what.split(":")[0] for i, what in failures} == {
        0: "sys.path changed",
        2: "RuntimeError",
        3: "success reported for a value that must be refused",
        5: "success with another answer than the same call given Python values",
        7: "success with another answer than the same call given Python values",
        8: "success reported for a value that must be refused",
        9: "an endless iterable was read to its end, deaf to Ctrl-C",
    }
    # the path is put back for the next case; a model outside COMPARED is not held to the Python
    # value; the Ctrl-C of an endless iterable is the case's own
    assert outcomes[1] == "ZeroDivisionError" and outcomes[4] == outcomes[6] == "returned"
    assert outcomes[10] == "KeyboardInterrupt"
