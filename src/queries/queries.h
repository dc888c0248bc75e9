// Function bodies of the queries subsystem (model queries, result extraction, eigen periods, the
// recorder front end and the beam-integration rules), as the function table names them.
#pragma once

#include "common/py/arguments.h"

namespace rv::queries {

// end_forces.cpp
Body getAllNodeDisp, getAllElementForces, getElementForces, getAllElementForcesMax;

// recorder.cpp
Body ops_recorder;

// model_data.cpp
Body getModelNodeData, getModelElementData, getModelElementData_df;

// section_deformations.cpp
Body getAllElementResponse_AllSectionDefo;

// periods.cpp
Body GetPeriods, getPeriods;

// gauss_lobatto.cpp
Body getIntegrationGaussLobattoQuadratureWts, getIntegrationGaussLobattoQuadratureLocs;

// hinge_rules.cpp
Body getSectionLocationsHingeRadauBeamIntegration, getWeightsHingeRadauBeamIntegration,
    getSectionLocationsHingeRadauTwoBeamIntegration, getWeightsHingeRadauTwoBeamIntegration;

// low_order.cpp
Body getIntegrationWeights_LowOrderBeamIntegration;

}  // namespace rv::queries
