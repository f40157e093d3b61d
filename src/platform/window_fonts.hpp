#pragma once
// The window's font atlas, ready to draw, at the scale of its pixels.
#include <span>

struct ImFontAtlas;

namespace vx::platform {

// Fills an empty atlas at `pixels_per_point`: at 1 with the atlas baked when the program was
// built, which needs no rasterising; at any other scale by building it from the embedded face.
// Returns its coverage (TexWidth * TexHeight bytes, alpha only): the baked bytes in the program's
// image, or the atlas's own copy.
std::span<const unsigned char> load_window_fonts(ImFontAtlas& atlas, float pixels_per_point);

// Once the coverage is uploaded, no one reads it again: frees the atlas's copies of its pixels and
// lets the pages of baked bytes go from the process's memory.
void release_font_coverage(ImFontAtlas& atlas, std::span<const unsigned char> coverage);

}  // namespace vx::platform
