#include "common/shared/eigen_guard.h"

#include "common/deps/stdlib.h"
#include "common/py/convert.h"
#include "common/py/pending_error.h"
#include "common/py/pyops.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rv {

namespace {

using Dof = std::pair<long long, long long>;  // (node, degree of freedom)

// The numbers of an OpenSees answer: a list, a single number, or None for none.
std::vector<double> numbers(const py::object& answer) {
    if (answer.is_none()) return {};
    if (!PySequence_Check(answer.ptr())) return {convert::to_double(answer)};
    return convert::to_doubles(answer);
}

// Every (node, dof) that `nodesQuery` names through `dofsQuery`: the fixed ones, or those of
// multi-point constraints.
using NodesQuery = py::object (Ops::*)() const;
using DofsQuery = py::object (Ops::*)(py::handle) const;
std::set<Dof> dofs_of(const Ops& ops, NodesQuery nodesQuery, DofsQuery dofsQuery) {
    std::set<Dof> out;
    for (long long n : Ops::tag_list((ops.*nodesQuery)()))
        for (long long d : Ops::tag_list((ops.*dofsQuery)(py::int_(n)))) out.insert({n, d});
    return out;
}

// Trial accelerations set for a check and put back to the committed ones, which they equal after
// every analysis step. OpenSees' setNodeAccel sets one degree of freedom over the committed
// accelerations of its node, so each node takes one at a time.
class Accelerations {
public:
    explicit Accelerations(const Ops& ops) : ops_(ops) {}
    Accelerations(const Accelerations&) = delete;
    Accelerations& operator=(const Accelerations&) = delete;

    void bump(long long node, long long dof) {
        const py::int_ n(node), d(dof);
        py::object committed = ops_.nodeAccel(n, d);
        touched_.push_back({n, d});
        ops_("setNodeAccel", n, d, committed + py::float_(1.0));
    }

    // The normal path: every node back, an error of OpenSees propagating.
    void restore() {
        std::vector<std::pair<py::int_, py::int_>> touched = std::move(touched_);
        touched_.clear();
        for (const auto& [n, d] : touched) put_back(n, d);
    }

    // An error path: every node back, each one whatever became of the others, keeping the error
    // on its way to the caller.
    ~Accelerations() {
        for (const auto& [n, d] : touched_) keeping_pending_error([&] { put_back(n, d); });
    }

private:
    void put_back(const py::int_& n, const py::int_& d) const {
        ops_("setNodeAccel", n, d, ops_.nodeAccel(n, d));
    }

    Ops ops_;
    std::vector<std::pair<py::int_, py::int_>> touched_;
};

// The elements of the model, each with its forces with inertia as the model stands.
struct ElementForces {
    std::vector<long long> tags;
    std::vector<std::vector<double>> inertial;
};

// Whether any element puts inertia on a free degree of freedom: the force with inertia of every
// element, before (`atRest`) and after a unit trial acceleration of that degree of freedom at every
// node free in it. An element's mass shows there whatever kind of element it is; OpenSees has no
// query of element mass.
bool elements_have_mass(const Ops& ops, const std::map<long long, long long>& ndf,
                        const std::set<Dof>& fixed, const ElementForces& atRest) {
    const std::vector<long long>& elements = atRest.tags;
    if (elements.empty()) return false;
    long long most = 0;
    for (const auto& [n, k] : ndf) most = std::max(most, k);
    for (long long d = 1; d <= most; ++d) {
        Accelerations accelerations(ops);
        for (const auto& [n, k] : ndf)
            if (d <= k && !fixed.count({n, d})) accelerations.bump(n, d);
        bool moved = false;
        for (std::size_t i = 0; i < elements.size() && !moved; ++i)
            moved = numbers(ops.eleDynamicalForce(py::int_(elements[i]))) != atRest.inertial[i];
        accelerations.restore();
        if (moved) return true;
    }
    return false;
}

bool all_finite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// RuntimeError naming the first node with a mass, or element with forces, that is not a finite
// number (a NaN or infinite mass or stiffness, or a state an analysis left diverged): the solvers
// end the process on such a model ("DLASCL parameter number 4 had an illegal value", exit status
// 0) or run without end. An element's stiffness shows in its forces, its mass in its forces with
// inertia, both non-finite even at rest. `massNode` is the first node whose masses are not finite,
// if any. The forces with inertia it read are handed on to the mass check.
ElementForces require_finite_model(const Ops& ops, std::optional<long long> massNode) {
    auto refuse = [](const char* what, long long tag, const char* kind) {
        pyops::raise(
            PyExc_RuntimeError,
            py::str("{} {} has {} that are not finite numbers (a NaN or infinite property, or a "
                    "diverged state): an eigen analysis of it would end the process")
                .format(what, tag, kind));
    };
    if (massNode) refuse("node", *massNode, "masses");
    ElementForces out{ops.element_tags(), {}};
    for (long long e : out.tags) {
        if (!all_finite(numbers(ops.eleForce(py::int_(e))))) refuse("element", e, "forces");
        out.inertial.push_back(numbers(ops.eleDynamicalForce(py::int_(e))));
        if (!all_finite(out.inertial.back())) refuse("element", e, "forces with inertia");
    }
    return out;
}

// The modes asked and the free degrees of freedom of a model that can take an eigen analysis.
struct Checked {
    py::int_ modes;
    long long free;
};

Checked check_model(const Ops& ops, const char* name, py::handle count) {
    const py::int_ modes = convert::to_index(count);
    ops.require_element_nodes();
    const std::vector<long long> nodes = ops.node_tags();
    if (nodes.empty())
        pyops::raise(PyExc_RuntimeError,
                     py::str("the model has no nodes: an eigen analysis needs nodes with mass"));

    const std::set<Dof> fixed = dofs_of(ops, &Ops::getFixedNodes, &Ops::getFixedDOFs);
    const std::set<Dof> constrained =
        dofs_of(ops, &Ops::getConstrainedNodes, &Ops::getConstrainedDOFs);
    std::map<long long, long long> ndf;
    long long free = 0;
    bool nodalMass = false;
    std::optional<long long> nonFiniteMass;
    for (long long n : nodes) {
        const std::vector<double> mass = numbers(ops.nodeMass(py::int_(n)));
        if (!nonFiniteMass && !all_finite(mass)) nonFiniteMass = n;
        ndf[n] = static_cast<long long>(mass.size());
        for (long long d = 1; d <= ndf[n]; ++d) {
            if (fixed.count({n, d})) continue;
            // A mass on a constrained degree of freedom is carried by the one it follows.
            if (!constrained.count({n, d})) ++free;
            nodalMass = nodalMass || mass[static_cast<std::size_t>(d - 1)] != 0.0;
        }
    }
    if (free == 0)
        pyops::raise(PyExc_RuntimeError, py::str("every degree of freedom of the model is fixed or "
                                                 "constrained: an eigen analysis needs free ones"));
    if (pyops::lt(modes, py::int_(1)) || pyops::gt(modes, py::int_(free)))
        pyops::raise(PyExc_ValueError, py::str("{} must be from 1 to {}, the number of free "
                                               "degrees of freedom of the model (got {})")
                                           .format(name, free, modes));
    const ElementForces atRest = require_finite_model(ops, nonFiniteMass);
    if (!nodalMass && !elements_have_mass(ops, ndf, fixed, atRest))
        pyops::raise(PyExc_RuntimeError,
                     py::str("the model has no mass on its free degrees of freedom (no nodal mass, "
                             "no element mass): an eigen analysis needs mass"));
    return {modes, free};
}

enum class Solver { Default, Full, SymmetricBand };

// One eigen command: what it answered (nothing when OpenSees refused it) and what it wrote.
struct Attempt {
    std::optional<py::list> values;
    std::string said;

    bool said_that(const char* words) const { return said.find(words) != std::string::npos; }
};

Attempt attempt(const Ops& ops, Solver solver, py::handle modes) {
    Attempt out;
    CapturedStderr err;
    try {
        py::object answer =
            solver == Solver::Default
                ? ops("eigen", modes)
                : ops("eigen",
                      py::str(solver == Solver::Full ? "-fullGenLapack" : "-symmBandLapack"),
                      modes);
        out.values =
            PySequence_Check(answer.ptr()) ? pyops::read_list(answer) : pyops::list_of(answer);
    } catch (py::error_already_set& e) {
        // OpenSees' own refusal is read from what it wrote; any other error goes on its way.
        if (!e.matches(ops.error_type())) throw;
    }
    out.said = err.text();
    // OpenSees' eigen cannot be stopped: a Ctrl-C that came while it ran is raised here, before
    // anything goes on.
    pyops::check_signals();
    return out;
}

// One eigen analysis: the command, and again where OpenSees refuses it for want of a solver.
Attempt solve(const Ops& ops, Solver solver, py::handle modes) {
    Attempt a = attempt(ops, solver, modes);
    if (!a.values && a.said_that("no EigenSOE has been set")) {
        // The model has no analysis of the caller's: OpenSees built its own for the last eigen
        // analysis and removed it again, but keeps that analysis' solver, which it hands to a new
        // analysis only when the solver type changes. A solver of another type, asked for what it
        // cannot do (a band solver refuses the generalized problem at once), makes it take a fresh
        // one; no analysis object is wiped.
        attempt(ops, Solver::SymmetricBand, py::int_(1));
        a = attempt(ops, solver, modes);
    }
    return a;
}

// The free degrees of freedom up to which the full solver stands in for the default one: it
// solves the dense problem, about 2 s at 600 and 13 s at 1000 here.
constexpr long long kFullSolverLimit = 600;

// OpenSees' default solver (ARPACK) that stopped at its iteration limit: it says so, and answers
// garbage as if it had converged (6.9e-310 or 0.0, whichever its memory held). Two equal
// eigenvalues with one mode asked (the X and Y modes of a symmetric building) do it.
constexpr const char* kIterationLimit = "Maximum number of iteration reached";

// Whether a default-solver answer cannot be taken as it stands: OpenSees said it stopped at the
// iteration limit, or a value is not a finite number or is smaller in size than the smallest
// normal double (0.0 too: no model of masses and stiffnesses gives exactly that). `modes` is how
// many values the answer must hold.
bool suspect(const Attempt& a, long long modes) {
    if (!a.values || a.said_that(kIterationLimit)) return true;
    if (static_cast<long long>(a.values->size()) < modes) return true;
    for (py::handle v : *a.values) {
        const std::optional<double> value = convert::plain_number(v);
        if (value && !(std::isfinite(*value) && std::fabs(*value) >= DBL_MIN)) return true;
    }
    return false;
}

// A suspect default-solver answer asked again with one, then two more modes, the same solver: a
// larger search converges where the smallest cannot, and its first modes are the ones asked. The
// full solver is no stand-in here: on a model with rigid floors its answer depends on the
// constraint handler that stands in the domain (a caller's Penalty handler gives eigenvalues of
// 1.0, Plain zeros). The first clean answer stands, cut to the modes asked; when none is clean,
// RuntimeError names each solve and what it gave, and the way out.
Attempt repeat_suspect(const Ops& ops, const char* name, const Checked& model, Attempt first) {
    const long long asked = convert::to_long(model.modes);
    py::list solves;
    auto note = [&](long long modes, const Attempt& a) {
        py::object gave = a.values ? py::object(py::repr(*a.values)) : py::str("refused");
        if (a.values && a.said_that(kIterationLimit))
            gave = py::str("{}, stopped at its iteration limit").format(gave);
        solves.append(py::str("eigen({}): {}").format(modes, gave));
    };
    note(asked, first);
    for (long long more = 1; more <= 2 && asked + more <= model.free; ++more) {
        Attempt again = solve(ops, Solver::Default, py::int_(asked + more));
        if (!suspect(again, asked + more)) {
            again.values = py::reinterpret_borrow<py::list>(pyops::head(*again.values, asked));
            return again;
        }
        note(asked + more, again);
    }
    pyops::raise(PyExc_RuntimeError,
                 py::str("the eigen analysis of {} = {} modes failed: OpenSees' default solver "
                         "gave nothing that can be trusted ({}); ask for more modes than {} = {}: "
                         "the first ones come out the same")
                     .format(name, asked, py::str("; ").attr("join")(solves), name, asked));
}

// What OpenSees wrote, as one line for a message.
std::string one_line(std::string said) {
    std::replace(said.begin(), said.end(), '\n', ' ');
    while (!said.empty() && said.back() == ' ') said.pop_back();
    return said;
}

// OpenSees runs an eigen analysis of a model without analysis objects through a default analysis
// of its own, which stays without an eigen solver: the caller's own next eigen would be refused.
// Such a model is left without analysis objects again, whatever way the analysis ends.
class LeavesNoAnalysis {
public:
    explicit LeavesNoAnalysis(const Ops& ops) : ops_(ops), had_(ops.has_analysis()) {}
    LeavesNoAnalysis(const LeavesNoAnalysis&) = delete;
    LeavesNoAnalysis& operator=(const LeavesNoAnalysis&) = delete;
    ~LeavesNoAnalysis() {
        if (!had_ && !done_) keeping_pending_error([&] { ops_("wipeAnalysis"); });
    }
    // The normal path, where a refusal of the wipe is the caller's to see.
    void done() {
        done_ = true;
        if (!had_) ops_("wipeAnalysis");
    }

private:
    const Ops& ops_;
    bool had_, done_ = false;
};

}  // namespace

Eigenvalues eigenvalues(const Ops& ops, const char* name, py::handle count, bool fullSolver) {
    const Checked model = check_model(ops, name, count);
    LeavesNoAnalysis leaves(ops);
    Solver solver = fullSolver ? Solver::Full : Solver::Default;
    Attempt a = solve(ops, solver, model.modes);
    if (a.values && solver == Solver::Default && suspect(a, 0))
        a = repeat_suspect(ops, name, model, std::move(a));
    if (!a.values && solver == Solver::Default && a.said_that("ArpackSolver")) {
        if (model.free > kFullSolverLimit)
            pyops::raise(
                PyExc_ValueError,
                py::str("{} = {}: the default eigen solver cannot find that many modes of this "
                        "model (it needs about twice as many degrees of freedom with mass as "
                        "modes), and the full solver, which can, is not tried on more than {} free "
                        "degrees of freedom (the model has {}); ask for fewer modes")
                    .format(name, model.modes, kFullSolverLimit, model.free));
        solver = Solver::Full;
        a = attempt(ops, solver, model.modes);
    }
    if (!a.values) {
        py::object error = ops.error_type();
        pyops::raise(error.ptr(), py::str("the eigen analysis of {} = {} modes failed: {}")
                                      .format(name, model.modes, one_line(a.said)));
    }
    // The full solver answers a mode without mass as an infinite eigenvalue (DBL_MAX), which
    // would come out as a period of 4.7e-154.
    long long massed = 0, massless = 0;
    for (py::handle v : *a.values) {
        const std::optional<double> value = convert::plain_number(v);
        if (!value) continue;
        ++(std::isfinite(*value) && *value < DBL_MAX ? massed : massless);
    }
    if (massless > 0)
        pyops::raise(
            PyExc_ValueError,
            py::str("{} = {} modes, but only {} degrees of freedom of the model carry mass: an "
                    "eigen analysis finds one mode per degree of freedom with mass")
                .format(name, model.modes, massed));
    // What OpenSees said on the way is its own business when the solver was the caller's choice.
    if (solver == (fullSolver ? Solver::Full : Solver::Default) && !a.said.empty())
        py::module_::import("sys").attr("stderr").attr("write")(a.said);
    leaves.done();
    return {model.modes, *a.values};
}

}  // namespace rv
