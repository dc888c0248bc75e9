// Function bodies of the shapes subsystem, as the function table names them.
#pragma once

#include "common/call.h"

namespace rv::shapes {

}  // namespace rv::shapes
