// Function bodies of the response subsystem, as the function table names them.
#pragma once

#include "common/py/call.h"

#include <string>
#include <vector>

namespace rv::response {

// element_response.cpp
Body DrawElementResponse;

// element_response_front_ends.cpp
Body DrawMUy, DrawRotations, DrawPlasticRotations, DrawCurvatures, drawRotations, drawPlasticRotations, drawCurvatures;

// Force diagrams of the live 2-D model (force_diagrams.cpp).
Body drawBMD, drawAFD, drawSFD;

// Story-drift profile (story_drift.cpp).
Body DrawStoryDrift;

// The options these drawings read, for the set every drawing checks against (diagram_setup.cpp).
void add_drawing_option_names(std::vector<std::string>& names);

}  // namespace rv::response
