"""How every benchmark times its contenders.

Each contender is a function that builds one result (a figure, or anything whose drawing it does
not render) and returns it. Every build runs with the cyclic collector paused (gc.disable(), the
caller's state restored after), whatever the contender does itself, so no automatic collection
lands inside one contender's clock and not the other's: the collection a build leaves is charged
to it by the `gc.collect()` that follows, for every contender alike.

A round times each contender twice, in CPU seconds (`time.process_time`; the work is
single-threaded): once the build and then `gc.collect()` (build, build + collect), once the build,
`fig.canvas.draw()` and `gc.collect()` (build + render + collect); the second kind is skipped for
results that are not rendered. Every figure is closed and the collector run before each sample,
outside the clock.

The contenders take turns within each round (A B A B ...), so a change in the machine's load
reaches them alike; one warm-up round is not counted. Each contender after the first is compared
with the first by the ratio of their times in the same round; the table prints the median and the
minimum of those per-round ratios, first / contender, for each measure, and the load averages.

Before any timing, `check(results)` may compare the contenders' first results (for example artist
for artist); a contender that fails it is reported and the comparison stops.
"""

import gc
import os
import statistics
import time
import tracemalloc

import matplotlib.pyplot as plt

SAMPLES = int(os.environ.get("BENCH_SAMPLES", "7"))
# Whether the benchmarks add the contenders that are information only (batched baselines, opsvis).
PEERS = os.environ.get("BENCH_PEERS", "1") != "0"
MEASURES = ("build", "build + collect", "build + render + collect")


def _paused(build):
    enabled = gc.isenabled()
    gc.disable()
    try:
        return build()
    finally:
        if enabled:
            gc.enable()


def _sample(build, render):
    """(build, build + collect) seconds, or with `render` (build, build + render + collect)."""
    plt.close("all")
    gc.collect()
    t0 = time.process_time()
    result = _paused(build)
    t1 = time.process_time()
    if render:
        result.canvas.draw()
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


def compare(title, contenders, check=None, samples=SAMPLES, render=True):
    """Times the contenders (name -> build function) and prints one row per contender: its median
    seconds for each measure and, after the first row, the median [min] of its per-round ratios to
    the first contender. Returns {name: {measure: per-round ratios}}."""
    names = list(contenders)
    if check is not None:
        plt.close("all")
        check({name: _paused(contenders[name]) for name in names})
        plt.close("all")
    loads = [load()]
    times = {name: {m: [] for m in MEASURES} for name in names}
    for round_ in range(samples + 1):
        for kind in (False, True) if render else (False,):
            for name in names:
                t = _sample(contenders[name], kind)
                if round_:  # the first round warms up
                    if not kind:
                        times[name]["build"].append(t[0])
                        times[name]["build + collect"].append(t[1])
                    else:
                        times[name]["build + render + collect"].append(t[1])
    loads.append(load())
    measures = MEASURES if render else MEASURES[:2]
    first = names[0]
    print(f"\n{title}  ({samples} samples; {loads[0]} before, {loads[1]} after)")
    print(f"  {'':<44}" + "".join(f"{m.replace(' ', ''):>26}" for m in measures))
    print(f"  {'contender':<44}" + f"{'s':>10}{'ratio [min]':>16}" * len(measures))
    out = {}
    for name in names:
        row = f"  {name:<44}"
        ratios = {}
        for m in measures:
            row += f"{statistics.median(times[name][m]):10.3f}"
            if name == first:
                row += " " * 16
                continue
            ratios[m] = [a / b for a, b in zip(times[first][m], times[name][m])]
            row += f"   {statistics.median(ratios[m]):5.2f} [{min(ratios[m]):4.2f}]"
        if name != first:
            out[name] = ratios
        print(row)
    print(f"  (seconds: medians; ratios: {first} / contender, median [min] over rounds)")
    return out


def leftovers(build):
    """How many objects one build leaves for the cyclic collector (what `gc.collect()` finds
    unreachable right after it, before any rendering)."""
    plt.close("all")
    gc.collect()
    result = _paused(build)
    found = gc.collect()
    del result
    plt.close("all")
    return found


def peak_memory(build, render=True):
    """The peak of the memory Python and numpy trace while one build (and its rendering) runs,
    MB."""
    plt.close("all")
    gc.collect()
    tracemalloc.start()
    try:
        result = _paused(build)
        if render:
            result.canvas.draw()
        peak = tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()
    del result
    plt.close("all")
    return peak / 1e6


def print_costs(builds, names):
    """The objects one build leaves for the collector and its peak traced memory, for the
    contenders `names` of `builds` (each a build as compare takes it)."""
    print(
        "  objects left for the collector by one build: "
        + ", ".join(f"{n}: {leftovers(builds[n]):,}" for n in names)
    )
    print(
        "  peak traced memory of one build + render: "
        + ", ".join(f"{n}: {peak_memory(builds[n]):.1f} MB" for n in names)
    )
