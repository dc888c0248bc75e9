"""What several test files share beside the fixtures of conftest.py: the hostile values of the
hostile-call tables, the texts that leave a rendered figure, the one linear static step of the
small live models, and a signal during a call.

Plain Python without pytest, so that child interpreters import it too: conftest's `hostile_calls`
puts this folder on the child's path, and `live_fuzz.py` runs from it.
"""

import contextlib
import os
import signal
import threading
import time

from matplotlib.text import Text

# ---- hostile values -----------------------------------------------------------------------------
# A caller's object whose operations raise: a function must hand the caller's own exception back,
# never crash and never swallow it.


def refusing(*operations, error=RuntimeError, base=object, hashable=False, name="Bad"):
    """A class of hostile values: each named operation ("__eq__", "__bool__", "keys" ...) raises
    `error` with the operation's bare name ("eq", "bool", "keys"); every other operation is
    `base`'s. As in a class statement, defining __eq__ leaves the class without a hash, unless
    `hashable` keeps object's."""

    def refuse(word):
        def operation(self, *args):
            raise error(word)

        return operation

    space = {op: refuse(op.strip("_")) for op in operations}
    if hashable:
        space["__hash__"] = object.__hash__
    return type(name, (base,), space)


BadEq = refusing("__eq__", error=ZeroDivisionError, name="BadEq")
BadBool = refusing("__bool__", error=ZeroDivisionError, name="BadBool")


# ---- texts inside their figure -------------------------------------------------------------------


def drawn_texts_outside(fig):
    """The texts of a rendered figure whose extent leaves the figure; tick labels beyond their
    axis's limits, which matplotlib does not draw (3-D axes report them visible, far outside),
    aside."""
    renderer = fig.canvas.get_renderer()
    undrawn = set()
    for ax in fig.axes:
        for axis in (ax.xaxis, ax.yaxis, *([ax.zaxis] if hasattr(ax, "zaxis") else [])):
            low, high = sorted(axis.get_view_interval())
            for tick in axis.get_major_ticks() + axis.get_minor_ticks():
                if not low <= tick.get_loc() <= high:
                    undrawn.update((tick.label1, tick.label2))
    box = fig.bbox
    outside = []
    for t in fig.findobj(Text):
        if t in undrawn or not t.get_visible() or not t.get_text():
            continue
        e = t.get_window_extent(renderer)
        if e.x0 < box.x0 - 0.5 or e.y0 < box.y0 - 0.5 or e.x1 > box.x1 + 0.5 or e.y1 > box.y1 + 0.5:
            outside.append(t.get_text())
    return outside


# ---- the linear static step ---------------------------------------------------------------------


def linear_static_step(ops):
    """Applies the loads already defined in one linear static step (load factor 1); the caller's
    model keeps at least one free degree of freedom."""
    ops.constraints("Plain")
    ops.numberer("Plain")
    ops.system("BandGeneral")
    ops.test("NormDispIncr", 1e-12, 10)
    ops.algorithm("Linear")
    ops.integrator("LoadControl", 1.0)
    ops.analysis("Static")
    assert ops.analyze(1) == 0


# Ctrl-C stops a call within half a second of the signal on an idle machine; the second beyond it
# is room for a busy one (other suites beside this one, a loaded CI machine), still well short of
# the seconds an unheeded signal leaves the tests' runs going.
CTRL_C_WITHIN = 0.5 + 1.0


def ctrl_c_after(seconds):
    """Ctrl-C to this process `seconds` from now, sent from a daemon thread, Python's own handler
    installed first (a process started in the background inherits SIGINT ignored). Returns the list
    that receives the time.monotonic() of the sending."""
    signal.signal(signal.SIGINT, signal.default_int_handler)
    sent = []

    def send():
        time.sleep(seconds)
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    threading.Thread(target=send, daemon=True).start()
    return sent


@contextlib.contextmanager
def alarm(seconds, handler):
    """SIGALRM after `seconds` (none for 0), running `handler`: signal.default_int_handler is
    Ctrl-C's, raising KeyboardInterrupt."""
    old = signal.signal(signal.SIGALRM, handler)
    try:
        signal.setitimer(signal.ITIMER_REAL, seconds)
        yield
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, old)
