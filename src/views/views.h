// Function bodies of the views subsystem, as the function table names them.
#pragma once

#include "common/py/call.h"

#include <string>
#include <vector>

namespace rv::views {

// model_view.cpp
Body DrawModel;
// The options DrawModel and drawDeformedShape read, for the set every drawing checks against.
void add_drawing_option_names(std::vector<std::string>& names);

// mode_shapes.cpp
Body DrawModeShape, DrawModeShapes, drawModel;

// spiral_glyph.cpp
Body getSpiralPoints;

// deformed_shape.cpp
Body drawDeformedShape, DrawDeformedShape;
void add_deformed_shape_option_names(std::vector<std::string>& names);

// quick_sketches.cpp
Body drawQuick3DModelFrame, drawQuick2DModelFrame, drawDeformedShape3D;

// sketches_into_axes.cpp
Body displayOSmodel, displayOSmodelWithHinges;

}  // namespace rv::views
