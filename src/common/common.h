// Function bodies of the shared helpers (units, rounding, dictionaries, drawing helpers).
#pragma once

#include "common/call.h"

namespace rv::common {

// units.cpp
py::object setMyUnits(Call& c);

// dict_helpers.cpp
py::object round_to_N(Call& c);
py::object reverseDictionaryLookup(Call& c);
py::object getLocalsDictNumbers(Call& c);
py::object getLocalsDict(Call& c);

}  // namespace rv::common
