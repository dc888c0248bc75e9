// Function bodies of the views subsystem, as the function table names them.
#pragma once

#include "common/call.h"

namespace rv::views {

// model_view.cpp
py::object DrawModel(Call& c);

// mode_shapes.cpp
py::object getSpiralPoints(Call& c);
py::object DrawModeShape(Call& c);
py::object DrawModeShapes(Call& c);
py::object drawModel(Call& c);

}  // namespace rv::views
