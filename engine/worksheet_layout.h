#pragma once
// Where the worksheet's boxes stand, in the main window's unscaled pixels. The window, the review
// and the printed sheet all draw from these figures, so that paper and screen look alike.

#include <array>

namespace quillsum::layout {

// Column c (1..8) starts at kColumnLeft + kColumnPitch * (c - 1).
inline constexpr int kColumnLeft = 16;
inline constexpr int kColumnPitch = 35;
inline constexpr int kBoxWidth = 24;
inline constexpr int kBoxHeight = 31;
inline constexpr int kCarryHeight = 23;
// Tops of table rows 1..6 (index 0 unused), the carry row and the result row.
inline constexpr std::array<int, 7> kTableTops = {0, 152, 192, 256, 296, 336, 376};
inline constexpr int kCarryTop = 416;
inline constexpr int kResultTop = 466;
// The thin rule under the factors and the thick one above the result, both from kColumnLeft.
inline constexpr int kRuleWidth = 280;
inline constexpr int kThinRuleTop = 238;
inline constexpr int kThinRuleHeight = 2;
inline constexpr int kThickRuleTop = 451;
inline constexpr int kThickRuleHeight = 3;
// The "x" box to the right of the multiplicand row.
inline constexpr int kSignLeft = 305;

}  // namespace quillsum::layout
