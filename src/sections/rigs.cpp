// The two rig ladders are tables, kept side by side: the same rungs, and only what tells them apart
// (the printed lines, the substep count) written out in each.
//
// ("Broyden", 8) and ("NewtonLineSearch", 0.8) are issued in the form these ladders have always
// used: OpenSees takes both and ignores the number (Broyden keeps its default 10 iterations, 0.8 is
// NewtonLineSearch's default tolerance); the "-count" form would weaken the rung.
#include "sections/rigs.h"

#include "common/convert.h"
#include "common/pyops.h"

#include <algorithm>
#include <utility>

namespace rv::sections {

namespace {

// The rungs after a substep's own attempt; `broyden` and `lineSearch` are printed before theirs.
std::vector<ladder::Rung> rungs(const Ops& ops, const char* broyden, const char* lineSearch) {
    const ladder::Command newton = ladder::command(ops, "algorithm", "Newton");
    return {
        {},
        {.before = {ladder::command(ops, "test", "NormDispIncr", 1e-9, 2000, 0), ladder::command(ops, "algorithm", "Newton", "-initial")},
         .after = {ladder::command(ops, "test", "EnergyIncr", 1e-9, 6, 0), newton}},
        {.line = broyden, .before = {ladder::command(ops, "algorithm", "Broyden", 8)}, .after = {newton}},
        {.line = lineSearch, .before = {ladder::command(ops, "algorithm", "NewtonLineSearch", 0.8)}, .after = {newton}},
    };
}

}  // namespace

long long next_tag(const std::vector<long long>& tags) {
    const long long largest = tags.empty() ? 0 : *std::max_element(tags.begin(), tags.end());
    return largest + 1;
}

long long repetitions(py::handle count) { return std::max(0LL, convert::to_long(pyops::index(count))); }

bool failed(py::handle code) { return convert::to_long(code) != 0; }

py::list targets_of(py::handle series) {
    if (PyList_CheckExact(series.ptr())) return py::reinterpret_borrow<py::list>(series);
    return pyops::list_of(series);
}

ladder::Table moment_curvature_ladder(const Ops& ops) {
    return {.rungs = rungs(ops, " \"Trying Broyden ..", " \"Trying NewtonWithLineSearch .."), .substeps = 4};
}

ladder::Table material_ladder(const Ops& ops) { return {.rungs = rungs(ops, nullptr, nullptr), .substeps = 10}; }

std::optional<Failure> walk(const Ops& ops, const Walk& how, const py::list& targets, py::handle ampFactor,
                            py::handle numIncr, py::object& code, const std::function<bool()>& record) {
    const ladder::Step substep = ladder::Step::fixed(ops);
    const py::int_ substeps(how.ladder.substeps);
    const py::str displacementControl("DisplacementControl");
    auto control = [&](py::handle increment) { ops("integrator", displacementControl, how.node, how.dof, increment); };

    // The list's length is read as the walk goes, as a for loop over it reads it.
    auto count = [&] { return static_cast<Py_ssize_t>(py::len(targets)); };
    py::object Kstart = py::int_(0);
    bool analysing = true;
    for (Py_ssize_t t = 0; t < count(); ++t) {
        py::object thisK = pyops::item(targets, t);
        py::object target = how.ampFactorFirst ? ampFactor * thisK : thisK * ampFactor;
        py::object dK = (target - Kstart) / numIncr;
        control(dK);
        const long long reps = repetitions(numIncr);
        for (long long r = 0; r < reps; ++r) {
            pyops::check_signals();
            if (analysing) {
                code = ops("analyze", 1);
                if (failed(code)) {
                    control(dK / substeps);
                    for (int s = 0; s < how.ladder.substeps; ++s) {
                        ladder::Outcome out = ladder::runPass(how.ladder, substep);
                        code = out.code;
                        if (out.failed) {
                            record();
                            return Failure{t + 1, count(), thisK, r + 1, reps, out.code};
                        }
                    }
                    control(dK);
                }
                analysing = record();
            }
            if (how.startReadEveryIncrement) Kstart = ops.nodeDisp(how.node, how.dof);
        }
        if (!how.startReadEveryIncrement) Kstart = ops.nodeDisp(how.node, how.dof);
    }
    return std::nullopt;
}

}  // namespace rv::sections
