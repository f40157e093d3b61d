#pragma once
// Our colours in the toolkit's two forms.
#include <imgui.h>

#include "platform/gui_types.hpp"

namespace vx::platform {

inline ImVec4 to_vec4(Color c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

inline ImU32 to_u32(Color c) { return IM_COL32(c.r, c.g, c.b, c.a); }

}  // namespace vx::platform
