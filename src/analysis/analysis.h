// Function bodies of the analysis subsystem, as the function table names them.
#pragma once

#include "common/call.h"

namespace rv::analysis {

}  // namespace rv::analysis
