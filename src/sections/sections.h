// Function bodies of the sections subsystem, as the function table names them.
#pragma once

#include "common/py/arguments.h"

namespace rv::sections {

// replay.cpp
Body buildSection;

// component_builders.cpp
Body buildFiberSection, getFiberSectionCommandData, buildGeneralizedFiberSection;

// rolled.cpp
Body getFiberCommands_Wsection, buildStandardWsectionFiber, buildWsectionFiber;

// rc_rect.cpp
Body getCommandDataRectPatchCoreWithCover, BuildRCrectSection;

// input_arrays.cpp
Body getMaterialInputArray, getInputArray_AggregatorSection;

// moment_curvature.cpp
Body runMomentCurvature, printMomentCurvatureExample;

// strain_history.cpp
Body defineStrainHistory;

// material_tests.cpp
Body getMaterialStressStrain, testMaterial;

// section_drawing.cpp
Body drawFiberSection;

// fiber_drawers.cpp
Body drawOneFiber, drawStraightLayer, drawCircLayer;

// patch_drawers.cpp
Body drawQuadPatch, drawRectPatch, drawQuadrilateralPatch, drawCircularPatch;

}  // namespace rv::sections
