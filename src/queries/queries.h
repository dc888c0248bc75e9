// Function bodies of the queries subsystem, as the function table names them.
#pragma once

#include "common/call.h"

namespace rv::queries {

}  // namespace rv::queries
