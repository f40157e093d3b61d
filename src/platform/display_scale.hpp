#pragma once
// How many window-system units make one logical point.
struct SDL_Window;

namespace vx::platform {

// Under X11 windows are sized in pixels, so this is the desktop's text scale (Xft.dpi / 96,
// 1 when unset or unreadable); under Wayland the compositor already works in points: 1.
float window_units_per_point(SDL_Window* window);

}  // namespace vx::platform
