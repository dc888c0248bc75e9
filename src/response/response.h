// Function bodies of the response subsystem, as the function table names them.
#pragma once

#include "common/call.h"

namespace rv::response {

// Force diagrams of the live 2-D model (force_diagrams.cpp).
py::object drawBMD(Call& c);
py::object drawAFD(Call& c);
py::object drawSFD(Call& c);

// Story-drift profile (story_drift.cpp).
py::object DrawStoryDrift(Call& c);

}  // namespace rv::response
