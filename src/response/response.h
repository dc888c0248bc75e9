// Function bodies of the response subsystem, as the function table names them.
#pragma once

#include "common/call.h"

namespace rv::response {

}  // namespace rv::response
