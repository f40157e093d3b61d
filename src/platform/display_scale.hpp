#pragma once
// How many window-system units make one logical point.
struct SDL_Window;

namespace vx::platform {

// Under X11 windows are sized in pixels, so this is the desktop's text scale (Xft.dpi / 96,
// 1 when unset or unreadable); under Wayland the compositor already works in points: 1.
float window_units_per_point(SDL_Window* window);

// The same for a window not yet made: read from the X display that DISPLAY names when the video
// driver is "x11" (over a connection of its own), else 1. Safe on any thread once Xlib's
// thread support is on (`enable_x11_threads`).
float expected_units_per_point(const char* video_driver);

// Lets threads use Xlib side by side; must come before any other thread calls Xlib.
void enable_x11_threads();

}  // namespace vx::platform
