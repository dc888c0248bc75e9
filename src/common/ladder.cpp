/*
 * Runs a table's rungs in order, printing each rung's line and issuing its before and after
 * commands around one analysis step, until a step returns code zero.
 */
#include "common/ladder.h"

#include "common/convert.h"
#include "common/interp.h"
#include "common/pyops.h"

namespace rv::ladder {

py::object Step::take(const Rung& rung, py::handle base) const {
    if (!timed_) return analyze(one_);
    // A zero divisor passes the base on unchanged instead of dividing by it.
    if (rung.divisor == 0.0) return analyze(one_, base);
    return analyze(one_, base / pyops::real(rung.divisor));
}

Outcome runPass(const Table& table, const Step& step, py::handle base) {
    Outcome out{py::int_(0), true};
    for (const Rung& rung : table.rungs) {
        if (rung.line) pyprint(py::str(rung.line));
        for (const Command& c : rung.before) c.issue();
        out.code = step.take(rung, base);
        for (const Command& c : rung.after) c.issue();
        if (convert::to_long(out.code) == 0) {
            out.failed = false;
            break;
        }
    }
    return out;
}

}  // namespace rv::ladder
