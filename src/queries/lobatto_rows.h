// The published 8-, 9- and 10-point Gauss-Lobatto rules, rounded to nine decimals: points already
// mapped onto [0, 1], weights on [-1, 1] (summing to 2 up to the rounding). Both halves are stored
// values, not mirrored at run time. The 2- to 7-point rules are closed forms, in gauss_lobatto.cpp.
#pragma once

#include <array>

namespace rv::queries::lobatto {

inline constexpr std::array<double, 8> points8{0,           0.064129926, 0.204149909, 0.395350391,
                                               0.604649609, 0.795850091, 0.935870074, 1};
inline constexpr std::array<double, 8> weights8{0.035714286, 0.210704227, 0.341122692, 0.412458795,
                                                0.412458795, 0.341122692, 0.210704227, 0.035714286};

inline constexpr std::array<double, 9> points9{
    0, 0.050121002, 0.16140686, 0.318441268, 0.5, 0.681558732, 0.83859314, 0.949878998, 1};
inline constexpr std::array<double, 9> weights9{0.027777778, 0.165495362, 0.274538713,
                                                0.346428511, 0.371519274, 0.346428511,
                                                0.274538713, 0.165495362, 0.027777778};

inline constexpr std::array<double, 10> points10{
    0,           0.040233046, 0.130613067, 0.261037525, 0.417360521,
    0.582639479, 0.738962475, 0.869386933, 0.959766954, 1};
inline constexpr std::array<double, 10> weights10{
    0.022222222, 0.133305991, 0.224889342, 0.292042684, 0.327539761,
    0.327539761, 0.292042684, 0.224889342, 0.133305991, 0.022222222};

}  // namespace rv::queries::lobatto
