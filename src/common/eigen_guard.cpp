#include "common/eigen_guard.h"

#include "common/convert.h"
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

std::vector<long long> tags(const py::object& answer) {
    if (answer.is_none()) return {};
    if (!PySequence_Check(answer.ptr())) return {convert::to_long(answer)};
    return convert::to_longs(answer);
}

// Every (node, dof) that `nodesQuery` names through `dofsQuery`: the fixed ones, or those of
// multi-point constraints.
std::set<Dof> dofs_of(const Ops& ops, const char* nodesQuery, const char* dofsQuery) {
    const py::object dofsOf = ops.command(dofsQuery);
    std::set<Dof> out;
    for (long long n : tags(ops(nodesQuery)))
        for (long long d : tags(pyops::call(dofsOf, py::int_(n)))) out.insert({n, d});
    return out;
}

// Trial accelerations set for a check and put back to the committed ones, which they equal after
// every analysis step. OpenSees' setNodeAccel sets one degree of freedom over the committed
// accelerations of its node, so each node takes one at a time.
class Accelerations {
public:
    explicit Accelerations(const Ops& ops) : set_(ops.command("setNodeAccel")), get_(ops.command("nodeAccel")) {}
    Accelerations(const Accelerations&) = delete;
    Accelerations& operator=(const Accelerations&) = delete;

    void bump(long long node, long long dof) {
        const py::int_ n(node), d(dof);
        py::object committed = pyops::call(get_, n, d);
        touched_.push_back({n, d});
        pyops::call(set_, n, d, pyops::add(committed, py::float_(1.0)));
    }

    // The normal path: every node back, an error of OpenSees propagating.
    void restore() {
        std::vector<std::pair<py::int_, py::int_>> touched = std::move(touched_);
        touched_.clear();
        for (const auto& [n, d] : touched) pyops::call(set_, n, d, pyops::call(get_, n, d));
    }

    // An error path: every node back, keeping the error on its way to the caller.
    ~Accelerations() {
        if (touched_.empty()) return;
        py::error_scope pending;
        for (const auto& [n, d] : touched_) {
            PyObject* committed = PyObject_CallFunctionObjArgs(get_.ptr(), n.ptr(), d.ptr(), nullptr);
            PyObject* r = committed ? PyObject_CallFunctionObjArgs(set_.ptr(), n.ptr(), d.ptr(), committed, nullptr) : nullptr;
            Py_XDECREF(r);
            Py_XDECREF(committed);
            if (!r) PyErr_Clear();
        }
    }

private:
    py::object set_, get_;
    std::vector<std::pair<py::int_, py::int_>> touched_;
};

// Whether any element puts inertia on a free degree of freedom: the force with inertia of every
// element, before and after a unit trial acceleration of that degree of freedom at every node
// free in it. An element's mass shows there whatever kind of element it is; OpenSees has no query
// of element mass.
bool elements_have_mass(const Ops& ops, const std::map<long long, long long>& ndf, const std::set<Dof>& fixed) {
    const std::vector<long long> elements = ops.element_tags();
    if (elements.empty()) return false;
    const py::object force = ops.command("eleDynamicalForce");
    std::vector<std::vector<double>> before;
    for (long long e : elements) before.push_back(numbers(pyops::call(force, py::int_(e))));
    long long most = 0;
    for (const auto& [n, k] : ndf) most = std::max(most, k);
    for (long long d = 1; d <= most; ++d) {
        Accelerations accelerations(ops);
        for (const auto& [n, k] : ndf)
            if (d <= k && !fixed.count({n, d})) accelerations.bump(n, d);
        bool moved = false;
        for (std::size_t i = 0; i < elements.size() && !moved; ++i)
            moved = numbers(pyops::call(force, py::int_(elements[i]))) != before[i];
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

    const std::set<Dof> fixed = dofs_of(ops, "getFixedNodes", "getFixedDOFs");
    const std::set<Dof> constrained = dofs_of(ops, "getConstrainedNodes", "getConstrainedDOFs");
    const py::object nodeMass = ops.command("nodeMass");
    std::map<long long, long long> ndf;
    long long free = 0;
    bool nodalMass = false;
    for (long long n : nodes) {
        const std::vector<double> mass = numbers(pyops::call(nodeMass, py::int_(n)));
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
