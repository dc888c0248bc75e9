"""How every benchmark times its contenders.

Each contender is a function that builds one result (a figure, or anything whose drawing it does
not render) and returns it. Every build runs with the cyclic collector paused (gc.disable(), the
caller's state restored after), whatever the contender does itself, so no automatic collection
lands inside one contender's clock and not the other's: the collection a build leaves is charged
to it by the `gc.collect()` that follows, for every contender alike.

A round times each contender three times, in CPU seconds (`time.process_time`; the work is
single-threaded): once the build and then `gc.collect()` (build, build + collect), once the build,
`fig.canvas.draw()` and `gc.collect()` (build + render + collect), once the build, what a user's
`fig.savefig(buffer, format="png")` costs and `gc.collect()` (build + savefig + collect); the last
two kinds are skipped for results that are not rendered. Every figure is closed and the collector
run before each sample, outside the clock.

The contenders take turns within each round (A B A B ...), so a change in the machine's load
reaches them alike, and each round starts with the next of them (A B C, B C A, ...), so that the
first place after the previous round's heaviest sample, which costs a few per cent, falls to each
in turn; one warm-up round is not counted. Each contender after the first named is compared
with the first named by the ratio of their times in the same round; the table prints the median,
the minimum and the maximum of those per-round ratios, first / contender, for each measure, and
the load averages.

Before any timing, `check(results)` may compare the contenders' first results (for example artist
for artist); a contender that fails it is reported and the comparison stops.

Memory (`print_costs`) is the peak resident size of a fresh child process that runs the same
bench script up to one table and there builds and renders one contender once: what the process
holds, the module's own allocations included (tracemalloc sees only Python's and numpy's).
"""

import gc
import io
import json
import os
import resource
import statistics
import subprocess
import sys
import time

import matplotlib.pyplot as plt

SAMPLES = int(os.environ.get("BENCH_SAMPLES", "7"))
# Whether the benchmarks add the contenders that are information only (batched baselines, opsvis).
PEERS = os.environ.get("BENCH_PEERS", "1") != "0"
MEASURES = ("build", "build + collect", "build + render + collect", "build + savefig + collect")
# In a child process started by print_costs: the table and the contender whose memory it measures.
CHILD = os.environ.get("BENCH_MEMORY_OF")


def _paused(build):
    enabled = gc.isenabled()
    gc.disable()
    try:
        return build()
    finally:
        if enabled:
            gc.enable()


def _render(result):
    result.canvas.draw()


def _save(result):
    result.savefig(io.BytesIO(), format="png")


def _sample(build, finish):
    """(build, build + [finish +] collect) seconds; `finish(result)` renders or saves, or is
    None."""
    plt.close("all")
    gc.collect()
    t0 = time.process_time()
    result = _paused(build)
    t1 = time.process_time()
    if finish is not None:
        finish(result)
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
    """Times the contenders (name -> build function) and prints one row of median seconds per
    contender and, after the first, one row of the median [min max] of its per-round ratios to the
    first contender, for each measure. Returns {name: {measure: per-round ratios}}."""
    if CHILD is not None:
        _measure_in_child(title, contenders, render)
        return {}
    names = list(contenders)
    if check is not None:
        plt.close("all")
        check({name: _paused(contenders[name]) for name in names})
        plt.close("all")
    loads = [load()]
    kinds = {"build + collect": None}
    if render:
        kinds.update({"build + render + collect": _render, "build + savefig + collect": _save})
    times = {name: {m: [] for m in MEASURES} for name in names}
    for round_ in range(samples + 1):
        # Each round starts with the next contender: the first place, right after the previous
        # round's heaviest sample, costs a few per cent, and no contender is to take it always.
        order = names[round_ % len(names) :] + names[: round_ % len(names)]
        for measure, finish in kinds.items():
            for name in order:
                t = _sample(contenders[name], finish)
                if round_:  # the first round warms up
                    if finish is None:
                        times[name]["build"].append(t[0])
                    times[name][measure].append(t[1])
    loads.append(load())
    measures = [m for m in MEASURES if times[names[0]][m]]
    first = names[0]
    print(f"\n{title}  ({samples} samples; {loads[0]} before, {loads[1]} after)")
    print(f"  {'':<46}" + "".join(f"{m.replace(' ', ''):>24}" for m in measures))
    out = {}
    for name in names:
        print(
            f"  {name:<46}"
            + "".join(f"{statistics.median(times[name][m]):22.3f} s" for m in measures)
        )
        if name == first:
            continue
        ratios = {m: [a / b for a, b in zip(times[first][m], times[name][m])] for m in measures}
        print(
            f"  {'  ratio median [min max]':<46}"
            + "".join(
                f"{statistics.median(r):12.2f} [{min(r):4.2f} {max(r):4.2f}]"
                for r in ratios.values()
            )
        )
        out[name] = ratios
    print(f"  (seconds: medians; ratios: {first} / contender, over {samples} rounds)")
    return out


def targets(ratios, baseline, bounds):
    """Prints, for each measure of `bounds` (measure -> bound), whether the median ratio to
    `baseline` stays within it."""
    for measure, bound in bounds.items():
        median = statistics.median(ratios[baseline][measure])
        verdict = "met" if median <= bound else "MISSED"
        print(f"  target {measure} <= {bound:.2f} of the {baseline}: {median:.2f}, {verdict}")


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


# ---- memory: the peak resident size of a child process --------------------------------------


def _resident():
    """(the resident size now, its peak since the last reset) in bytes."""
    now = peak = None
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                now = int(line.split()[1]) * 1024
            elif line.startswith("VmHWM:"):
                peak = int(line.split()[1]) * 1024
    if peak is None:  # no /proc: the peak of the whole process, in kB on Linux
        peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
    return now or peak, peak


def _reset_peak():
    """Sets the peak resident size to the present one (Linux 4.0 on); false where it cannot."""
    try:
        with open("/proc/self/clear_refs", "w") as f:
            f.write("5")
        return True
    except OSError:
        return False


def _measure_in_child(title, contenders, render):
    wanted, name = CHILD.split("\n")
    if title != wanted:
        return
    build = contenders[name]
    plt.close("all")
    gc.collect()
    reset = _reset_peak()
    start, _ = _resident()
    result = _paused(build)
    if render:
        _render(result)
    gc.collect()
    _, peak = _resident()
    print("BENCH-MEMORY " + json.dumps({"start": start, "peak": peak, "reset": reset}))
    sys.stdout.flush()
    os._exit(0)  # nothing after this table runs


def child_memory(title, name, argv, env=None):
    """{start, peak, reset} of a fresh process that runs this bench script with `argv` (and the
    environment `env` adds) up to the table `title`, then builds (and renders) `name` once."""
    run = subprocess.run(
        [sys.executable, sys.argv[0], *argv],
        env={**os.environ, **(env or {}), "BENCH_MEMORY_OF": f"{title}\n{name}"},
        capture_output=True,
        text=True,
    )
    found = [line for line in run.stdout.splitlines() if line.startswith("BENCH-MEMORY ")]
    if run.returncode or not found:
        raise RuntimeError(f"the memory child of {name!r} failed:\n{run.stderr[-3000:]}")
    return json.loads(found[-1].split(" ", 1)[1])


def print_costs(builds, names, title, argv, env=None):
    """The objects one build leaves for the collector, in this process, and the peak resident size
    of a child process that builds and renders one, for the contenders `names` of `builds` (each
    a build as compare takes it). `title` is the table's, `argv` and `env` make the bench script
    reach that table (see child_memory)."""
    if CHILD is not None:
        return
    print(
        "  objects left for the collector by one build: "
        + ", ".join(f"{n}: {leftovers(builds[n]):,}" for n in names)
    )
    memory = {n: child_memory(title, n, argv, env) for n in names}
    first = memory[names[0]]
    reset = all(m["reset"] for m in memory.values())
    print(
        "  peak resident size of a child process that builds and renders one"
        + (" (+ its rise during the build and render)" if reset else "")
        + f", and {names[0]} / contender:"
    )
    for n in names:
        m = memory[n]
        rise = f" (+{(m['peak'] - m['start']) / 1e6:5.1f} MB)" if reset else ""
        ratio = "" if n == names[0] else f"   {first['peak'] / m['peak']:.2f}"
        print(f"    {n:<44}{m['peak'] / 1e6:8.1f} MB{rise}{ratio}")
