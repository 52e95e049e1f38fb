#pragma once
#include "core/views/ChartModel.h"

namespace korvex {

// The chart colours of the screens, blue-green-red.
constexpr TBgrColor LoadGreen = 0x006FCC6F;      // RGB 111, 204, 111
constexpr TBgrColor PaleGreen = 0x00BAE9BA;      // RGB 186, 233, 186
constexpr TBgrColor GenerationPink = 0x00BD54FF; // RGB 255, 84, 189
constexpr TBgrColor MarkerYellow = 0x0000FFFF;
constexpr TBgrColor PureBlue = 0x00FF0000;
constexpr TBgrColor FirstWeekGreen = 0x00BBFFBB;  // RGB 187, 255, 187
constexpr TBgrColor SecondWeekGreen = 0x0000DB00; // RGB 0, 219, 0
constexpr TBgrColor CarbonSkyBlue = 0x00FFB366;   // RGB 102, 179, 255

} // namespace korvex
