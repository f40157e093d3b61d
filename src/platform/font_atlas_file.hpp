#pragma once
// A built font atlas as bytes and back, so that it can be built once, when the program is, instead
// of at every start.
#include <span>
#include <vector>

struct ImFontAtlas;

namespace vx::platform {

// What a built atlas holds once its input is cleared: the texture's size, the UVs of its white
// pixel and baked lines, each font's metrics and glyphs, and the coverage (alpha only). Empty when
// the atlas has no coverage or holds what cannot be saved (colour glyphs).
std::vector<unsigned char> save_font_atlas(const ImFontAtlas& atlas);

// Fills an empty atlas with what `bytes` holds: built, its fonts' lookup tables made. Returns its
// coverage (TexWidth * TexHeight bytes), which stays in `bytes`: the atlas holds no copy, and must
// not be asked for its pixels (without its input it would build the toolkit's default font).
// Empty, the atlas left empty, when the bytes are not a whole atlas saved by this version of the
// toolkit.
std::span<const unsigned char> restore_font_atlas(ImFontAtlas& atlas, std::span<const unsigned char> bytes);

}  // namespace vx::platform
