// Function bodies of the response subsystem, as the function table names them.
#pragma once

#include "common/call.h"

#include <string>
#include <vector>

namespace rv::response {

// element_response.cpp
py::object DrawElementResponse(Call& c);

// element_response_front_ends.cpp
py::object DrawMUy(Call& c);
py::object DrawRotations(Call& c);
py::object DrawPlasticRotations(Call& c);
py::object DrawCurvatures(Call& c);
py::object drawRotations(Call& c);
py::object drawPlasticRotations(Call& c);
py::object drawCurvatures(Call& c);

// Force diagrams of the live 2-D model (force_diagrams.cpp).
py::object drawBMD(Call& c);
py::object drawAFD(Call& c);
py::object drawSFD(Call& c);

// Story-drift profile (story_drift.cpp).
py::object DrawStoryDrift(Call& c);

// The options these drawings read, for the set every drawing checks against (diagram_frame.cpp).
void add_drawing_option_names(std::vector<std::string>& names);

}  // namespace rv::response
