// Function bodies of the views subsystem, as the function table names them.
#pragma once

#include "common/call.h"

#include <string>
#include <vector>

namespace rv::views {

// model_view.cpp
py::object DrawModel(Call& c);
// The options DrawModel and drawDeformedShape read, for the set every drawing checks against.
void add_drawing_option_names(std::vector<std::string>& names);

// mode_shapes.cpp
py::object getSpiralPoints(Call& c);
py::object DrawModeShape(Call& c);
py::object DrawModeShapes(Call& c);
py::object drawModel(Call& c);

// deformed_shape.cpp
py::object drawDeformedShape(Call& c);
void add_deformed_shape_option_names(std::vector<std::string>& names);
py::object DrawDeformedShape(Call& c);

// quick_sketches.cpp
py::object drawQuick3DModelFrame(Call& c);
py::object drawQuick2DModelFrame(Call& c);
py::object drawDeformedShape3D(Call& c);

// sketches_into_axes.cpp
py::object displayOSmodel(Call& c);
py::object displayOSmodelWithHinges(Call& c);

}  // namespace rv::views
