"""How every view benchmark times its contenders.

Each contender is a function that builds one figure and returns it. A sample of a contender is
timed in CPU seconds (`time.process_time`; drawing is single-threaded) twice over: the build
alone, and the build plus `fig.canvas.draw()` plus the `gc.collect()` that clears what the build
left for the collector (a drawing that pauses the collector only moves that cost to the caller's
next step, so it belongs to the drawing). Every figure is closed and the collector run before
each sample, outside the clock.

The contenders take turns within each round (A B A B ...), so a change in the machine's load
reaches them alike; one warm-up round is not counted. Each contender after the first is compared
with the first by the ratio of their times in the same round; the table prints the median and the
minimum of those per-round ratios, for the build and for build + render + collect.

Before any timing, `check(figures)` may compare the contenders' first figures (for example artist
for artist); a contender that fails it is reported and the comparison stops.
"""
import gc
import os
import statistics
import time

import matplotlib.pyplot as plt

SAMPLES = int(os.environ.get("BENCH_SAMPLES", "7"))


def _sample(build):
    plt.close("all")
    gc.collect()
    t0 = time.process_time()
    fig = build()
    t1 = time.process_time()
    fig.canvas.draw()
    gc.collect()
    t2 = time.process_time()
    plt.close("all")
    return t1 - t0, t2 - t0


def load():
    """The machine's load averages, for the table's heading."""
    try:
        return "load %.2f %.2f %.2f" % os.getloadavg()
    except OSError:
        return "load unknown"


def compare(title, contenders, check=None, samples=SAMPLES):
    """Times the contenders (name -> build function) and prints one row per contender: its median
    build and build + render + collect seconds and, after the first row, the median [min] of its
    per-round ratios to the first contender. Returns {name: (build ratios, total ratios)}."""
    names = list(contenders)
    if check is not None:
        plt.close("all")
        figures = {}
        for name in names:
            figures[name] = contenders[name]()
        check(figures)
        plt.close("all")
    times = {name: [] for name in names}
    for round_ in range(samples + 1):
        for name in names:
            t = _sample(contenders[name])
            if round_:  # the first round warms up
                times[name].append(t)
    first = names[0]
    print(f"\n{title}  ({load()}, {samples} samples)")
    print(f"  {'contender':<44}{'build s':>9}{'+render s':>10}   {'build ratio':>17}{'total ratio':>17}")
    out = {}
    for name in names:
        build = statistics.median(t[0] for t in times[name])
        total = statistics.median(t[1] for t in times[name])
        row = f"  {name:<44}{build:9.3f}{total:10.3f}"
        if name != first:
            rb = [a[0] / b[0] for a, b in zip(times[first], times[name])]
            rt = [a[1] / b[1] for a, b in zip(times[first], times[name])]
            out[name] = (rb, rt)
            row += (f"   {statistics.median(rb):7.2f} [{min(rb):5.2f}]"
                    f"   {statistics.median(rt):7.2f} [{min(rt):5.2f}]")
        print(row)
    print(f"  (ratios: {first} / contender, median [min] over rounds)")
    return out


def leftovers(build):
    """How many objects one build leaves for the cyclic collector (what `gc.collect()` finds
    unreachable right after it, before any rendering)."""
    plt.close("all")
    gc.collect()
    fig = build()
    found = gc.collect()
    del fig
    plt.close("all")
    return found
