// All nodal displacements and element end forces of the live model, and the largest end forces of
// such a record. Every value is the very object OpenSees answered.
#include "queries/queries.h"

#include "common/deps/ops.h"
#include "common/py/gc_pause.h"
#include "common/py/pyops.h"

namespace rv::queries {

namespace {

// The texts of one end-force record, made once per call rather than once per element.
struct ForceKeys {
    py::str P{"P"}, Vy{"Vy"}, Mz{"Mz"}, Vz{"Vz"}, T{"T"}, My{"My"}, NodeI{"NodeI"}, NodeJ{"NodeJ"};
};

// The number of values in a response; an answer of None holds none.
Py_ssize_t response_length(py::handle values) {
    return values.is_none() ? 0 : static_cast<Py_ssize_t>(py::len(values));
}

// {"NodeI": values[i], "NodeJ": values[j]}
py::object end_pair(const ForceKeys& k, py::handle values, Py_ssize_t i, Py_ssize_t j) {
    py::object pair = pyops::new_record(2);
    pair[k.NodeI] = pyops::item(values, i);
    pair[k.NodeJ] = pyops::item(values, j);
    return pair;
}

// One element's entry. The first half of a "localForce" response belongs to end I, the second to
// end J: six values read P, Vy, Mz per end, twelve values P, Vy, Vz, T, My, Mz, any other length
// gives P and Vy only. Three values or fewer have no end halves (a zeroLength answers one force
// per direction), so the entry keeps its three empty pairs rather than file a shear or a moment
// under "P". The keys always stand P, Vy, Mz first.
py::object force_entry(const ForceKeys& k, py::handle values) {
    const Py_ssize_t n = response_length(values);
    py::object entry = pyops::new_record(n == 12 ? 6 : 3);
    if (n <= 3) {
        entry[k.P] = py::dict();
        entry[k.Vy] = py::dict();
        entry[k.Mz] = py::dict();
        return entry;
    }
    const Py_ssize_t d = n / 2;
    entry[k.P] = end_pair(k, values, 0, d);
    entry[k.Vy] = end_pair(k, values, 1, 1 + d);
    if (n == 6) {
        entry[k.Mz] = end_pair(k, values, 2, 5);
    } else if (n == 12) {
        py::object vz = end_pair(k, values, 2, 8), t = end_pair(k, values, 3, 9),
                   my = end_pair(k, values, 4, 10);
        entry[k.Mz] = end_pair(k, values, 5, 11);
        entry[k.Vz] = vz;
        entry[k.T] = t;
        entry[k.My] = my;
    } else {
        entry[k.Mz] = py::dict();
    }
    return entry;
}

py::object element_forces(const Ops& ops) {
    ops.require_element_nodes(Ops::kComputingForces);
    const ForceKeys keys;
    const py::str localForce("localForce");
    py::object AllElementTag = ops.getEleTags();
    py::dict AllElementForces;
    // Three new dicts per element: cyclic collections during the walk would find nothing to free.
    const GcPause pause;
    for (py::handle tag : pyops::read_items(AllElementTag))
        AllElementForces[tag] = force_entry(keys, ops.eleResponse(tag, localForce));
    return AllElementForces;
}

}  // namespace

py::object getAllNodeDisp(Arguments& c) {
    auto [OpenSeesPyPath] = c.args<1>();
    Ops ops = Ops::load(OpenSeesPyPath);
    py::dict AllNodeDisp;
    py::object nodesList = ops.getNodeTags();
    const GcPause pause;
    for (py::handle tag : pyops::read_items(nodesList)) AllNodeDisp[tag] = ops.nodeDisp(tag);
    return AllNodeDisp;
}

py::object getAllElementForces(Arguments& c) {
    auto [OpenSeesPyPath] = c.args<1>();
    return element_forces(Ops::load(OpenSeesPyPath));
}

py::object getElementForces(Arguments& c) {
    c.args<0>();
    return element_forces(Ops::load());
}

py::object getAllElementForcesMax(Arguments& c) {
    auto [AllElementForces] = c.args<1>();
    py::object maxima = pyops::new_record(3);
    for (const char* key : {"P", "Vy", "Mz"}) maxima[key] = py::int_(0);
    for (py::handle tag : pyops::read_items(AllElementForces)) {
        py::object entry = AllElementForces[tag];
        for (py::handle key : pyops::read_items(entry)) {
            // "Vz", "T" and "My" of a twelve-value entry have no place in the three maxima.
            py::object best = pyops::find(maxima, key);
            if (!best) continue;
            py::object pair = entry[key];
            for (py::handle label : pyops::read_items(pair)) {
                py::object magnitude = pyops::abs(pair[label]);
                if (pyops::gt(magnitude, best)) {
                    maxima[key] = magnitude;
                    best = magnitude;
                }
            }
        }
    }
    return maxima;
}

}  // namespace rv::queries
