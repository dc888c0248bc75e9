"""A script that ends while another thread is inside a module call exits cleanly, and soon. The
shutting-down interpreter ends a daemon thread where it asks for the interpreter's lock back (in
numpy, matplotlib, the caller's own code); before, the unwinding ran the call's destructors without
that lock and the process ended with SIGSEGV or SIGABRT in most runs whose thread was inside a body
that runs Python code, and the sanitizer build always aborted. Now the module's atexit hook waits,
at most about 2 s, for such calls to return or park, and a thread parked or ended inside the
caller's code stays asleep until the process is gone.

Every script runs in a child process of its own, with the test run's environment (the sanitizer
build under `make sanitize`). What the end promises is timed inside the child, between two marks of
its own clock (the script's last line, the atexit hooks done); the child's whole run, interpreter
start-up and teardown included, is bounded only as a guard against a hang."""

import os
import re
import subprocess
import sys
import textwrap
from concurrent.futures import ThreadPoolExecutor

import pytest

from conftest import TESTS

# What the children share: a 2-D portal in OpenSees, material 1, a fiber map, a frame description,
# a ground motion, and `in_a_call`, the sign that a daemon thread is inside a call.
PRELUDE = f"""
import atexit, os, random, sys, threading, time
sys.path.insert(0, {TESTS!r})
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import openseespy.opensees as ops

MAP = {{"sectionCall": ["section", "Fiber", 1, "-GJ", 1.0e6],
        "Core": ["patch", "rect", 1, 4, 4, -1.0, -1.0, 1.0, 1.0],
        "Bars": ["layer", "straight", 1, 3, 0.1, -0.5, 0.0, 0.5, 0.0],
        "Strain": ["fiber", 0.0, 0.0, 0.5, 1]}}
FRAME = {{"StoryHeights": [12.0, 10.0], "BayWidths": [20.0, 15.0],
          "ColumnSectionStoryArray": {{1: ["C"] * 3, 2: ["C"] * 3}},
          "BeamSectionFloorArray": {{1: ["B"] * 2, 2: ["B"] * 2}},
          "SectionLibrary": {{"C": {{"A": 20.0, "E": 29000.0, "Iz": 800.0}},
                              "B": {{"A": 15.0, "E": 29000.0, "Iz": 1200.0}}}},
          "DistributedGravityLoad": {{1: [1.0, 1.0]}}, "NodalLoad": {{(1, 0, "FX"): 5.0}}}}
ACC = [0.1 * ((k % 7) - 3) for k in range(200)]

def portal():
    from live_models import build_portal_2d
    build_portal_2d()
    ops.uniaxialMaterial("Elastic", 1, 29000.0)

def frame_tool():
    import RirevaziroVa as rv
    described = rv.buildModelData(FRAME)
    results = rv.RunStaticElasticFrameAnalysisInOpenSeesPy(described)
    rv.DrawThis(["Model", "BMD"], described, {{}}, results, 1)
    plt.close("all")

in_a_call = threading.Event()

# A generator that never yields its first item: it waits in the caller's own code for good.
def blocked():
    in_a_call.set()
    threading.Event().wait()
    yield 0.01

# Code of the caller's that runs on for good, taking the interpreter's lock back every millisecond.
def running(*args, **kwargs):
    in_a_call.set()
    while True:
        time.sleep(0.001)

# A line of its own on stdout, written at once: a print's pieces can fall between those of another
# thread's print.
def say(*words):
    sys.stdout.write(" ".join(map(str, words)) + "\\n")
    sys.stdout.flush()

# Registered first, so run last of the atexit hooks (newest first), after the module's: the end of
# the script's own work, on the child's clock.
atexit.register(lambda: say("hooks done", time.monotonic()))

# Calls body() over and over in a daemon thread; sets in_a_call once the first call (which imports
# what the body needs) has returned, so the script ends inside one of the later calls.
def in_a_daemon_thread(body):
    def loop():
        body()
        while True:
            in_a_call.set()
            body()
    threading.Thread(target=loop, daemon=True).start()
"""


def script(code, prelude=PRELUDE):
    """The prelude, `code` (dedented) and a last line that says "ending <time.monotonic()>"."""
    return prelude + textwrap.dedent(code) + '\nsay("ending", time.monotonic())\n'


def marks(out, word):
    """The times of the child's lines "<word> <time>", in order."""
    return [
        float(line.split()[-1])
        for line in out.splitlines()
        if re.fullmatch(rf"{word} [0-9.]+", line)
    ]


def run_child(code, timeout=60, prelude=PRELUDE):
    """Runs script(code, prelude) in a fresh interpreter (`timeout` guards against a hang); returns
    (exit status, stdout, stderr, seconds from the script's last line, the latest "ending" mark, to
    the end of its atexit hooks, on the child's clock; None without both marks)."""
    done = subprocess.run(
        [sys.executable, "-c", script(code, prelude)],
        capture_output=True,
        encoding="utf-8",
        errors="replace",
        timeout=timeout,
        env=dict(os.environ, MPLBACKEND="Agg"),
    )
    ending, hooks_done = marks(done.stdout, "ending"), marks(done.stdout, "hooks done")
    seconds = hooks_done[-1] - ending[-1] if ending and hooks_done else None
    return done.returncode, done.stdout, done.stderr, seconds


# The end waits at most about 2 s for the module calls of other threads; the rest is room for a
# machine busy with other work, and the sanitizers' slower steps.
END_WAIT = 2.0 + 1.0


def unclean(children):
    """(exit status, what went wrong: a sanitizer's report, or the last lines of stderr) of each
    of `children` (run_child's answers) that did not exit cleanly."""
    return [
        (code, faults(err) or err.strip().splitlines()[-3:])
        for code, out, err, _ in children
        if code != 0 or faults(err)
    ]


def faults(stderr):
    """What a sanitizer or pybind11 reported."""
    return [
        line
        for line in stderr.splitlines()
        if "runtime error:" in line
        or "AddressSanitizer" in line
        or "GIL not held" in line
        or "GIL is either not held" in line  # pybind11's check on a reference count
    ]


# A body of each kind, called over and over by a daemon thread: one that calls numpy's Python code,
# drawings, the frame tool, and a runner (its steps let the interpreter's lock go between chunks).
BODIES = {
    "numpy": "rv.defineStrainHistory([0.01, 0.02], 2, 10)",
    "drawing": (
        "rv.drawFiberSection(MAP, 's'), rv.DrawModel(AnnotateSwitch='All'), plt.close('all')"
    ),
    "frame tool": "frame_tool()",
    "runner": "rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01, -0.01], 20)",
}


def inside_a_call(body, k):
    """A script that ends 0.1 s to 1 s (k = 0 ... 9) into its daemon thread's calls of `body`."""
    return f"""
        import RirevaziroVa as rv
        portal()
        in_a_daemon_thread(lambda: ({body}))
        in_a_call.wait()
        time.sleep({0.1 + 0.1 * k})
    """


# Bodies blocked in the caller's own code until the process ends: a generator that never yields its
# first target, a drawer the caller put in place of the module's, a text evalFx evaluates, and code
# the module reaches by name that the caller replaced with code that runs on (a peak drawing of the
# cyclic run, pyplot.show). Before, the code that runs on was called past the way into the caller's
# code: once the end's wait was over, the interpreter ended the thread there and the unwinding
# released the call's objects without its lock (SIGABRT under the sanitizer build, 3 runs of 3).
BLOCKED = {
    "generator as Kseries": """
        portal()
        push = lambda: rv.runQuickStaticAnalysis(blocked(), 1.0, 2, 2, 1)
        threading.Thread(target=push, daemon=True).start()
    """,
    "generator as accValues": """
        portal()
        run = lambda: rv.runOpenSeesSDOF_elastic(blocked(), 0.01)
        threading.Thread(target=run, daemon=True).start()
    """,
    "replaced drawer": """
        rv.drawOneFiber = lambda *args: next(blocked())
        threading.Thread(target=lambda: rv.drawFiberSection(MAP, "s"), daemon=True).start()
    """,
    "evalFx text": """
        rv.in_a_call = in_a_call
        text = "in_a_call.set() or __import__('time').sleep(600) or x"
        threading.Thread(target=lambda: rv.evalFx(text, 0.0, 1.0, 3), daemon=True).start()
    """,
    "replaced peak drawing, running": """
        portal()
        rv.DrawDeformedShape = running
        cyclic = lambda: rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01], 5, DrawShapeAtPeaks=-1)
        threading.Thread(target=cyclic, daemon=True).start()
    """,
    "replaced pyplot.show, running": """
        portal()
        plt.show = running
        threading.Thread(target=rv.DrawModel, daemon=True).start()
    """,
}

# atexit runs the latest hook first: the module's hook, then this one, on the same thread, while the
# daemon thread's runner is parked (its model lock let go).
HOOK_BEFORE_THE_IMPORT = """
    import atexit

    def late():
        say("late start", time.monotonic())
        import RirevaziroVa as rv
        ok, history = rv.runOpenSeesSDOF_elastic(ACC, 0.01, 0.5, 0.05, recordSwitch="valueList")
        strains = [float(v) for v in rv.defineStrainHistory([0.01], 0, 3)]
        say("late", ok, len(history) > 400, strains)

    atexit.register(late)
    import RirevaziroVa as rv
    in_a_daemon_thread(lambda: rv.runOpenSeesSDOF_elastic(ACC, 0.01, 0.5, 0.05, TmaxAnalysis=5.0,
                                                           recordSwitch="valueList"))
    in_a_call.wait()
    time.sleep(0.3)
"""

# The child of a fork has no thread of the parent's: its end waits for none of their calls, and the
# model lock the parent's thread held is free for the child's own call.
FORKED = """
    import RirevaziroVa as rv
    portal()
    in_a_daemon_thread(lambda: rv.runOpenSeesSDOF_elastic(ACC, 0.01, 0.5, 0.05, TmaxAnalysis=5.0,
                                                           recordSwitch="valueList"))
    in_a_call.wait()
    time.sleep(0.2)
    pid = os.fork()
    if pid == 0:
        say("child", rv.runOpenSeesSDOF_elastic(ACC, 0.01, 0.5, 0.05, recordSwitch="valueList")[0])
        say("child ending", time.monotonic())
        sys.exit(0)
    _, status = os.waitpid(pid, 0)
    say("forked child", os.waitstatus_to_exitcode(status))
"""

# Hooks a script registers after the import run before the module's own (newest first). The end is
# known before any of them runs, once the interpreter has joined the non-daemon threads: a hook's
# call runs when no other thread's call holds the model lock, or once that call has parked, and
# waits at most the end's wait for one that does neither. Before, such a hook waited for the whole
# of the other call: 13 s and 28 s behind an earthquake run, for ever behind a call blocked in the
# caller's code.
HOOK_AFTER_THE_IMPORT = """
    import RirevaziroVa as rv
    portal()
    atexit.register(lambda: say("hook", sorted(rv.getAllNodeDisp())))
"""

# The peak drawings of a cyclic run, in place of the module's: each waits `PEAK` (None: for ever).
CYCLIC_WITH_PEAKS = """
    def peak(*args, **kwargs):
        in_a_call.set()
        threading.Event().wait(PEAK)

    rv.DrawDeformedShape = peak
    cyclic = lambda: rv.RunCyclicStaticAnalysis(2, 1, 1.0, [0.01, -0.01], 5, DrawShapeAtPeaks=-1)
"""


def pieces(code):
    """A script of HOOKED as its pieces: one text, or a tuple of them."""
    return code if isinstance(code, tuple) else (code,)


HOOKED = {
    "behind an earthquake run": """
        ops.timeSeries("Path", 7, "-dt", 0.01, "-values", *ACC)
        ops.pattern("UniformExcitation", 7, 1, "-accel", 7)
        threading.Thread(target=lambda: rv.RunEQDynamicAnalysis(1e4, 0.001), daemon=True).start()
        while ops.getTime() == 0.0:  # the run is in its steps
            time.sleep(0.01)
    """,
    "behind a call blocked in the caller's code": (
        "PEAK = None",
        CYCLIC_WITH_PEAKS,
        """
        threading.Thread(target=cyclic, daemon=True).start()
        in_a_call.wait()
        """,
    ),
    "with no other call in flight": """
        def returned():
            rv.getAllNodeDisp()
            in_a_call.set()
            time.sleep(600)

        threading.Thread(target=returned, daemon=True).start()
        in_a_call.wait()
    """,
    # The non-daemon thread's run lasts longer than the end's wait: the interpreter joins it first.
    "after a non-daemon thread's long call": (
        "PEAK = 1.5",
        CYCLIC_WITH_PEAKS,
        """
        def joined():
            ok, displacement, _ = cyclic()
            say("non-daemon", ok, displacement)
            say("ending", time.monotonic())

        threading.Thread(target=joined).start()
        in_a_call.wait()
        """,
    ),
}

# threading reloaded or imported afresh after the module's first call: the new module's _shutdown
# is the one the end calls. The hook registered after the import waits for the daemon thread's run
# until it parks. Before, the wrapper was not put back, and the hook waited for the whole run of
# 8,000,000 steps (5 to 16 s for 3,000,000 on different machines).
THREADING_REPLACED = """
    import importlib
    import RirevaziroVa as rv
    portal()
    atexit.register(lambda: say("hook", sorted(rv.getAllNodeDisp())))
    {replace}
    run = lambda: rv.runOpenSeesSDOF_elastic(ACC, 0.01, TmaxAnalysis=40000.0)
    threading.Thread(target=run, daemon=True).start()
    while ops.getTime() == 0.0:  # the run is in its steps
        time.sleep(0.01)
"""
REPLACING = {
    "threading reloaded": "importlib.reload(threading)",
    "threading imported afresh": "del sys.modules['threading']\nimport threading as fresh",
}

# A callback of threading._register_atexit (concurrent.futures registers one) runs inside the
# shutdown step, before the join: its call waits for a daemon thread's call no longer than the end's
# wait (then it is refused, and the step with it, as Python reports a callback's error there), and
# for a non-daemon thread's call until it returns, as that thread's run goes on to its end anyway.
# Before, the first waited for ever (killed at 30 s).
SHUTDOWN_CALLBACK = (
    CYCLIC_WITH_PEAKS,
    """
    def joined():
        ok, displacement, _ = cyclic()
        say("cyclic", ok, displacement)

    threading.Thread(target=joined, daemon=DAEMON).start()
    in_a_call.wait()
    threading._register_atexit(lambda: say("callback", sorted(rv.getAllNodeDisp())))
    """,
)
CALLBACKS = {
    "a shutdown callback behind a daemon thread's blocked call": "PEAK, DAEMON = None, True",
    "a shutdown callback behind a non-daemon thread's call": "PEAK, DAEMON = 0.5, False",
}

SCRIPTS = {
    **{(kind, k): inside_a_call(body, k) for kind, body in BODIES.items() for k in range(10)},
    **{
        name: "import RirevaziroVa as rv\n"
        + textwrap.dedent(code)
        + "in_a_call.wait()\ntime.sleep(0.1)\n"
        for name, code in BLOCKED.items()
    },
    "hook before the import": HOOK_BEFORE_THE_IMPORT,
    "forked": FORKED,
    **{
        name: "\n".join(textwrap.dedent(part) for part in (HOOK_AFTER_THE_IMPORT, *pieces(code)))
        for name, code in HOOKED.items()
    },
    **{
        name: textwrap.dedent(THREADING_REPLACED).format(replace=code)
        for name, code in REPLACING.items()
    },
    **{
        name: "\n".join(
            textwrap.dedent(part)
            for part in ("import RirevaziroVa as rv\nportal()", setting, *SHUTDOWN_CALLBACK)
        )
        for name, setting in CALLBACKS.items()
    },
}


@pytest.fixture(scope="module")
def ended():
    """{script: run_child's answer} of every script, a few side by side: on a machine busy with
    other work, more at once would stretch each child's run towards the hang guard."""
    with ThreadPoolExecutor(max_workers=max(1, (os.cpu_count() or 2) // 2)) as pool:
        return dict(zip(SCRIPTS, pool.map(run_child, SCRIPTS.values())))


@pytest.mark.parametrize("kind", BODIES)
def test_a_script_ending_while_a_daemon_thread_is_inside_a_call_exits_cleanly(ended, kind):
    # Before, 10 of 10 ended by SIGSEGV or SIGABRT for a body that runs Python code.
    assert unclean(ended[kind, k] for k in range(10)) == []


@pytest.mark.parametrize("blocked", BLOCKED)
def test_a_body_blocked_in_the_callers_code_does_not_hold_up_the_end(ended, blocked):
    # Before, such a script exited 0 at once; the end now waits for the blocked call, at most the
    # end's wait.
    code, out, err, seconds = ended[blocked]
    assert (code, faults(err)) == (0, []), err[-3000:]
    assert seconds < END_WAIT


def test_an_atexit_hook_registered_before_the_import_calls_the_module_at_the_end(ended):
    code, out, err, seconds = ended["hook before the import"]
    assert (code, faults(err)) == (0, []), err[-3000:]
    assert "late 0 True [0.0, 0.005, 0.01]" in out.splitlines(), out
    # The hook starts once the daemon thread's runner has parked; its own runs take what they take.
    assert marks(out, "late start")[0] - marks(out, "ending")[-1] < END_WAIT


# What each script of HOOKED prints, in order: the hook's answer, or nothing where it is refused.
HOOK_ANSWERS = {
    "behind an earthquake run": ["hook [1, 2, 3, 4]"],
    "behind a call blocked in the caller's code": [],
    "with no other call in flight": ["hook [1, 2, 3, 4]"],
    "after a non-daemon thread's long call": ["non-daemon 0 -0.01", "hook [1, 2, 3, 4]"],
}
REFUSAL = (
    "RuntimeError: getAllNodeDisp() cannot run: the process is ending while another thread's "
    "module call, RunCyclicStaticAnalysis(), is in flight"
)


@pytest.mark.parametrize("case", HOOKED)
def test_an_atexit_hook_registered_after_the_import_waits_at_most_the_ends_wait(ended, case):
    code, out, err, seconds = ended[case]
    assert (code, faults(err)) == (0, []), err[-3000:]
    answers = [line for line in out.splitlines() if line.startswith(("hook ", "non-daemon"))]
    assert answers == HOOK_ANSWERS[case], (out, err[-3000:])
    refused = "Exception ignored in atexit callback" in err and REFUSAL in err
    assert refused == (not HOOK_ANSWERS[case]), err[-3000:]
    assert seconds < END_WAIT


@pytest.mark.parametrize("case", REPLACING)
def test_threading_replaced_after_the_import_still_marks_the_end_first(ended, case):
    code, out, err, seconds = ended[case]
    assert (code, faults(err)) == (0, []), err[-3000:]
    assert "hook [1, 2]" in out.splitlines() and "Exception ignored" not in err, (out, err[-3000:])
    assert seconds < END_WAIT


def test_a_shutdown_callback_waits_at_most_the_ends_wait_for_a_daemon_threads_call(ended):
    code, out, err, seconds = ended["a shutdown callback behind a daemon thread's blocked call"]
    assert (code, faults(err)) == (0, []), err[-3000:]
    assert not [line for line in out.splitlines() if line.startswith(("callback", "cyclic"))], out
    # Reported as Python reports a shutdown step that failed ("Exception ignored in: <module
    # 'threading' ...>", or "... on threading shutdown" from 3.13 on).
    assert "Exception ignored" in err and REFUSAL in err, err[-3000:]
    assert seconds < END_WAIT


def test_a_shutdown_callback_waits_for_a_non_daemon_threads_call(ended):
    code, out, err, seconds = ended["a shutdown callback behind a non-daemon thread's call"]
    assert (code, faults(err)) == (0, []), err[-3000:]
    lines = out.splitlines()
    assert "cyclic 0 -0.01" in lines and "callback [1, 2, 3, 4]" in lines, (out, err[-3000:])
    assert "Exception ignored" not in err
    assert seconds < END_WAIT


def test_a_forked_child_ends_at_once_while_the_parents_thread_is_in_a_call(ended):
    code, out, err, seconds = ended["forked"]
    assert (code, faults(err)) == (0, []), err[-3000:]
    lines = out.splitlines()
    assert "child 0" in lines and "forked child 0" in lines, out
    # The child's hooks are done first, long before the parent's.
    child_end, hooks_done = marks(out, "child ending")[0], marks(out, "hooks done")[0]
    # Before the set of calls in flight was emptied in the child, its end waited the hook's whole
    # bound.
    assert hooks_done - child_end < 1.0
    assert seconds < END_WAIT


# A script of _thread's threads alone, which never imports threading: the end joins none of them,
# and the atexit hooks it registers after the import run before the module's own. The end is known
# before them all the same (the module imports threading, on the main thread, when it is loaded),
# so the hook's call waits for the daemon's call until it parks, and no longer than the end's wait
# for one blocked in the caller's code. Before, the hook waited for the daemon's whole run (4.9 s
# and 6.8 s here behind 3,000,000 steps) or for ever (killed at 30 s).
THREAD_ONLY_PRELUDE = f"""
import atexit, sys, time, _thread
sys.path.insert(0, {TESTS!r})
import openseespy.opensees as ops

def say(*words):
    sys.stdout.write(" ".join(map(str, words)) + "\\n")
    sys.stdout.flush()

atexit.register(lambda: say("hooks done", time.monotonic()))
say("threading before the import", "threading" in sys.modules)
import RirevaziroVa as rv

ops.model("basic", "-ndm", 2, "-ndf", 3)
ops.node(1, 0.0, 0.0)
ops.node(2, 0.0, 3.0)
ops.fix(1, 1, 1, 1)
ops.geomTransf("Linear", 1)
ops.element("elasticBeamColumn", 1, 1, 2, 0.01, 2e8, 1e-4, 1)
ops.timeSeries("Linear", 1)
ops.pattern("Plain", 1, 1)
ops.load(2, 1.0, 0.0, 0.0)
in_a_call = _thread.allocate_lock()
in_a_call.acquire()
"""
THREAD_ONLY = {
    "blocked in the caller's code": """
        def peak(*args, **kwargs):
            in_a_call.release()
            never = _thread.allocate_lock()
            never.acquire()
            never.acquire()

        rv.DrawDeformedShape = peak
        _thread.start_new_thread(rv.RunCyclicStaticAnalysis, (2, 1, 1.0, [0.01], 2, "", 0, -1))
        in_a_call.acquire()
        atexit.register(lambda: say("hook", sorted(rv.getAllNodeDisp())))
    """,
    "a long run": """
        def run():
            in_a_call.release()
            rv.runOpenSeesSDOF_elastic([0.1, -0.1] * 100, 0.01, TmaxAnalysis=40000.0)

        _thread.start_new_thread(run, ())
        in_a_call.acquire()
        while ops.getTime() == 0.0:  # the run is in its steps
            time.sleep(0.01)
        atexit.register(lambda: say("hook", sorted(rv.getAllNodeDisp())))
    """,
}


def test_a_script_of_thread_module_threads_alone_ends_within_the_ends_wait():
    with ThreadPoolExecutor(max_workers=2) as pool:
        blocked, long_run = pool.map(
            lambda code: run_child(code, prelude=THREAD_ONLY_PRELUDE), THREAD_ONLY.values()
        )
    for code, out, err, seconds in (blocked, long_run):
        assert (code, faults(err)) == (0, []), err[-3000:]
        assert "threading before the import False" in out.splitlines(), out
        assert seconds < END_WAIT
    assert "Exception ignored in atexit callback" in blocked[2], blocked[2][-3000:]
    assert REFUSAL in blocked[2], blocked[2][-3000:]
    assert "hook [1, 2]" in long_run[1].splitlines(), (long_run[1], long_run[2][-3000:])


def test_ctrl_c_stops_the_wait_at_the_end():
    # The thread is blocked in the caller's code, so the end would wait its whole bound (2 s);
    # Ctrl-C 0.3 s into the module's wait ends it, and the interpreter goes on ending (its report
    # of the KeyboardInterrupt on stderr). The signal is sent once the hooks have begun (the hook
    # registered after the import runs first): the wait is known to be on then.
    code, out, err, _ = run_child("""
        import signal
        # a child may start with SIGINT ignored
        signal.signal(signal.SIGINT, signal.default_int_handler)
        import RirevaziroVa as rv
        portal()
        push = lambda: rv.runQuickStaticAnalysis(blocked(), 1.0, 2, 2, 1)
        threading.Thread(target=push, daemon=True).start()
        in_a_call.wait()
        hooks_begun = threading.Event()
        atexit.register(hooks_begun.set)

        def ctrl_c():
            hooks_begun.wait()
            time.sleep(0.3)
            say("sent", time.monotonic())
            os.kill(os.getpid(), signal.SIGINT)

        threading.Thread(target=ctrl_c, daemon=True).start()
    """)
    assert (code, faults(err)) == (0, []), err[-3000:]
    assert "KeyboardInterrupt" in err, err[-3000:]
    assert marks(out, "hooks done")[-1] - marks(out, "sent")[0] < 0.5, out


# A daemon thread reads a record of 31 MB (seven million short values: seconds of reading, more
# under the sanitizers) over and over; a non-daemon thread makes a module call a second after the
# script's last line, so the end begins while a read is under way. Before, the read reached no
# park point: once the end's wait ran out, the interpreter ended the thread where it took the
# interpreter's lock back (inside the file's read, or at a thread switch), and the unwinding
# released the reader's Python objects without that lock: SIGABRT under the sanitizer build
# (pybind11's check on reference counts), 8 children of 8.
LONG_RECORD_READ = """
    import RirevaziroVa as rv

    def read_over_and_over():
        while True:
            rv.ReadSMDFileToList(RECORD)

    def a_second_later():
        time.sleep(1.0)
        rv.getAllNodeDisp()
        say("ending", time.monotonic())

    threading.Thread(target=read_over_and_over, daemon=True).start()
    threading.Thread(target=a_second_later).start()
"""


@pytest.fixture(scope="module")
def long_record(tmp_path_factory):
    path = tmp_path_factory.mktemp("record") / "long.at2"
    line = " ".join(f"{(k % 19 - 9) / 10:g}" for k in range(20)) + "\n"
    with open(path, "w") as f:
        f.write("PEER record\nshort values\nACCELERATION IN G\nNPTS= 0, DT= .0050 SEC\n")
        f.write(line * (31_000_000 // len(line)))
    return path


def test_a_daemon_thread_inside_a_long_record_read_at_the_end_exits_cleanly(long_record):
    code = f"RECORD = {str(long_record)!r}\n" + textwrap.dedent(LONG_RECORD_READ)
    # Four at a time: each child holds a few hundred MB of values.
    with ThreadPoolExecutor(max_workers=4) as pool:
        ended = list(pool.map(run_child, [code] * 20))
    assert unclean(ended) == []
    assert max(seconds for *_, seconds in ended) < END_WAIT


# A daemon thread saves a board of nine big figures over and over (each save takes most of a second,
# more under the sanitizers) while the script ends. Before, no park point came between two saves:
# once the end's wait ran out, the interpreter ended the thread inside matplotlib and the unwinding
# released the call's objects without the interpreter's lock (SIGSEGV in the plain build, SIGABRT
# under the sanitizers).
SAVING_A_BIG_BOARD = """
    import tempfile
    import RirevaziroVa as rv

    os.chdir(tempfile.mkdtemp())
    board = {}
    for view in ["Model", "NodeTags", "ElementTags", "ElementSections", "Loads", "Defo", "BMD",
                 "SFD", "AFD"]:
        board["fig" + view], ax = plt.subplots()
        ax.plot(range(200_000), [k % 97 for k in range(200_000)])

    def save_over_and_over():
        while True:
            in_a_call.set()
            rv.SavePlotFigures(board)

    threading.Thread(target=save_over_and_over, daemon=True).start()
    in_a_call.wait()
    time.sleep(0.5)
"""


def test_a_daemon_thread_saving_a_big_board_at_the_end_exits_cleanly():
    # Not timed: matplotlib renders each line of 200,000 points holding the interpreter's lock,
    # which the end then waits for, however short its own wait.
    with ThreadPoolExecutor(max_workers=4) as pool:
        ended = list(pool.map(run_child, [SAVING_A_BIG_BOARD] * 4))
    assert unclean(ended) == []
