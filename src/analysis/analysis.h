// Function bodies of the analysis subsystem, as the function table names them.
#pragma once

#include "common/call.h"

namespace rv::analysis {

// setup.cpp
py::object getAnalysisParametersStatic(Call& c);
py::object getAnalysisParametersDynamic(Call& c);
py::object runQuickGravityAnalysis(Call& c);
py::object ApplyDamping(Call& c);

// static_runs.cpp
py::object runQuickStaticAnalysis(Call& c);
py::object RunCyclicStaticAnalysis(Call& c);

}  // namespace rv::analysis
