// Names of OpenSees element classes the drawings treat apart. Data only.
#pragma once

#include <array>

namespace rv {

// Zero-length element classes, as eleType answers them; compared exactly, case included. Every
// view that draws springs apart (model view, deformed shape, force diagrams) uses this one set.
inline constexpr std::array<const char*, 5> kZeroLengthTypes{
    "zeroLength", "zeroLengthSection", "ZeroLength", "ZeroLengthSection", "CoupledZeroLength",
};

}  // namespace rv
