#pragma once
// The font atlas as the OpenGL 3 renderer's texture.
#include <span>

struct ImGuiIO;

namespace vx::platform {

// Creates the renderer's device objects with the atlas of `io`, whose coverage (TexWidth *
// TexHeight bytes) is `coverage`, as a single-channel texture that reads as white with the
// coverage as alpha: what the renderer's own RGBA upload holds, at a quarter of its memory and
// upload time. Where the context cannot swizzle a texture, the renderer uploads RGBA from the
// atlas's own copy of the coverage as usual. Returns the texture to delete with
// `delete_font_texture` before the context goes, 0 when the renderer owns it. Needs the current
// GL context and an initialised renderer.
unsigned int create_font_texture(ImGuiIO& io, std::span<const unsigned char> coverage);
void delete_font_texture(unsigned int texture);

}  // namespace vx::platform
