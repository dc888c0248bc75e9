// The two rig ladders are tables, kept side by side: the same rungs, and only what tells them apart
// (the printed lines, the substep count) written out in each.
#include "sections/rigs.h"

#include "common/py/convert.h"
#include "common/py/model_lock.h"
#include "common/py/pending_error.h"
#include "common/py/pyops.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace rv::sections {

namespace {

// The rungs after a substep's own attempt; `broyden` and `lineSearch` are printed before theirs.
std::vector<ladder::Rung> rungs(const Ops& ops, const char* broyden, const char* lineSearch) {
    const ladder::Command newton = ladder::command(ops, "algorithm", "Newton");
    // Four rungs: the first carries no commands; the second tries Newton with the initial tangent
    // under a NormDispIncr test of up to 2000 iterations, then sets back an EnergyIncr test and
    // plain Newton; the last two switch to Broyden or NewtonLineSearch and go back to the shared
    // `newton` command afterwards.
    return {
        {},
        {.before = {ladder::command(ops, "test", "NormDispIncr", 1e-9, 2000, 0),
                    ladder::command(ops, "algorithm", "Newton", "-initial")},
         .after = {ladder::command(ops, "test", "EnergyIncr", 1e-9, 6, 0), newton}},
        {.line = broyden,
         .before = {ladder::command(ops, "algorithm", "Broyden", 8)},
         .after = {newton}},
        {.line = lineSearch,
         .before = {ladder::command(ops, "algorithm", "NewtonLineSearch", 0.8)},
         .after = {newton}},
    };
}

}  // namespace

// One more than the largest tag, or 1 for an empty list: {3, 7} gives 8 and {-5} gives -4.
long long next_tag(const std::vector<long long>& tags) {
    const long long largest = tags.empty() ? 0 : *std::max_element(tags.begin(), tags.end());
    return largest + 1;
}

// A negative count is clamped to no repetitions, so -3 gives 0 and the loop over it does nothing.
long long repetitions(py::handle count) {
    return std::max(0LL, convert::to_long(pyops::index(count)));
}

// Any nonzero OpenSees code, negative or positive, counts as a failure.
bool failed(py::handle code) { return convert::to_long(code) != 0; }

py::list targets_of(py::handle series, const char* name) {
    const std::string what = std::string("every target of ") + name;
    py::list targets;
    // Only an exact list is walked item by item, so a list subclass falls through to the sequence
    // check below and is refused. A string or a 0-d array is taken as one number.
    if (!PyList_CheckExact(series.ptr())) {
        // A tuple, an array or a range is no number, and taken as one target it reaches OpenSees as
        // nothing it can read.
        if (!PyUnicode_Check(series.ptr()) && PySequence_Check(series.ptr()) &&
            !convert::is_0d_array(series)) {
            pyops::raise(PyExc_TypeError, py::str("{} must be a list of targets or one number, not "
                                                  "{} (list(...) makes a list of it)")
                                              .format(name, pyops::tp_name(series)));
        }
        targets.append(convert::to_finite_number(series, what.c_str()));
        return targets;
    }
    // Items are converted in order, and each error names the argument through `what`.
    pyops::for_each_item(series, [&](py::handle target) {
        targets.append(convert::to_finite_number(target, what.c_str()));
    });
    return targets;
}

py::int_ increments_of(py::handle numIncr, Py_ssize_t targets) {
    py::int_ n = convert::to_whole_number(numIncr, "numIncr");
    if (pyops::lt(n, py::int_(1)))
        pyops::raise(
            PyExc_ValueError,
            py::str("numIncr must be a whole number of increments, 1 or more (got {})").format(n));
    // The run's cap is shared among the targets by integer division, so a cap of C over t targets
    // allows C/t rounded down for each. Zero targets get the whole cap, and the floor of 1 still
    // allows a single increment when the targets outnumber the cap.
    const long long perTarget = targets > 0 ? kMaxIncrements / targets : kMaxIncrements;
    if (pyops::gt(n, py::int_(std::max(perTarget, 1LL))))
        pyops::raise(PyExc_ValueError,
                     py::str("numIncr of {} with {} target(s) asks for more increments than a run "
                             "can finish: at most {} in all, so at most {} per target here")
                         .format(n, targets, kMaxIncrements, std::max(perTarget, 1LL)));
    return n;
}

namespace {

// The one number of an OpenSees answer such as [2]; nothing for any other answer.
std::optional<long long> only_number(py::handle answer) {
    // Anything but a list of exactly one item gives nothing.
    if (!PyList_Check(answer.ptr()) || PyList_GET_SIZE(answer.ptr()) != 1) return std::nullopt;
    // the list's own item, as a list subclass stores it
    py::object number = py::reinterpret_borrow<py::list>(answer)[0];
    // Only an exact int is accepted, so a bool such as True is not read as 1.
    if (!PyLong_CheckExact(number.ptr())) return std::nullopt;
    return convert::to_long(number);
}

std::string shape_text(ModelShape s) {
    // ModelShape{2, 3} reads "ndm 2 and ndf 3"; with ndf 0 it reads just "ndm 2".
    std::string text = "ndm " + std::to_string(s.ndm);
    if (s.ndf > 0) text += " and ndf " + std::to_string(s.ndf);
    return text;
}

// A shape of ndm 0 takes any model; of ndf 0, any degrees of freedom per node.
bool fits(ModelShape needs, ModelShape model) {
    return (needs.ndm == 0 || needs.ndm == model.ndm) && (needs.ndf == 0 || needs.ndf == model.ndf);
}

}  // namespace

std::optional<ModelShape> model_shape(const Ops& ops) {
    const std::optional<long long> ndm = only_number(ops.getNDM()), ndf = only_number(ops.getNDF());
    // Either answer not being a single int, or an ndm below 1, means no model shape can be
    // reported.
    if (!ndm || !ndf || *ndm < 1) return std::nullopt;
    return ModelShape{*ndm, *ndf};
}

void require_fit(const char* argument, py::handle given, ModelShape needs, ModelShape model,
                 std::initializer_list<std::pair<const char*, ModelShape>> layouts) {
    // On a mismatch, `fitting` joins the layouts that would suit the model with " or ", and `all`
    // lists every layout with its shape. The message proposes the fitting ones, or the full list
    // when none fits.
    if (fits(needs, model)) return;
    std::string fitting, all;
    for (const auto& [value, shape] : layouts) {
        if (fits(shape, model))
            fitting += std::string(fitting.empty() ? "" : " or ") + '\'' + value + '\'';
        all += std::string(all.empty() ? "" : ", ") + '\'' + value + "' for " + shape_text(shape);
    }
    const std::string advice = fitting.empty()
                                   ? "no " + std::string(argument) + " fits it (" + all + ")"
                                   : std::string(argument) + " " + fitting + " fits it";
    pyops::raise(
        PyExc_ValueError,
        py::str("{} {!r} builds its rig for a model of {}, and the model has ndm {} and ndf {}: {}")
            .format(argument, given, shape_text(needs), model.ndm, model.ndf, advice));
}

std::vector<long long> refuse_caller_patterns(const Ops& ops, const char* function) {
    // Only the two reserved tags are tolerated; when nothing else is defined, every pattern is
    // handed back so the caller can pass it on.
    std::vector<long long> patterns = Ops::tag_list(ops.getPatterns());
    py::list others;
    for (long long pattern : patterns)
        if (pattern != kAxialSeries && pattern != kBendingSeries) others.append(py::int_(pattern));
    if (py::len(others) == 0) return patterns;
    pyops::raise(PyExc_ValueError,
                 py::str("{} analyses its test rig together with the whole model, and the rig's "
                         "load factor would scale the model's load patterns {} as well, moving the "
                         "structure (OpenSees cannot tell a pattern held constant by loadConst "
                         "from a live one, so those count too): run it before any load pattern is "
                         "defined, or in a model of its own (after wipe())")
                     .format(function, others));
}

void warn_of_reserved_patterns(const std::vector<long long>& patterns, const char* function) {
    // Collects whichever of the two reserved tags already exist, so the warning names one or both
    // of them.
    std::vector<long long> held;
    for (int tag : {kAxialSeries, kBendingSeries})
        if (std::find(patterns.begin(), patterns.end(), tag) != patterns.end()) held.push_back(tag);
    if (held.empty()) return;
    const py::str named =
        held.size() == 1
            ? py::str("load pattern {} and the time series under its tag").format(held[0])
            : py::str("load patterns {} and {} and the time series under their tags")
                  .format(held[0], held[1]);
    pyops::warn(PyExc_UserWarning,
                py::str("{} removes {}: the test rigs of runMomentCurvature and "
                        "getMaterialStressStrain use the tags {} and {} (a rig kept by "
                        "runMomentCurvature(RemoveModelSwitch=False) holds them too), so give "
                        "patterns of your own other tags")
                    .format(function, named, kAxialSeries, kBendingSeries));
}

void clear_left_rig(const Ops& ops, const std::vector<long long>& patterns) {
    // Acts only when the bending pattern exists and loads exactly one node; anything else is left
    // in place.
    if (std::find(patterns.begin(), patterns.end(), kBendingSeries) == patterns.end()) return;
    const std::vector<long long> loaded =
        Ops::tag_list(ops.getNodeLoadTags(py::int_(kBendingSeries)));
    if (loaded.size() != 1) return;

    // The elements at every node, then the part of the domain joined to the loaded node.
    std::map<long long, std::vector<long long>> elementsAt, nodesOf;
    // Builds both directions of the element–node incidence, so the search below can step from a
    // node to its elements and from an element to its nodes.
    for (long long e : ops.element_tags()) {
        for (long long n : Ops::tag_list(ops.eleNodes(py::int_(e)))) {
            elementsAt[n].push_back(e);
            nodesOf[e].push_back(n);
        }
    }
    std::set<long long> nodes{loaded[0]}, elements;
    std::vector<long long> reached{loaded[0]};
    // A depth-first walk out from the loaded node. Meeting any element that is not a
    // ZeroLengthSection abandons the whole clean-up, so only a connected piece made purely of such
    // elements is ever removed.
    while (!reached.empty()) {
        const long long n = reached.back();
        reached.pop_back();
        for (long long e : elementsAt[n]) {
            if (!elements.insert(e).second) continue;
            if (!pyops::eq(ops.eleType(py::int_(e)), py::str("ZeroLengthSection"))) return;
            for (long long m : nodesOf[e])
                if (nodes.insert(m).second) reached.push_back(m);
        }
    }
    if (elements.empty()) return;
    std::vector<std::pair<py::int_, long long>> rig;  // each node with its degrees of freedom
    long long fixedEnds = 0, mostDofs = 0;
    // Every reached node must sit at the origin and report a single ndf, or nothing is removed.
    for (long long n : nodes) {
        const py::int_ tag(n);
        for (double x : convert::to_doubles(ops.nodeCoord(tag)))
            if (x != 0.0) return;
        const std::optional<long long> dofs = only_number(ops.getNDF(tag));
        if (!dofs) return;
        // A node counts as a fixed end when its number of fixed DOFs equals its ndf; exactly one
        // such node is required.
        if (static_cast<long long>(Ops::tag_list(ops.getFixedDOFs(tag)).size()) == *dofs)
            ++fixedEnds;
        mostDofs = std::max(mostDofs, *dofs);
        rig.emplace_back(tag, *dofs);
    }
    if (fixedEnds != 1) return;
    // A node is removed only once no pattern loads it: OpenSees ends the process when it applies a
    // load to a node that is gone.
    for (long long pattern : patterns) {
        if (pattern == kAxialSeries || pattern == kBendingSeries) continue;
        for (long long n : Ops::tag_list(ops.getNodeLoadTags(py::int_(pattern))))
            if (nodes.count(n)) return;
    }

    // Removal order: patterns and their series first, then constraints, then elements, and nodes
    // last. The constraint loop runs DOF by DOF across all nodes, skipping DOFs beyond a node's
    // own count.
    for (int tag : {kAxialSeries, kBendingSeries}) {
        ops("remove", "loadPattern", tag);
        ops("remove", "timeSeries", tag);
    }
    for (long long d = 1; d <= mostDofs; ++d)
        for (const auto& [tag, dofs] : rig)
            if (d <= dofs) ops("remove", "sp", tag, d);
    for (long long e : elements) ops("remove", "ele", e);
    for (const auto& [tag, dofs] : rig) ops("remove", "node", tag);
}

RigParts::~RigParts() {
    // A released rig is left in the domain.
    if (released_) return;
    // Each removal on its own: one that OpenSees refuses leaves the others to be done.
    auto remove = [&](auto&&... args) { keeping_pending_error([&] { ops_("remove", args...); }); };
    // The same order as clear_left_rig. The analysis is wiped only when this rig set one up, and
    // the time is restored last even if an earlier removal failed.
    for (int tag : patterns_) {
        remove("loadPattern", tag);
        remove("timeSeries", tag);
    }
    for (const auto& [tag, dofs] : nodes_)
        for (int d = 1; d <= dofs; ++d) remove("sp", tag, d);
    for (const py::object& tag : elements_) remove("ele", tag);
    for (const auto& [tag, dofs] : nodes_) remove("node", tag);
    if (analysis_) keeping_pending_error([&] { ops_("wipeAnalysis"); });
    keeping_pending_error([&] { restore_time(); });
}

ladder::Table moment_curvature_ladder(const Ops& ops) {
    // The two ladders differ only in the lines printed before the Broyden and line-search rungs
    // and in the substep count, 4 against 10.
    return {.rungs = rungs(ops, " \"Trying Broyden ..", " \"Trying NewtonWithLineSearch .."),
            .substeps = 4};
}

ladder::Table material_ladder(const Ops& ops) {
    return {.rungs = rungs(ops, nullptr, nullptr), .substeps = 10};
}

std::optional<Failure> walk(const Ops& ops, const Walk& how, const py::list& targets,
                            py::handle ampFactor, py::handle numIncr, py::object& code,
                            const std::function<bool()>& record) {
    const model_lock::StepLoop stepping;
    const ladder::Step substep = ladder::Step::fixed(ops);
    const py::int_ substeps(how.ladder.substeps);
    const py::str displacementControl("DisplacementControl");
    auto control = [&](py::handle increment) {
        ops("integrator", displacementControl, how.node, how.dof, increment);
    };

    // The list's length is read as the walk goes, as a for loop over it reads it.
    auto count = [&] { return static_cast<Py_ssize_t>(py::len(targets)); };
    py::object Kstart = py::int_(0);
    bool analysing = true;
    // count() is re-read on every pass, so targets appended to the list during the walk, for
    // example by `record`, are walked too.
    for (Py_ssize_t t = 0; t < count(); ++t) {
        py::object thisK = pyops::item(targets, t);
        // The order of the product follows `ampFactorFirst`, so the operand whose multiplication
        // runs is the one the caller chose.
        py::object target = how.ampFactorFirst ? ampFactor * thisK : thisK * ampFactor;
        // Each increment is a share of the remaining distance, so from Kstart 0 to a target of
        // 0.01 with numIncr 10, dK is 0.001.
        py::object dK = (target - Kstart) / numIncr;
        control(dK);
        const long long reps = repetitions(numIncr);
        for (long long r = 0; r < reps; ++r) {
            // Checked each repetition, so an interrupt can stop a long walk between steps.
            pyops::check_signals();
            if (analysing) {
                code = ops("analyze", 1);
                if (failed(code)) {
                    // On a failed step the increment is cut by the ladder's substep count and each
                    // substep is passed through the ladder. The first substep that fails records
                    // the state and returns 1-based positions for both the target and the
                    // repetition.
                    control(dK / substeps);
                    for (int s = 0; s < how.ladder.substeps; ++s) {
                        ladder::Outcome out = ladder::run_pass(how.ladder, substep);
                        code = out.code;
                        if (out.failed) {
                            record();
                            return Failure{t + 1, count(), thisK, r + 1, reps, out.code};
                        }
                    }
                    // Puts back the full increment for the remaining repetitions.
                    control(dK);
                }
                // Once `record` returns false, no further analyze is issued, but the loop still
                // runs to its end, reading displacements.
                analysing = record();
            }
            // Kstart follows the node either after every increment or only after each target, as
            // `how` says.
            if (how.startReadEveryIncrement) Kstart = ops.nodeDisp(how.node, how.dof);
        }
        if (!how.startReadEveryIncrement) Kstart = ops.nodeDisp(how.node, how.dof);
    }
    return std::nullopt;
}

}  // namespace rv::sections
