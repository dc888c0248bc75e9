// RunStaticElasticFrameAnalysisInOpenSeesPy: the completed frame description built as a
// linear-elastic 2-D model in OpenSees, loaded, analysed in ten steps, read back, tabulated.
#include "common/deps/ops.h"
#include "common/deps/pandas.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "common/shared/ladder.h"
#include "frame/frame.h"
#include "frame/results.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace rv::frame {

namespace {

// Convergence test of the analysis: the largest norm of the unbalanced loads, and the iterations
// allowed per step. A run that fails under it is tried again with kUnbalancePerLoad x the size of
// the loads (load_size): some thousand times the round-off measured on frames of many shapes in
// six unit systems, and some hundred thousand times below what a mechanism leaves unbalanced.
constexpr double kUnbalanceTolerance = 1e-08;
constexpr int kIterations = 6;
constexpr double kUnbalancePerLoad = 1e-10;

// A label of the frame description and the number it stands for in OpenSees.
struct Code {
    const char* label;
    int number;
};
// Fixity labels are matched in lower case, so dX, DX and dx all name the x translation.
constexpr std::array<Code, 3> kFixityPositions{{{"dx", 0}, {"dy", 1}, {"rz", 2}}};
constexpr std::array<Code, 6> kLoadPositions{
    {{"FX", 0}, {"Fx", 0}, {"FY", 1}, {"Fy", 1}, {"MZ", 2}, {"Mz", 2}}};
constexpr std::array<Code, 4> kReleaseCodes{
    {{"None", 0}, {"NodeI", 1}, {"NodeJ", 2}, {"NodeIJ", 3}}};

// label -> number, for looking the caller's labels up as Python does.
template <std::size_t N>
py::dict code_dict(const std::array<Code, N>& codes) {
    py::dict m;
    for (const Code& code : codes) m[code.label] = code.number;
    return m;
}

// Three values per node, one per degree of freedom, gathered from a label -> value record in
// its order. Two labels of one degree of freedom can only differ in case (dx, dX; FX, Fx): a later
// fixity replaces an earlier one, so a caller's entry overrides the base node's default in any
// case, while loads are summed, so neither is lost.
class DofTriple {
public:
    enum Combine { Overwrite, Sum };
    explicit DofTriple(Combine how) : how_(how) {}

    void add(py::handle position, py::handle value) {
        const long long i = convert::to_long(position);
        if (named_[i] && how_ == Sum) values_[i] = values_[i] + value;
        else values_[i] = py::reinterpret_borrow<py::object>(value);
        named_[i] = true;
    }
    const py::object& operator[](int i) const { return values_[i]; }

private:
    Combine how_;
    std::array<py::object, 3> values_{py::int_(0), py::int_(0), py::int_(0)};
    std::array<bool, 3> named_{};
};

// `table[key]`; where `table` is a dict without the key, KeyError `say()`, a message that names
// the key (its repr), where it was met and what is valid. Any other mapping answers for itself.
template <typename Say>
py::object look_up(py::handle table, py::handle key, Say say) {
    if (!PyDict_Check(table.ptr())) return table[key];
    if (py::object found = pyops::find(table, key)) return found;
    pyops::raise(PyExc_KeyError, say());
}

// The frame description's record `key`, read before the first command, so a description that
// lacks it leaves the caller's model alone.
py::object description_record(py::handle model, const char* key, const char* remedy) {
    return look_up(model, py::str(key), [&] {
        return py::str(
                   "RunStaticElasticFrameAnalysisInOpenSeesPy: the frame description has no "
                   "{!r}: {}")
            .format(py::str(key), remedy);
    });
}

// The texts of a table's keys for a message: "'A', 'B'", or "none".
py::str listed(py::handle table) {
    py::list shown;
    for (py::handle key : pyops::read_view(table, "keys")) shown.append(py::repr(key));
    return shown.empty() ? py::str("none") : py::str(", ").attr("join")(shown);
}

// Where an element record stands in the frame, for a message: "the beam of floor 1, bay 1
// (element 20101)", or "element 20101" for a record that does not say (one of the caller's
// making).
py::str element_place(py::handle tag, py::handle element) {
    py::str bare = py::str("element {!r}").format(tag);
    if (!PyDict_Check(element.ptr())) return bare;
    py::object kind = pyops::find(element, py::str("StructuralElement"));
    if (!kind) return bare;
    const bool column = pyops::eq(kind, py::str("Column"));
    const char* what = column                                          ? "column"
                       : pyops::eq(kind, py::str("Beam"))              ? "beam"
                       : pyops::eq(kind, py::str("RightUpDiagonal"))   ? "rising diagonal"
                       : pyops::eq(kind, py::str("RightDownDiagonal")) ? "falling diagonal"
                                                                       : nullptr;
    if (!what) return bare;
    // A diagonal's level is its story, kept under Floor.
    const char* level = column ? "Story" : "Floor";
    const char* position = column ? "ColumnLine" : "Bay";
    py::object at = pyops::find(element, py::str(level)),
               along = pyops::find(element, py::str(position));
    if (!at || !along) return bare;
    const bool beam = pyops::eq(kind, py::str("Beam"));
    return py::str("the {} of {} {}, {} {} ({})")
        .format(what, beam ? "floor" : "story", at, column ? "column line" : "bay", along, bare);
}

py::object length_between(py::handle nodeI, py::handle nodeJ) {
    py::object dx = nodeI["Xcoord"] - nodeJ["Xcoord"];
    py::object dy = nodeI["Ycoord"] - nodeJ["Ycoord"];
    return pyops::pow(pyops::pow(dx, py::int_(2)) + pyops::pow(dy, py::int_(2)), py::float_(0.5));
}

// OpenSees ends the whole process on an element whose length it computes as 0, so such an
// element is refused here. That length is the root of dx*dx + dy*dy in doubles, which underflows
// to 0 for ends a little apart too (1e-300): a squared length below the smallest normal double
// is refused, with a margin against how the sum is rounded.
void check_not_zero_length(py::handle tag, py::handle nodeI, py::handle nodeJ, py::handle recordI,
                           py::handle recordJ) {
    const double dx = convert::to_double(recordI["Xcoord"]) - convert::to_double(recordJ["Xcoord"]);
    const double dy = convert::to_double(recordI["Ycoord"]) - convert::to_double(recordJ["Ycoord"]);
    if (!(dx * dx + dy * dy < std::numeric_limits<double>::min())) return;
    const char* what = (dx == 0.0 && dy == 0.0)
                           ? "element {} has zero length: its nodes {} and {} are at the same point"
                           : "element {} is too short for OpenSees: its nodes {} and {} are closer "
                             "than it can measure";
    pyops::raise(PyExc_ValueError, py::str(what).format(tag, nodeI, nodeJ));
}

// The loads as they went to OpenSees, kept to measure how large the numbers of this frame are
// should the analysis fail (only then are they converted).
struct AppliedLoads {
    py::list forces;       // nodal force components
    py::list moments;      // nodal moments
    py::list lineLoads;    // beam loads w
    py::list lineLengths;  // the lengths they act on
};

// (sum of |nodal forces| + sum of |w| x L) x max(1, frame extent) + sum of |nodal moments|: a bound
// on the numbers in the unbalanced forces and moments, in the frame's own units.
double load_size(const AppliedLoads& loads, py::handle nodes) {
    double forces = 0.0, moments = 0.0;
    for (py::handle f : loads.forces) forces += std::fabs(convert::to_double(f));
    for (std::size_t i = 0; i < py::len(loads.lineLoads); ++i)
        forces += std::fabs(convert::to_double(loads.lineLoads[i])) *
                  convert::to_double(loads.lineLengths[i]);
    for (py::handle m : loads.moments) moments += std::fabs(convert::to_double(m));
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    bool first = true;
    for (py::handle node : pyops::read_view(nodes, "values")) {
        const double x = convert::to_double(node["Xcoord"]), y = convert::to_double(node["Ycoord"]);
        xMin = first ? x : std::min(xMin, x);
        xMax = first ? x : std::max(xMax, x);
        yMin = first ? y : std::min(yMin, y);
        yMax = first ? y : std::max(yMax, y);
        first = false;
    }
    return forces * std::max({1.0, xMax - xMin, yMax - yMin}) + moments;
}

}  // namespace

py::object RunStaticElasticFrameAnalysisInOpenSeesPy(Arguments& c) {
    auto [model] = c.args<1>();
    Ops ops = Ops::load();
    Pandas pd;
    // Each number of the records as the int or float OpenSees reads, converted before the command
    // that takes it: OpenSees itself would run a conversion of the caller's (which may start
    // another model) halfway through a command.
    auto plain = [](py::handle value) { return convert::opensees_value(value); };

    const char* built =
        "call buildModelData(ModelData) first, which completes the description "
        "with its node and element records";
    py::object elements = description_record(model, "ElementDataArray", built);
    py::object nodes = description_record(model, "NodeDataArray", built);
    py::object sections = description_record(
        model, "SectionLibrary",
        "give the sections the members name, {label: {'A': ..., 'E': ..., 'Iz': ...}}");
    ops.wipe();
    ops("model", "basic", "-ndm", 2, "-ndf", 3);
    for (py::handle label : pyops::read_view(sections, "keys"))
        sections[label]["SectionLabel"] = label;

    for (py::handle item : pyops::read_view(nodes, "items")) {
        py::object tag = item[py::int_(0)], node = item[py::int_(1)];
        ops("node", plain(tag), plain(node["Xcoord"]), plain(node["Ycoord"]));
    }
    py::dict fixityMap = code_dict(kFixityPositions);
    for (py::handle item : pyops::read_view(nodes, "items")) {
        py::object tag = item[py::int_(0)], node = item[py::int_(1)];
        if (!pyops::contains(node, "NodeFixity")) continue;
        DofTriple fixed(DofTriple::Overwrite);
        for (py::handle pair : pyops::read_view(node["NodeFixity"], "items")) {
            py::object label = pair[py::int_(0)], lower = label.attr("lower")();
            py::object position = look_up(fixityMap, lower, [&] {
                return py::str(
                           "node {!r} has the NodeFixity label {!r}, whose lower case {!r} is "
                           "none of 'dx', 'dy', 'rz' (dX, dY and rZ in any case)")
                    .format(tag, label, lower);
            });
            fixed.add(position, pair[py::int_(1)]);
        }
        ops("fix", plain(tag), plain(fixed[0]), plain(fixed[1]), plain(fixed[2]));
    }

    py::dict releaseMap = code_dict(kReleaseCodes);
    for (py::handle item : pyops::read_view(elements, "items")) {
        py::object tag = item[py::int_(0)], element = item[py::int_(1)];
        ops("geomTransf", "Linear", plain(tag));
        py::object label = element["SectionLabel"];
        if (pyops::eq(label, py::int_(0))) continue;
        py::object section = look_up(sections, label, [&] {
            return py::str("{} names section {!r}, which SectionLibrary lacks; it holds {}")
                .format(element_place(tag, element), label, listed(sections));
        });
        py::object nodeI = element["NodeI"], nodeJ = element["NodeJ"];
        auto end = [&](const py::object& node, const char* which) {
            return look_up(nodes, node, [&] {
                return py::str("{} has {} {!r}, which NodeDataArray lacks")
                    .format(element_place(tag, element), which, node);
            });
        };
        py::object recordI = end(nodeI, "NodeI"), recordJ = end(nodeJ, "NodeJ");
        element["ElementLength"] = length_between(recordI, recordJ);
        check_not_zero_length(tag, nodeI, nodeJ, recordI, recordJ);
        auto property = [&](const char* name) {
            return plain(look_up(section, py::str(name), [&] {
                return py::str(
                           "section {!r} of SectionLibrary has no {!r}: a section needs 'A', "
                           "'E' and 'Iz'")
                    .format(label, py::str(name));
            }));
        };
        py::object A = property("A"), E = property("E"), Iz = property("Iz");
        const bool released = pyops::contains(element, "BeamMomentRelease") &&
                              !pyops::eq(element["BeamMomentRelease"], py::int_(0));
        py::object t = plain(tag), i = plain(nodeI), j = plain(nodeJ);
        if (released) {
            py::object code = element["BeamMomentRelease"];
            py::object number = look_up(releaseMap, code, [&] {
                return py::str(
                           "{} has the BeamMomentRelease {!r}, none of 0, 'None', 'NodeI', "
                           "'NodeJ', 'NodeIJ'")
                    .format(element_place(tag, element), code);
            });
            ops("element", "elasticBeamColumn", t, i, j, A, E, Iz, t, "-release", number);
        } else {
            ops("element", "elasticBeamColumn", t, i, j, A, E, Iz, t);
        }
    }

    AppliedLoads applied;
    ops("timeSeries", "Linear", 1);
    ops("pattern", "Plain", 1, 1);
    for (py::handle item : pyops::read_view(elements, "items")) {
        py::object tag = item[py::int_(0)], element = item[py::int_(1)];
        if (!pyops::contains(element, "DistributedGravityLoad")) continue;
        // Beams run left to right, so local y is up: a positive (downward) load is negated.
        py::object w = py::float_(-1.0) * element["DistributedGravityLoad"];
        ops("eleLoad", "-ele", plain(tag), "-type", "-beamUniform", plain(w));
        if (!pyops::contains(element, "ElementLength"))
            continue;  // no member: the load acts on nothing
        applied.lineLoads.append(w);
        applied.lineLengths.append(element["ElementLength"]);
    }

    ops("timeSeries", "Linear", 2);
    ops("pattern", "Plain", 2, 2);
    py::dict loadMap = code_dict(kLoadPositions);
    for (py::handle item : pyops::read_view(nodes, "items")) {
        py::object tag = item[py::int_(0)], node = item[py::int_(1)];
        if (!pyops::contains(node, "NodalLoad")) continue;
        DofTriple load(DofTriple::Sum);
        for (py::handle pair : pyops::read_view(node["NodalLoad"], "items")) {
            py::object label = pair[py::int_(0)];
            py::object position = look_up(loadMap, label, [&] {
                return py::str(
                           "node {!r} has the NodalLoad label {!r}, none of 'FX', 'FY', 'MZ', "
                           "'Fx', 'Fy', 'Mz'")
                    .format(tag, label);
            });
            load.add(position, pair[py::int_(1)]);
        }
        ops("load", plain(tag), plain(load[0]), plain(load[1]), plain(load[2]));
        applied.forces.append(load[0]);
        applied.forces.append(load[1]);
        applied.moments.append(load[2]);
    }

    ops("wipeAnalysis");
    ops("constraints", "Plain");
    ops("numberer", "RCM");
    ops("system", "UmfPack");
    ops("test", "NormUnbalance", kUnbalanceTolerance, kIterations);
    ops("algorithm", "Newton");
    ops("integrator", "LoadControl", 0.1);
    ops("analysis", "Static");
    py::object ok = ladder::analyze_in_chunks(ops, 10);
    // Each step of this linear analysis is solved by its first iteration; the unbalance left is
    // round-off, which grows with the numbers of the unit system and can pass the fixed tolerance
    // (newtons and millimetres). A run that fails is run again from the start with a tolerance
    // scaled to the loads. A mechanism's unbalance stays of the order of its loads, so it still
    // fails, and a frame that passes the first run issues nothing more.
    if (!pyops::eq(ok, py::int_(0))) {
        const double tolerance = kUnbalancePerLoad * load_size(applied, nodes);
        if (std::isfinite(tolerance) && tolerance > kUnbalanceTolerance) {
            ops("reset");
            ops("test", "NormUnbalance", tolerance, kIterations);
            ok = ladder::analyze_in_chunks(ops, 10);
        }
    }
    pyprint(py::str(pyops::eq(ok, py::int_(0)) ? "ANALYSIS COMPLETE!!"
                                               : "PROBLEM!!!! ANALYSIS DID NOT CONVERGE!"));

    py::dict output = new_analysis_output();
    py::object displacements = output["NodalDisplacements"], forces = output["ElementForces"];
    for (py::handle tag : pyops::read_view(nodes, "keys")) displacements[tag] = ops.nodeDisp(tag);
    for (py::handle tag : pyops::read_view(elements, "keys"))
        forces[tag] = ops.eleResponse(tag, "localForce");

    ResultTables tables = result_tables(pd, output);
    label_columns(tables);
    write_limits(pd, tables);

    set_global("NodeDataTable", record_table(pd, nodes));
    set_global("SectionDataTable", record_table(pd, sections));
    set_global("ElementDataTable", record_table(pd, elements));

    ops.wipe();

    py::dict record;
    record["ok"] = ok;
    record["AnalysisOutput"] = output;
    record["ElementForcesTable"] = tables.forces;
    record["NodalDisplacementTable"] = tables.displacements;
    for (const char* key : {"ElementForceLimits", "ElementForceLimitsTable",
                            "NodalDisplacementLimits", "NodalDisplacementLimitsTable"})
        record[key] = global(key);
    return record;
}

}  // namespace rv::frame
