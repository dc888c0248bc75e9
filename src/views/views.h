// Function bodies of the views subsystem, as the function table names them.
#pragma once

#include "common/py/arguments.h"

namespace rv::views {

// model_view.cpp
Body DrawModel;

// mode_shapes.cpp
Body DrawModeShape, DrawModeShapes, drawModel;

// spiral_glyph.cpp
Body getSpiralPoints;

// deformed_shape.cpp
Body drawDeformedShape, DrawDeformedShape;

// quick_sketches.cpp
Body drawQuick3DModelFrame, drawQuick2DModelFrame, drawDeformedShape3D;

// sketches_into_axes.cpp
Body displayOSmodel, displayOSmodelWithHinges;

}  // namespace rv::views
