// The fall-back ladder: what a runner tries, rung after rung, when a step does not converge.
//
// The engine holds no constants of its own. Every runner writes its own table (the rungs with
// their step sizes, commands and printed lines, and its substep count) and walks it with run_pass;
// the loops around a pass (substeps of an increment, time loops, what is recorded and printed)
// stay with the runner. A table is built per call: its commands go out through the run's Ops.
#pragma once

#include "common/deps/ops.h"

#include <pybind11/pybind11.h>

#include <optional>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace rv::ladder {

// One OpenSees command with its arguments, e.g. test("NormDispIncr", 1e-8, 1000, 0), issued
// through the run's Ops.
class Command {
public:
    Command(const Ops& ops, const char* word, py::tuple args)
        : ops_(ops), word_(word), args_(std::move(args)) {}
    void issue() const { ops_.apply(word_, args_); }

private:
    Ops ops_;
    const char* word_;
    py::tuple args_;
};

// command(ops, "test", "NormDispIncr", 1e-8, 1000, 0): one entry of a table.
//
// The fall-back rungs issue ("Broyden", 8) and ("NewtonLineSearch", 0.8): OpenSees takes both and
// ignores the number, so Broyden keeps its default 10 iterations and 0.8 is NewtonLineSearch's
// default tolerance; the "-count 8" form would change that 10 to 8 and weaken the rung.
template <typename... Args>
Command command(const Ops& ops, const char* word, Args&&... args) {
    return {ops, word, py::make_tuple(std::forward<Args>(args)...)};
}

// One attempt at the step.
struct Rung {
    // Printed (one `print`) before the rung runs; nullptr prints nothing.
    const char* line = nullptr;
    // The step of a timed pass: 0 takes the pass's base step as it is, otherwise base / divisor
    // (Python's true division, never a product with the reciprocal). A fixed step ignores it.
    double divisor = 0.0;
    // Issued before the step: a fall-back test and/or algorithm.
    std::vector<Command> before = {};
    // Issued after the step whatever it returned: the runner's own test and algorithm again.
    std::vector<Command> after = {};
};

struct Table {
    std::vector<Rung> rungs = {};
    // How many substeps a failed increment is split into, for runners that split it (each
    // substep one pass); 1 where a runner does not.
    int substeps = 1;
};

// How a rung takes its one step.
class Step {
public:
    // analyze(1): the integrator in force holds the increment (displacement control).
    static Step fixed(const Ops& ops) { return Step(ops, false); }
    // analyze(1, base) or analyze(1, base / divisor): a transient step.
    static Step timed(const Ops& ops) { return Step(ops, true); }

    py::object take(const Rung& rung, py::handle base) const;

private:
    Step(Ops ops, bool timed) : ops_(std::move(ops)), one_(py::int_(1)), timed_(timed) {}
    template <typename... Args>
    py::object analyze(const Args&... args) const {
        return ops_("analyze", args...);
    }

    Ops ops_;
    py::object one_;
    bool timed_;
};

struct Outcome {
    py::object code;  // what the last rung's analyze returned
    bool failed;      // true when every rung failed
};

// Runs the rungs in order while the step has not converged; the first rung that returns 0 ends
// the pass. `base` is the pass's base step (timed steps only). Signals are checked before each
// rung and after its restoring commands.
Outcome run_pass(const Table& table, const Step& step, py::handle base = py::handle());

// analyze(n) (a static run) or analyze(n, dt) (a transient run) issued as consecutive shorter
// calls with a signal check between them and after the last, so Ctrl-C stops a long run and other
// Python threads run during it: the same steps, the first that fails ending the run, hence the same
// state and the same code as the one call. A call grows while it takes under 2 ms and shrinks when
// it takes over 8 ms, so the checks come a few milliseconds apart whatever a step costs. n = 0
// issues nothing and answers 0, as OpenSees does.
py::object analyze_in_chunks(const Ops& ops, long long n, py::handle dt = py::handle());

}  // namespace rv::ladder
