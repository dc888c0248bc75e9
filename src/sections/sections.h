// Function bodies of the sections subsystem, as the function table names them.
#pragma once

#include "common/call.h"

#include <string>
#include <vector>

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

// section_drawing.cpp
py::object drawFiberSection(Call& c);
// The options drawFiberSection reads, for the set every drawing checks against.
void add_drawing_option_names(std::vector<std::string>& names);

// fiber_drawers.cpp
py::object drawOneFiber(Call& c);
py::object drawStraightLayer(Call& c);
py::object drawCircLayer(Call& c);

// patch_drawers.cpp
py::object drawQuadPatch(Call& c);
py::object drawRectPatch(Call& c);
py::object drawQuadrilateralPatch(Call& c);
py::object drawCircularPatch(Call& c);

}  // namespace rv::sections
