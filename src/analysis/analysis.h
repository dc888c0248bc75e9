// Function bodies of the analysis subsystem, as the function table names them.
#pragma once

#include "common/py/arguments.h"

namespace rv::analysis {

// setup.cpp
Body getAnalysisParametersStatic, getAnalysisParametersDynamic, runQuickGravityAnalysis,
    ApplyDamping;

// static_runs.cpp
Body runQuickStaticAnalysis, RunCyclicStaticAnalysis;

// dynamic_runs.cpp
Body RunEQDynamicAnalysis, runOpenSees_SDOF_Transient, runOpenSeesSDOF_elastic;

// records.cpp
Body ReadSMDFileToList;

}  // namespace rv::analysis
