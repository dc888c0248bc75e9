/*
 * Carries out the fall-back ladder declared in ladder.h: Step::take makes one analyze call per
 * rung, run_pass walks a table's rungs until one converges, and analyze_in_chunks splits a long
 * analyze into timed pieces. Each pass and chunked run holds a model_lock::StepLoop for its whole
 * length.
 */
#include "common/shared/ladder.h"

#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/model_lock.h"
#include "common/py/pyops.h"

#include <algorithm>
#include <chrono>

namespace rv::ladder {

py::object Step::take(const Rung& rung, py::handle base) const {
    if (!timed_) return analyze(one_);
    // A divisor of zero passes the base step unchanged.
    if (rung.divisor == 0.0) return analyze(one_, base);
    // The divisor goes to Python as a float so the quotient is Python's true division, e.g. base
    // 0.01 over 4 gives 0.0025.
    return analyze(one_, base / pyops::real(rung.divisor));
}

Outcome run_pass(const Table& table, const Step& step, py::handle base) {
    const model_lock::StepLoop stepping;
    // An empty table returns code 0 and still counts as failed.
    Outcome out{py::int_(0), true};
    for (const Rung& rung : table.rungs) {
        pyops::check_signals();
        if (rung.line) pyprint(py::str(rung.line));
        for (const Command& c : rung.before) c.issue();
        out.code = step.take(rung, base);
        for (const Command& c : rung.after) c.issue();
        // A Ctrl-C during the step stops the run here, the rung's commands undone, rather than
        // after the runner has gone on.
        pyops::check_signals();
        if (convert::to_long(out.code) == 0) {
            out.failed = false;
            break;
        }
    }
    return out;
}

py::object analyze_in_chunks(const Ops& ops, long long n, py::handle dt) {
    using Clock = std::chrono::steady_clock;
    constexpr auto quick = std::chrono::milliseconds(2), slow = std::chrono::milliseconds(8);
    const model_lock::StepLoop stepping;
    py::object ok = py::int_(0);
    long long chunk = 1;
    for (long long done = 0; done < n;) {
        pyops::check_signals();
        // The last chunk is cut to what remains: n = 10 runs 1, 2, 4, then 3 when each is quick.
        const py::int_ k(std::min(chunk, n - done));
        const auto start = Clock::now();
        ok = dt ? ops("analyze", k, dt) : ops("analyze", k);
        if (convert::to_long(ok) != 0) break;
        done += convert::to_long(k);
        const auto took = Clock::now() - start;
        // The 2^30 cap keeps repeated doubling from overflowing the count.
        if (took < quick && chunk < (1LL << 30)) chunk *= 2;
        else if (took > slow && chunk > 1) chunk /= 2;
    }
    pyops::check_signals();  // the last call's, before the runner goes on
    return ok;
}

}  // namespace rv::ladder
