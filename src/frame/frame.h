// Function bodies of the frame subsystem, as the function table names them.
#pragma once

#include "common/call.h"

namespace rv::frame {

}  // namespace rv::frame
