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
    // The degrees of freedom not fixed, the constrained ones among them.
    long long unfixed;
    // Whether a degree of freedom is fixed or constrained: where none is, a constraint handler has
    // nothing to put into the system.
    bool constrained;
    // The nodes with a nodal mass, and their masses.
    std::vector<std::pair<long long, std::vector<double>>> masses;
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
    long long free = 0, unfixed = 0;
    bool nodalMass = false;
    std::optional<long long> nonFiniteMass;
    std::vector<std::pair<long long, std::vector<double>>> masses;
    for (long long n : nodes) {
        std::vector<double> mass = numbers(ops.nodeMass(py::int_(n)));
        if (!nonFiniteMass && !all_finite(mass)) nonFiniteMass = n;
        ndf[n] = static_cast<long long>(mass.size());
        for (long long d = 1; d <= ndf[n]; ++d) {
            if (fixed.count({n, d})) continue;
            ++unfixed;
            // A mass on a constrained degree of freedom is carried by the one it follows.
            if (!constrained.count({n, d})) ++free;
            nodalMass = nodalMass || mass[static_cast<std::size_t>(d - 1)] != 0.0;
        }
        if (std::any_of(mass.begin(), mass.end(), [](double m) { return m != 0.0; }))
            masses.emplace_back(n, std::move(mass));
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
    return {modes, free, unfixed, !fixed.empty() || !constrained.empty(), std::move(masses)};
}

enum class Solver { Default, Full, SymmetricBand };

// One eigen command: what it answered (nothing when OpenSees refused it) and what it wrote.
struct Attempt {
    Solver solver;
    std::optional<py::list> values;
    std::string said;

    bool said_that(const char* words) const { return said.find(words) != std::string::npos; }
};

Attempt attempt(const Ops& ops, Solver solver, py::handle modes) {
    Attempt out{solver, std::nullopt, {}};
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

// The answer cut to its first `modes` values.
Attempt cut(Attempt a, long long modes) {
    a.values = py::reinterpret_borrow<py::list>(pyops::head(*a.values, modes));
    return a;
}

// What a default solve of `modes` modes gave, for a message.
py::str gave(long long modes, const Attempt& a) {
    py::object what = a.values ? py::object(py::repr(*a.values)) : py::str("refused");
    if (a.values && a.said_that(kIterationLimit))
        what = py::str("{}, stopped at its iteration limit").format(what);
    return py::str("eigen({}): {}").format(modes, what);
}

// OpenSees solves an eigen analysis under the constraint handler of the analysis: the system it
// solves is the one that handler made. Where the handler condensed every constraint out
// ("Transformation"; so does OpenSees' own analysis where the caller set no handler), that system
// is the model's. Where it kept them, as penalty springs ("Penalty") or Lagrange multipliers
// ("Lagrange"), the system has modes of the handler's own beside the model's: a penalty brings a
// mass as large as its stiffness (an eigenvalue of 1.0 that moves next to none of the model's
// mass), a multiplier a negative eigenvalue. The full solver answers them first (1.0 four times,
// -4324.3 or -1.0 on a building with rigid floors, 1.0 on a portal with fixed bases), the default
// one where they are among the lowest (1.0 on a mass on a spring). Where the handler left out the
// constraints it could not condense ("Plain"), the system is another model's. The sign, after a
// solve through the handler: the system holds more equations than the model has degrees of
// freedom neither fixed nor constrained (Transformation: as many; Penalty: every degree of
// freedom; Lagrange: more still), one for every degree of freedom not fixed where constraints were
// left out. A model without a fixed or constrained degree of freedom gives a handler nothing to do.
struct KeptConstraints {
    long long equations;
    bool leftOut;
};

std::optional<KeptConstraints> kept_constraints(const Ops& ops, const Checked& model) {
    if (!model.constrained) return std::nullopt;
    const std::optional<long long> equations = ops.system_size();
    if (!equations || *equations <= model.free) return std::nullopt;
    return KeptConstraints{*equations, *equations == model.unfixed};
}

// RuntimeError: `what` says what cannot be trusted, and why where it can; `solver` solved it
// under the handler that `kept` describes; `waysOut` says what the caller can do.
[[noreturn]] void refuse_handlers_answer(const Checked& model, const KeptConstraints& kept,
                                         const py::str& what, const char* solver,
                                         const std::string& waysOut) {
    const py::str how =
        kept.leftOut
            ? py::str(
                  "leaves out the constraints it cannot condense ({} equations, one for every "
                  "degree of freedom not fixed, for the model's {} that are neither fixed nor "
                  "constrained): its modes are those of a model without them")
            : py::str(
                  "keeps the constraints in the system ({} equations for the model's {} "
                  "degrees of freedom that are neither fixed nor constrained) where "
                  "\"Transformation\" condenses them out: modes of the handler's own come "
                  "among the model's");
    pyops::raise(PyExc_RuntimeError,
                 py::str("{}: {} solves under the constraint handler of the analysis, which {}; {}")
                     .format(what, solver, how.format(kept.equations, model.free), waysOut));
}

constexpr const char* kHandlerWaysOut =
    "give your analysis ops.constraints(\"Transformation\"), or call ops.wipeAnalysis() before "
    "this call";

// How much of a mode the model's nodal masses carry: the sum of m * phi^2 over them, 1 for a mode
// of a model whose mass is all nodal (OpenSees scales each mode to a generalized mass of 1), next
// to none for a mode of a penalty's own (1e-11 and less here).
double nodal_share(const Ops& ops, const Checked& model, long long mode) {
    double share = 0.0;
    for (const auto& [node, mass] : model.masses) {
        const std::vector<double> shape =
            numbers(ops.nodeEigenvector(py::int_(node), py::int_(mode)));
        for (std::size_t d = 0; d < std::min(mass.size(), shape.size()); ++d)
            share += mass[d] * shape[d] * shape[d];
    }
    return share;
}

// The share of a mode its nodal masses must carry for the mode to be taken for the model's, under
// a handler that kept the constraints.
constexpr double kModelsShare = 0.5;

// A default-solver answer, `values`, through a handler that kept the constraints
// (kept_constraints) stands only where every mode is the model's: its eigenvalue positive and at
// least half of it carried by the model's nodal masses (a model whose mass is partly element mass
// may fall short: refused, with the same ways out); through a handler that left constraints out,
// never. RuntimeError otherwise, naming the mode.
void require_models_modes(const Ops& ops, const char* name, const Checked& model,
                          const py::list& values) {
    const std::optional<KeptConstraints> kept = kept_constraints(ops, model);
    if (!kept) return;
    const py::str cannot =
        py::str("the eigen analysis of {} = {} modes cannot be trusted").format(name, model.modes);
    const char* solver = "OpenSees' default solver";
    if (kept->leftOut) refuse_handlers_answer(model, *kept, cannot, solver, kHandlerWaysOut);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const long long mode = static_cast<long long>(i) + 1;
        const py::object value = values[i];
        if (!pyops::gt(value, py::int_(0)))
            refuse_handlers_answer(
                model, *kept,
                py::str("{}: mode {} has the eigenvalue {!r}").format(cannot, mode, value), solver,
                kHandlerWaysOut);
        const double share = nodal_share(ops, model, mode);
        if (share < kModelsShare)
            refuse_handlers_answer(model, *kept,
                                   py::str("{}: the model's nodal masses carry {:.2g} of mode {} "
                                           "(eigenvalue {!r})")
                                       .format(cannot, share, mode, value),
                                   solver, kHandlerWaysOut);
    }
}

// The full solver where the default one cannot give the modes asked (`why`, how it failed): on
// models of up to kFullSolverLimit free degrees of freedom, and only where its answer is the
// model's (kept_constraints). A larger model raises `tooLarge`'s type with its text.
struct Refusal {
    PyObject* type;
    py::str text;
};
Attempt stand_in(const Ops& ops, const char* name, const Checked& model, const py::str& why,
                 const Refusal& tooLarge) {
    if (model.free > kFullSolverLimit) pyops::raise(tooLarge.type, tooLarge.text);
    Attempt a = attempt(ops, Solver::Full, model.modes);
    if (const std::optional<KeptConstraints> kept = kept_constraints(ops, model)) {
        const bool fewer = pyops::gt(model.modes, py::int_(1));
        refuse_handlers_answer(model, *kept,
                               py::str("the eigen analysis of {} = {} modes cannot be trusted: {}, "
                                       "and the full solver stands in for it")
                                   .format(name, model.modes, why),
                               "the full solver",
                               std::string(fewer ? "ask for fewer modes, " : "") + kHandlerWaysOut);
    }
    return a;
}

// The default solver (ARPACK) is asked for one mode more than wanted, and its answer cut to the
// modes wanted. Asked for just as many, it can miss the second of two equal modes (the X and Y
// sway of a symmetric building) and answer the next mode in its place, with no word: with two
// modes asked, 9 answers in 207 of a sweep over buildings with rigid floors; with one more mode
// asked, none, and that costs about what the first solve costs. The lowest mode alone cannot be
// missed so (it is asked as one), nor can any where one more would be every free degree of
// freedom: the solver then searches the whole space (and refuses every one asked).
// Where that answer cannot be taken as it stands (see suspect), the same solver is asked again for
// one, then two more modes: a larger search converges where the smallest cannot, and its first
// modes are the ones asked. The first clean answer stands; when none is and more modes cannot be
// asked (the solver refused the last of them, or the model has no more), the full solver stands
// in; otherwise RuntimeError names each solve and what it gave, and the way out. Where the default
// solver refuses the first solve (it finds about half as many modes as there are degrees of
// freedom with mass, and none of a model of one), the full solver stands in.
Attempt default_solve(const Ops& ops, const char* name, const Checked& model) {
    const long long asked = convert::to_long(model.modes);
    const long long first = asked > 1 && asked + 1 < model.free ? asked + 1 : asked;
    Attempt a = solve(ops, Solver::Default, py::int_(first));
    if (!a.values) {
        // Any refusal but the solver's own is OpenSees' to say.
        if (!a.said_that("ArpackSolver")) return a;
        const py::str why =
            py::str(
                "the default eigen solver cannot find that many modes of this model (it needs "
                "about twice as many degrees of freedom with mass as modes{})")
                .format(first > asked ? py::str(", and is asked for one more than wanted, so that "
                                                "no mode of a pair of equal ones is left out")
                                      : py::str(""));
        return stand_in(ops, name, model, why,
                        {PyExc_ValueError,
                         py::str("{} = {}: {}, and the full solver, which can, is not tried on "
                                 "more than {} free degrees of freedom (the model has {}); ask "
                                 "for fewer modes")
                             .format(name, model.modes, why, kFullSolverLimit, model.free)});
    }
    if (!suspect(a, 0)) return cut(std::move(a), asked);

    py::list solves;
    solves.append(gave(first, a));
    // Whether more modes cannot help: none can be asked, or the solver refused the last ones.
    bool noMore = true;
    for (long long modes = first + 1; modes <= first + 2 && modes <= model.free; ++modes) {
        Attempt again = solve(ops, Solver::Default, py::int_(modes));
        if (!suspect(again, modes)) return cut(std::move(again), asked);
        solves.append(gave(modes, again));
        noMore = !again.values;
    }
    const py::object listed = py::str("; ").attr("join")(solves);
    if (noMore)
        return stand_in(ops, name, model,
                        py::str("OpenSees' default solver gave nothing that can be trusted ({}) "
                                "and cannot be asked for more modes")
                            .format(listed),
                        {PyExc_RuntimeError,
                         py::str("the eigen analysis of {} = {} modes failed: OpenSees' default "
                                 "solver gave nothing that can be trusted ({}) and cannot be "
                                 "asked for more modes, and the full solver is not tried on more "
                                 "than {} free degrees of freedom (the model has {})")
                             .format(name, asked, listed, kFullSolverLimit, model.free)});
    pyops::raise(PyExc_RuntimeError,
                 py::str("the eigen analysis of {} = {} modes failed: OpenSees' default solver "
                         "gave nothing that can be trusted ({}); ask for more modes than {} = {}: "
                         "the first ones come out the same")
                     .format(name, asked, listed, name, asked));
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
    Attempt a{Solver::Full, std::nullopt, {}};
    if (fullSolver) {
        a = solve(ops, Solver::Full, model.modes);
        if (const std::optional<KeptConstraints> kept = kept_constraints(ops, model))
            refuse_handlers_answer(
                model, *kept,
                py::str("the eigen analysis of {} = {} modes by the full solver cannot be trusted")
                    .format(name, model.modes),
                "the full solver",
                std::string("use the default solver (fullGenLapack=False), ") + kHandlerWaysOut);
    } else {
        a = default_solve(ops, name, model);
        if (a.values && a.solver == Solver::Default)
            require_models_modes(ops, name, model, *a.values);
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
    if (a.solver == (fullSolver ? Solver::Full : Solver::Default) && !a.said.empty())
        py::module_::import("sys").attr("stderr").attr("write")(a.said);
    leaves.done();
    return {model.modes, *a.values};
}

}  // namespace rv
