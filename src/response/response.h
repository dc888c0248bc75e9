// Function bodies of the response subsystem, as the function table names them.
#pragma once

#include "common/py/arguments.h"

namespace rv::response {

// element_response.cpp
Body DrawElementResponse;

// element_response_front_ends.cpp
Body DrawMUy, DrawRotations, DrawPlasticRotations, DrawCurvatures, drawRotations,
    drawPlasticRotations, drawCurvatures;

// Force diagrams of the live 2-D model (force_diagrams.cpp).
Body drawBMD, drawAFD, drawSFD;

// Story-drift profile (story_drift.cpp).
Body DrawStoryDrift;

}  // namespace rv::response
