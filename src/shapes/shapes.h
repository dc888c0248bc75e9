// Function bodies of the shapes subsystem, as the function table names them.
#pragma once

#include "common/py/arguments.h"

namespace rv::shapes {

// Makes the tables' Python objects once and keeps them in the load state; called by the exec step.
void load_tables();

// rolled.cpp
Body getWsectionData, getWsectionDict;

// hollow.cpp
Body getHSSsectionData;

}  // namespace rv::shapes
