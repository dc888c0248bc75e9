// The spiral glyph of zero-length elements: 19 points around the origin, from (0, 0) back to
// (0, 0). Data only.
#pragma once

#include <array>

namespace rv::views {

struct GlyphPoint {
    double x, y;
};

// Point 16 keeps its negative zero. The first and the last point are the integer 0 on both axes.
inline constexpr std::array<GlyphPoint, 19> kSpiralGlyph{{
    {0, 0},         {-0.16, -0.1},  {-0.1, -0.27}, {0.06, -0.34}, {0.23, -0.24},
    {0.32, 0.04},   {0.25, 0.35},   {0.03, 0.55},  {-0.25, 0.49}, {-0.45, 0.15},
    {-0.45, -0.32}, {-0.21, -0.69}, {0.18, -0.76}, {0.52, -0.44}, {0.63, 0.14},
    {0.44, 0.72},   {-0.0, 0.9},    {-0.39, 0.64}, {0, 0},
}};

}  // namespace rv::views
