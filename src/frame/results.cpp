// getAnalysisResults, and the result tables and extreme values that the static analysis
// builds the same way.
#include "frame/results.h"

#include "common/deps/ops.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "frame/frame.h"

#include <cmath>
#include <string>
#include <vector>

namespace rv::frame {

py::dict new_analysis_output() {
    py::dict output;
    output["ElementForces"] = py::dict();
    output["NodalDisplacements"] = py::dict();
    return output;
}

py::list force_columns() {
    py::list columns;
    for (const char* name :
         {"Px_NodeI", "Vy_NodeI", "Mz_NodeI", "Px_NodeJ", "Vy_NodeJ", "Mz_NodeJ"})
        columns.append(name);
    return columns;
}

py::list displacement_columns() {
    py::list columns;
    for (const char* name : {"dispX", "dispY", "rotZ"}) columns.append(name);
    return columns;
}

// pandas' own reductions, per column over all rows: ties go to the first row, and the
// absolute entries report magnitudes.
void fill_limits(const py::dict& limits, const py::object& table, const char* holder) {
    const std::string h(holder);
    py::object magnitudes = table.attr("abs")();
    limits["Maximum_Value"] = table.attr("max")();
    limits[py::str("Maximum_" + h)] = table.attr("idxmax")();
    limits["Minimum_Value"] = table.attr("min")();
    limits[py::str("Minimum_" + h)] = table.attr("idxmin")();
    limits["MaximumAbsolute_Value"] = magnitudes.attr("max")();
    limits[py::str("MaximumAbsolute_" + h)] = magnitudes.attr("idxmax")();
}

ResultTables result_tables(const Pandas& pd, const py::dict& output) {
    return {pd.transposed_from_dict(output["ElementForces"]),
            pd.transposed_from_dict(output["NodalDisplacements"])};
}

void label_columns(const ResultTables& tables) {
    tables.forces.attr("columns") = force_columns();
    tables.displacements.attr("columns") = displacement_columns();
}

namespace {

// Whether the records make an object table that the direct build gives cell for cell: a non-empty
// dict of dicts keyed by text, no None (pandas' inference would make it NaN), and one record at
// least that pandas must keep as objects (a dict, list or tuple value, or a text beside a number
// or a bool), which turns the whole transposed table into objects.
bool object_records(py::handle records) {
    if (!PyDict_CheckExact(records.ptr()) || py::len(records) == 0) return false;
    bool objects = false;
    for (auto item : py::reinterpret_borrow<py::dict>(records)) {
        if (!PyDict_CheckExact(item.second.ptr())) return false;
        bool text = false, other = false;
        for (auto field : py::reinterpret_borrow<py::dict>(item.second)) {
            if (!PyUnicode_CheckExact(field.first.ptr()) || field.second.is_none()) return false;
            const py::handle v = field.second;
            if (PyDict_Check(v.ptr()) || PyList_Check(v.ptr()) || PyTuple_Check(v.ptr()))
                objects = true;
            else if (PyUnicode_Check(v.ptr())) text = true;
            else if (PyBool_Check(v.ptr()) || PyLong_CheckExact(v.ptr()) ||
                     PyFloat_CheckExact(v.ptr()))
                other = true;
        }
        objects = objects || (text && other);
    }
    return objects;
}

}  // namespace

py::object record_table(const Pandas& pd, py::handle records) {
    if (!object_records(records)) return pd.transposed_from_dict(records);
    py::dict seen;  // the keys in the order first met
    for (auto item : py::reinterpret_borrow<py::dict>(records))
        for (auto field : py::reinterpret_borrow<py::dict>(item.second))
            if (!pyops::find(seen, field.first)) seen[field.first] = py::none();
    py::list columns = pyops::read_list(seen);
    py::float_ missing(std::nan(""));
    py::list rows;
    for (auto item : py::reinterpret_borrow<py::dict>(records)) {
        py::list row(py::len(columns));
        std::size_t k = 0;
        for (py::handle key : columns) {
            py::object value = pyops::find(item.second, key);
            row[k++] = value ? value : missing;
        }
        rows.append(row);
    }
    using namespace pybind11::literals;
    return pd.DataFrame(rows, "index"_a = pyops::read_list(records), "columns"_a = columns,
                        "dtype"_a = "object");
}

void write_limits(const Pandas& pd, const ResultTables& tables) {
    py::dict forceLimits;
    set_global("ElementForceLimits", forceLimits);
    fill_limits(forceLimits, tables.forces, "Element");
    set_global("ElementForceLimitsTable", pd.transposed_from_dict(forceLimits));
    py::dict displacementLimits;
    set_global("NodalDisplacementLimits", displacementLimits);
    fill_limits(displacementLimits, tables.displacements, "Node");
    set_global("NodalDisplacementLimitsTable", pd.transposed_from_dict(displacementLimits));
}

py::object getAnalysisResults(Arguments&) {
    Ops ops = Ops::load();
    ops.require_element_nodes(Ops::kComputingForces);
    Pandas pd;

    py::dict output = new_analysis_output();
    set_global("AnalysisOutput", output);
    py::object displacements = output["NodalDisplacements"], forces = output["ElementForces"];
    const std::vector<long long> nodeTags = ops.node_tags();
    for (long long tag : nodeTags) displacements[py::int_(tag)] = ops.nodeDisp(py::int_(tag));
    for (long long tag : ops.element_tags())
        forces[py::int_(tag)] = ops.eleResponse(py::int_(tag), "localForce");

    // The tables are globals before they are labelled: a model that is no 2-D frame fails at the
    // labels with both already replaced.
    ResultTables tables = result_tables(pd, output);
    set_global("ElementForcesTable", tables.forces);
    set_global("NodalDisplacementTable", tables.displacements);
    // An empty domain is mostly one that the frame analysis has just wiped: say so, rather than
    // let the labelling fail on tables without rows.
    if (nodeTags.empty())
        pyops::raise(
            PyExc_RuntimeError,
            py::str(
                "getAnalysisResults reads a model that is live in OpenSees, and the OpenSees "
                "domain has no nodes. RunStaticElasticFrameAnalysisInOpenSeesPy wipes the domain "
                "when it ends and returns its results itself: use the record it returns."));
    label_columns(tables);
    write_limits(pd, tables);

    py::dict record;
    for (const char* key :
         {"AnalysisOutput", "ElementForcesTable", "NodalDisplacementTable", "ElementForceLimits",
          "ElementForceLimitsTable", "NodalDisplacementLimits", "NodalDisplacementLimitsTable"})
        record[key] = global(key);
    return record;
}

}  // namespace rv::frame
