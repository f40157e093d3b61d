#pragma once
#include <span>

#include "platform/gui_shell.hpp"

namespace vx {

// The embedded icon image as RGBA, or the drawn fallback when it cannot be decoded.
platform::WindowIcon load_window_icon();

// Same, for any bytes: only PNG is accepted, at the image's own size.
platform::WindowIcon window_icon_from_png(std::span<const unsigned char> png);

// 64 x 64: a dark-blue square holding a lighter upright rectangle with a white one inside.
platform::WindowIcon make_fallback_icon();

}  // namespace vx
