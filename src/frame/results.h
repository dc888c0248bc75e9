// The frame tool's result record, shared by the static analysis and the live-frame extraction:
// raw output, the force and displacement tables, and their extreme values.
#pragma once

#include "common/deps/pandas.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv::frame {

// {"ElementForces": {}, "NodalDisplacements": {}}
py::dict new_analysis_output();

// Column labels of the two result tables, in the order of the OpenSees answers.
py::list force_columns();
py::list displacement_columns();

// Fills the six extreme-value entries of `table` into `limits`; `holder` ("Element" or "Node")
// ends the keys that name the row holding each extreme.
void fill_limits(const py::dict& limits, const py::object& table, const char* holder);

// The force and displacement tables of a raw output (from_dict, transpose), then their column
// labels.
struct ResultTables {
    py::object forces, displacements;
};
ResultTables result_tables(const Pandas& pd, const py::dict& output);
void label_columns(const ResultTables& tables);

// A table of the frame tool's records (NodeDataArray, SectionLibrary, ElementDataArray: a dict
// of dicts): one row per record, one column per key in the order first met, each cell the
// record's own value, NaN where a record lacks the key. It equals DataFrame.from_dict(records)
// .transpose(), built without its per-record tables; records whose transposed table would not hold
// objects (numbers only, or a None value) take that road itself.
py::object record_table(const Pandas& pd, py::handle records);

// Writes the four extreme-value globals: ElementForceLimits, ElementForceLimitsTable,
// NodalDisplacementLimits and NodalDisplacementLimitsTable.
void write_limits(const Pandas& pd, const ResultTables& tables);

}  // namespace rv::frame
