// Function bodies of the views subsystem, as the function table names them.
#pragma once

#include "common/call.h"

namespace rv::views {

}  // namespace rv::views
