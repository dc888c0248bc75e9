// Function bodies of the sections subsystem, as the function table names them.
#pragma once

#include "common/call.h"

namespace rv::sections {

// replay.cpp
py::object buildSection(Call& c);

// component_builders.cpp
py::object buildFiberSection(Call& c);
py::object getFiberSectionCommandData(Call& c);
py::object buildGeneralizedFiberSection(Call& c);

// rolled.cpp
py::object getFiberCommands_Wsection(Call& c);
py::object buildStandardWsectionFiber(Call& c);
py::object buildWsectionFiber(Call& c);

// rc_rect.cpp
py::object getCommandDataRectPatchCoreWithCover(Call& c);
py::object BuildRCrectSection(Call& c);

// input_arrays.cpp
py::object getMaterialInputArray(Call& c);
py::object getInputArray_AggregatorSection(Call& c);

// moment_curvature.cpp
py::object runMomentCurvature(Call& c);
py::object printMomentCurvatureExample(Call& c);

// strain_history.cpp
py::object defineStrainHistory(Call& c);

// material_tests.cpp
py::object getMaterialStressStrain(Call& c);
py::object testMaterial(Call& c);

}  // namespace rv::sections
