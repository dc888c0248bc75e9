#include "common/ladder.h"

#include "common/convert.h"
#include "common/interp.h"
#include "common/pyops.h"

namespace rv::ladder {

void Command::issue() const { pyops::call_tuple(fn, args); }

Step::Step(py::object analyze, bool timed)
    : analyze_(std::move(analyze)), one_(py::int_(1)), fixed_args_(py::make_tuple(1)), timed_(timed) {}

Step Step::fixed(py::object analyze) { return Step(std::move(analyze), false); }
Step Step::timed(py::object analyze) { return Step(std::move(analyze), true); }

py::object Step::take(const Rung& rung, py::handle base) const {
    if (!timed_) return pyops::call_tuple(analyze_, fixed_args_);
    if (rung.divisor == 0.0) return pyops::call(analyze_, one_, base);
    return pyops::call(analyze_, one_, pyops::true_divide(base, pyops::real(rung.divisor)));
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
