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

// dynamic_runs.cpp
py::object RunEQDynamicAnalysis(Call& c);
py::object runOpenSees_SDOF_Transient(Call& c);
py::object runOpenSeesSDOF_elastic(Call& c);

// records.cpp
py::object ReadSMDFileToList(Call& c);

}  // namespace rv::analysis
