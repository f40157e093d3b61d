/*
 * Creates the OpenGL font texture for the toolkit's renderer from alpha coverage. With texture
 * swizzle available (GL 3.3, or an extension), the coverage goes up as a one-channel texture read
 * as white with that coverage as alpha. Before that, the renderer builds its other objects against
 * a one-pixel atlas. Otherwise the coverage is copied into the atlas, the renderer makes its own
 * font texture, and 0 is returned.
 */
#include "platform/font_texture.hpp"

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vx::platform {

namespace {

bool can_swizzle() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    // Reads a leading "major.minor", so "4.6.0 …" gives 4 and 6; a string that does not start with
    // two numbers falls through to the extension check.
    if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
        (major > 3 || (major == 3 && minor >= 3))) {
        return true;
    }
    return SDL_GL_ExtensionSupported("GL_ARB_texture_swizzle") == SDL_TRUE ||
           SDL_GL_ExtensionSupported("GL_EXT_texture_swizzle") == SDL_TRUE;
}

// The renderer creates its shader and buffers together with an RGBA upload of io.Fonts; a
// one-pixel stand-in takes that upload, which is then dropped.
void create_device_objects_without_atlas(ImGuiIO& io) {
    ImFontAtlas* atlas = io.Fonts;
    ImFontAtlas stand_in;
    stand_in.TexPixelsRGBA32 = static_cast<unsigned int*>(IM_ALLOC(sizeof(unsigned int)));
    *stand_in.TexPixelsRGBA32 = 0xFFFFFFFFu;
    stand_in.TexWidth = 1;
    stand_in.TexHeight = 1;
    io.Fonts = &stand_in;
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    io.Fonts = atlas;
}

GLuint upload_coverage(ImFontAtlas& atlas, std::span<const unsigned char> coverage) {
    GLint previous_texture = 0;
    GLint previous_alignment = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_texture);
    // The current binding and alignment are saved and put back below, so the GL state is the same
    // afterwards.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous_alignment);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint white_with_coverage[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    // R is read as alpha and RGB as one, so the shader gets white with coverage alpha from one
    // byte per pixel, a quarter of an RGBA upload.
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white_with_coverage);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // R8 rows are TexWidth bytes, not a multiple of 4, so alignment 1 is needed for widths such as
    // 1023.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.TexWidth, atlas.TexHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                 coverage.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, previous_alignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_texture));
    // The texture name is stored as the atlas's ImTextureID, so draw commands bind this texture.
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)));
    return texture;
}

}  // namespace

unsigned int create_font_texture(ImGuiIO& io, std::span<const unsigned char> coverage) {
    ImFontAtlas& atlas = *io.Fonts;
    if (can_swizzle()) {
        create_device_objects_without_atlas(io);
        return upload_coverage(atlas, coverage);
    }
    // The coverage is copied only when the atlas has no pixels yet; the buffer then belongs to the
    // atlas.
    if (atlas.TexPixelsAlpha8 == nullptr) {
        atlas.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(coverage.size()));
        std::memcpy(atlas.TexPixelsAlpha8, coverage.data(), coverage.size());
    }
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    return 0;
}

void delete_font_texture(unsigned int texture) {
    const GLuint name = texture;
    // glDeleteTextures ignores the name 0, so the 0 from the fallback path can be passed here.
    glDeleteTextures(1, &name);
}

}  // namespace vx::platform
