// What the moment-curvature run and the material run share: the tags of a test rig, what a rig may
// be given and the model it must fit, the parts it adds (taken out again whatever ends the run),
// their two fall-back ladders and the walk that drives a rig through its targets.
#pragma once

#include "common/deps/ops.h"
#include "common/shared/ladder.h"

#include <pybind11/pybind11.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace rv::sections {

// The time series and load patterns a rig owns.
inline constexpr int kAxialSeries = 3001;
inline constexpr int kBendingSeries = 3002;

// The most increments a run takes, over all its targets: a run of more cannot finish (each is an
// analysis step and a recorded state), and its lists would outgrow the memory first.
inline constexpr long long kMaxIncrements = 10'000'000;

// One more than the largest tag in use, 1 when none is.
long long next_tag(const std::vector<long long>& tags);

// How often `for _ in range(count)` runs: operator.index first (TypeError for a float), none when
// negative.
long long repetitions(py::handle count);

// `ok != 0` for an analyze code, as the ladder engine reads it.
bool failed(py::handle code);

// The target list of a run: the series when it is a list, else a list of that one target; every
// target a number OpenSees reads (convert::to_finite_number, `name` naming it). OpenSees reads no
// other number, and an increment made of a numpy float32 reaches it as zero.
py::list targets_of(py::handle series, const char* name);

// numIncr as a count of increments per target: a whole number (convert::to_whole_number) from 1 on
// (ValueError below), and with the targets at most kMaxIncrements in all.
py::int_ increments_of(py::handle numIncr, Py_ssize_t targets);

// The model a rig is built into: the builder's dimension and degrees of freedom per node (0 where
// a rig takes any).
struct ModelShape {
    long long ndm, ndf;
};

// The model builder's shape; nothing before any model is defined (OpenSees then refuses the first
// node itself).
std::optional<ModelShape> model_shape(const Ops& ops);

// ValueError when the layout that `argument` chose (its value `given`, for a model of `needs`) does
// not fit the model: it names the argument, the model's ndm and ndf and the values that fit it,
// from `layouts` (each a value and the model it is for). Without it OpenSees refuses a node or
// analyses a rig that moves nowhere, and the run reports zeros.
void require_fit(const char* argument, py::handle given, ModelShape needs, ModelShape model,
                 std::initializer_list<std::pair<const char*, ModelShape>> layouts);

// ValueError, before any command, when the domain holds a load pattern other than the rigs' own
// 3001 and 3002: a rig is analysed together with the whole domain, and its load factor would scale
// every such pattern too, the caller's structure loaded anew many times over. OpenSees cannot tell
// a pattern held constant by loadConst from a live one, so those count as well. `function` names
// the run in the message. Answers the patterns the domain holds.
std::vector<long long> refuse_caller_patterns(const Ops& ops, const char* function);

// UserWarning, once, when `patterns` (those the domain holds) include the rigs' 3001 or 3002: the
// run removes them, and the time series under the same tags, to make its own, and a caller's
// pattern there would otherwise go without a word. Given after every refusal of the run's own and
// before it changes anything, so a warning made an error leaves the model as it was. `function`
// names the run.
void warn_of_reserved_patterns(const std::vector<long long>& patterns, const char* function);

// A rig left in the model by an earlier moment-curvature run (RemoveModelSwitch=False) is removed:
// once a run takes load patterns 3001 and 3002 away, such a rig springs back, unloaded, in the
// run's own analysis, which then fails at its first step. It is known by its shape: the bending
// pattern 3002 loads one node, joined through zero-length section elements only, all at the
// origin, to one node fixed in every degree of freedom, and loaded by no other pattern. Anything
// else is left as it is. The patterns 3001 and 3002 go with it. `patterns`: those the domain holds.
void clear_left_rig(const Ops& ops, const std::vector<long long>& patterns);

// The parts a rig has added to the caller's domain, each recorded as soon as OpenSees holds it,
// and the domain time before the run. Unless the run lets go of them (it removed the rig itself,
// or keeps it by request), they are taken out again when the run ends otherwise (an OpenSees
// refusal, an error of the caller's objects, Ctrl-C): series and patterns, constraints, elements,
// nodes, the run's analysis objects, and the time set back. The caller's model then analyses as it
// did before the call; the error goes on its way.
class RigParts {
public:
    // The domain time is read now: a rig's displacement control moves it to the rig's load factor,
    // and the caller's own time series would then start from there.
    explicit RigParts(const Ops& ops) : ops_(ops), time_(ops.getTime()) {}
    RigParts(const RigParts&) = delete;
    RigParts& operator=(const RigParts&) = delete;
    ~RigParts();

    // A node with `dofs` degrees of freedom, whose constraints go with it.
    void node(py::handle tag, int dofs) {
        nodes_.emplace_back(py::reinterpret_borrow<py::object>(tag), dofs);
    }
    void element(py::handle tag) { elements_.push_back(py::reinterpret_borrow<py::object>(tag)); }
    // Time series and load pattern `tag`.
    void pattern(int tag) { patterns_.push_back(tag); }
    // The run's own analysis objects are in force.
    void analysis() { analysis_ = true; }
    // The run has removed the rig itself, or keeps it.
    void release() { released_ = true; }
    // The domain time as it was before the run.
    void restore_time() const { ops_("setTime", time_); }

private:
    const Ops& ops_;
    py::object time_;
    std::vector<std::pair<py::object, int>> nodes_;
    std::vector<py::object> elements_;
    std::vector<int> patterns_;
    bool analysis_ = false, released_ = false;
};

// The moment-curvature run's ladder: four substeps, a line printed before Broyden and before
// NewtonLineSearch.
ladder::Table moment_curvature_ladder(const Ops& ops);
// The material run's ladder: ten substeps, nothing printed.
ladder::Table material_ladder(const Ops& ops);

// How a rig is walked through its targets: the degree of freedom under displacement control, the
// rig's ladder, and the two ways in which the two rigs differ.
struct Walk {
    py::object node, dof;
    ladder::Table ladder;
    // A target as a total displacement: ampFactor * target (the material run) or target *
    // ampFactor. The operand order decides whose __mul__ a caller's number meets first, and with it
    // the type (and, for a number with arithmetic of its own, the value) of every target the run
    // reports.
    bool ampFactorFirst;
    // Where the next target starts is read after every increment (the moment-curvature run) or
    // once, after the target's last increment. The start is the same either way; the queries each
    // run issues, which a recording of its commands shows, are its own.
    bool startReadEveryIncrement;
};

// Where a walk stopped: an increment whose substeps failed every rung of the ladder.
struct Failure {
    Py_ssize_t target, targets;  // 1-based, of the target list
    py::object thisK;            // that target as given
    long long increment, increments;
    py::object code;  // what the last rung's analyze returned
};

// Each target as a total displacement from where the last one ended, in numIncr equal increments;
// an increment that fails is taken again in the ladder's substeps, each with the ladder, and a
// substep that fails every rung ends the walk. `record` runs after every increment taken (the
// failed one too) and answers whether the walk goes on analysing: once it says no, the loops run
// out without analysing. `code` is the last analyze's, left as it was when none ran.
std::optional<Failure> walk(const Ops& ops, const Walk& how, const py::list& targets,
                            py::handle ampFactor, py::handle numIncr, py::object& code,
                            const std::function<bool()>& record);

}  // namespace rv::sections
