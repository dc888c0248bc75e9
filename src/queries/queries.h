// Function bodies of the queries subsystem (model queries, result extraction, eigen periods, the
// recorder front end and the beam-integration rules), as the function table names them.
#pragma once

#include "common/call.h"

namespace rv::queries {

// end_forces.cpp
py::object getAllNodeDisp(Call& c);
py::object getAllElementForces(Call& c);
py::object getElementForces(Call& c);
py::object getAllElementForcesMax(Call& c);

// recorder.cpp
py::object ops_recorder(Call& c);

// model_data.cpp
py::object getModelNodeData(Call& c);
py::object getModelElementData(Call& c);
py::object getModelElementData_df(Call& c);

// section_deformations.cpp
py::object getAllElementResponse_AllSectionDefo(Call& c);

// periods.cpp
py::object GetPeriods(Call& c);
py::object getPeriods(Call& c);

// gauss_lobatto.cpp
py::object getIntegrationGaussLobattoQuadratureWts(Call& c);
py::object getIntegrationGaussLobattoQuadratureLocs(Call& c);

// hinge_rules.cpp
py::object getSectionLocationsHingeRadauBeamIntegration(Call& c);
py::object getWeightsHingeRadauBeamIntegration(Call& c);
py::object getSectionLocationsHingeRadauTwoBeamIntegration(Call& c);
py::object getWeightsHingeRadauTwoBeamIntegration(Call& c);

// low_order.cpp
py::object getIntegrationWeights_LowOrderBeamIntegration(Call& c);

}  // namespace rv::queries
