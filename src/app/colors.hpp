/*
 * Named colours of the window, each given as red, green, blue and alpha bytes from 0 to 255.
 */
#pragma once
#include "platform/gui_types.hpp"

namespace vx {

using platform::Color;

inline constexpr Color COLOR_WHITE{255, 255, 255, 255};
// The same bytes as the bare-window benchmark's PANEL, so both windows clear to one colour.
inline constexpr Color COLOR_PANEL_BG{246, 248, 252, 255};
inline constexpr Color COLOR_BRAND{24, 71, 140, 255};
inline constexpr Color COLOR_BRAND_LIGHT{51, 123, 214, 255};
inline constexpr Color COLOR_CARD_STROKE{220, 227, 239, 255};
inline constexpr Color COLOR_SUBTITLE{213, 229, 255, 255};
inline constexpr Color COLOR_HINT{99, 107, 126, 255};
inline constexpr Color COLOR_STATUS{68, 78, 96, 255};

}  // namespace vx
