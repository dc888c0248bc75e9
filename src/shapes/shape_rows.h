// The steel-shape rows as the data files give them: each designation and the exact text of
// every cell. The definitions are generated at build time from src/shapes/data/*.csv.
#pragma once

#include <array>
#include <cstddef>

namespace rv::shapes {

inline constexpr std::size_t kRolledCount = 347;
inline constexpr std::size_t kHollowCount = 495;

// A, D, Bf, Tf, Tw, Zpy, Zpz, Ixx, Iyy, Izz
struct RolledRow {
    const char* label;
    std::array<const char*, 10> cells;
};

// A, Ht, B, tnom, Ixx, Iyy, Izz, J
struct HollowRow {
    const char* label;
    std::array<const char*, 8> cells;
};

extern const std::array<RolledRow, kRolledCount> kRolledRows;
extern const std::array<HollowRow, kHollowCount> kHollowRows;

}  // namespace rv::shapes
