#include "common/eigen_guard.h"

#include "common/convert.h"
#include "common/pending_error.h"
#include "common/pyops.h"

#include <algorithm>
#include <map>
#include <set>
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
    void put_back(const py::int_& n, const py::int_& d) const { ops_("setNodeAccel", n, d, ops_.nodeAccel(n, d)); }

    Ops ops_;
    std::vector<std::pair<py::int_, py::int_>> touched_;
};

// Whether any element puts inertia on a free degree of freedom: the force with inertia of every
// element, before and after a unit trial acceleration of that degree of freedom at every node
// free in it. An element's mass shows there whatever kind of element it is; OpenSees has no query
// of element mass.
bool elements_have_mass(const Ops& ops, const std::map<long long, long long>& ndf, const std::set<Dof>& fixed) {
    const std::vector<long long> elements = ops.element_tags();
    if (elements.empty()) return false;
    std::vector<std::vector<double>> before;
    for (long long e : elements) before.push_back(numbers(ops.eleDynamicalForce(py::int_(e))));
    long long most = 0;
    for (const auto& [n, k] : ndf) most = std::max(most, k);
    for (long long d = 1; d <= most; ++d) {
        Accelerations accelerations(ops);
        for (const auto& [n, k] : ndf)
            if (d <= k && !fixed.count({n, d})) accelerations.bump(n, d);
        bool moved = false;
        for (std::size_t i = 0; i < elements.size() && !moved; ++i)
            moved = numbers(ops.eleDynamicalForce(py::int_(elements[i]))) != before[i];
        accelerations.restore();
        if (moved) return true;
    }
    return false;
}

}  // namespace

py::int_ require_eigen_ready(const Ops& ops, const char* name, py::handle count) {
    const py::int_ modes = convert::to_index(count);
    const std::vector<long long> nodes = ops.node_tags();
    if (nodes.empty())
        pyops::raise(PyExc_RuntimeError, py::str("the model has no nodes: an eigen analysis needs nodes with mass"));

    const std::set<Dof> fixed = dofs_of(ops, &Ops::getFixedNodes, &Ops::getFixedDOFs);
    const std::set<Dof> constrained = dofs_of(ops, &Ops::getConstrainedNodes, &Ops::getConstrainedDOFs);
    std::map<long long, long long> ndf;
    long long free = 0;
    bool nodalMass = false;
    for (long long n : nodes) {
        const std::vector<double> mass = numbers(ops.nodeMass(py::int_(n)));
        ndf[n] = static_cast<long long>(mass.size());
        for (long long d = 1; d <= ndf[n]; ++d) {
            if (fixed.count({n, d})) continue;
            // A mass on a constrained degree of freedom is carried by the one it follows.
            if (!constrained.count({n, d})) ++free;
            nodalMass = nodalMass || mass[static_cast<std::size_t>(d - 1)] != 0.0;
        }
    }
    if (free == 0)
        pyops::raise(PyExc_RuntimeError,
                     py::str("every degree of freedom of the model is fixed or constrained: an eigen analysis needs "
                             "free ones"));
    if (pyops::lt(modes, py::int_(1)) || pyops::gt(modes, py::int_(free)))
        pyops::raise(PyExc_ValueError,
                     py::str("{} must be from 1 to {}, the number of free degrees of freedom of the model (got {})")
                         .format(name, free, modes));
    if (!nodalMass && !elements_have_mass(ops, ndf, fixed))
        pyops::raise(PyExc_RuntimeError,
                     py::str("the model has no mass on its free degrees of freedom (no nodal mass, no element mass): "
                             "an eigen analysis needs mass"));
    return modes;
}

}  // namespace rv
