// Function bodies of the sections subsystem, as the function table names them.
#pragma once

#include "common/call.h"

namespace rv::sections {

}  // namespace rv::sections
