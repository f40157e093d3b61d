#pragma once
// The window's font atlas, ready to draw, at the scale of its pixels.
struct ImFontAtlas;

namespace vx::platform {

// Fills an empty atlas at `pixels_per_point`: at 1 with the atlas baked when the program was
// built, which needs no rasterising; at any other scale by building it from the embedded face.
void load_window_fonts(ImFontAtlas& atlas, float pixels_per_point);

}  // namespace vx::platform
