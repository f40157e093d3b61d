#include "platform/gui_style.hpp"

#include <imgui.h>

#include <cmath>

#include "embedded/GUI_FONT_TTF.hpp"
#include "platform/toolkit_color.hpp"

namespace vx::platform {

namespace {

// Body first: the atlas's first font is the default one.
constexpr float FONT_SIZES[] = {BODY_TEXT_SIZE, HEADING_TEXT_SIZE, SMALL_TEXT_SIZE, 24.0f, 15.0f};

// Whole blocks: company names, addresses and Russian typography use any of them. The atlas takes
// only the code points that the face has, so blocks it lacks cost nothing.
constexpr ImWchar GLYPH_RANGES[] = {
    0x0020, 0x024F,  // Basic Latin, Latin-1 Supplement, Latin Extended-A and -B
    0x0400, 0x052F,  // Cyrillic, Cyrillic Supplement
    0x1C80, 0x1C8F,  // Cyrillic Extended-C
    0x1E00, 0x1EFF,  // Latin Extended Additional
    0x2000, 0x206F,  // General Punctuation
    0x20A0, 0x20CF,  // Currency Symbols
    0x2100, 0x218F,  // Letterlike Symbols, Number Forms
    0x2DE0, 0x2DFF,  // Cyrillic Extended-A
    0xA640, 0xA69F,  // Cyrillic Extended-B
    0,
};

}  // namespace

void load_fonts(ImFontAtlas& atlas, float pixels_per_point) {
    const auto ttf = vx::embedded::GUI_FONT_TTF();
    // As high as the glyphs need, not the next power of two: 40% less texture here.
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    for (float size : FONT_SIZES) {
        ImFontConfig config;
        // The bytes live in the executable: the atlas must not free them (it copies them instead).
        config.FontDataOwnedByAtlas = false;
        atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(ttf.data()), static_cast<int>(ttf.size()),
                                   size * pixels_per_point, &config, GLYPH_RANGES);
    }
    // Coverage only: whoever uploads the atlas decides on the texture's format.
    atlas.Build();
    // The face's copies, one a size, serve only the build.
    atlas.ClearInputData();
}

void configure_io(ImGuiIO& io, float pixels_per_point) {
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    // A blinking cursor would need timed wake-ups; an idle window draws nothing.
    io.ConfigInputTextCursorBlink = false;
    io.FontGlobalScale = 1.0f / pixels_per_point;
}

void apply_light_theme(ImGuiStyle& style) {
    ImGui::StyleColorsLight(&style);
    style.ItemSpacing = ImVec2(8.0f, 3.0f);
    style.FrameBorderSize = 1.0f;
    style.FrameRounding = 2.0f;
    style.Colors[ImGuiCol_Text] = to_vec4(THEME_TEXT);
    style.Colors[ImGuiCol_FrameBg] = to_vec4({244, 246, 250, 255});
    style.Colors[ImGuiCol_FrameBgHovered] = to_vec4({234, 240, 250, 255});
    style.Colors[ImGuiCol_FrameBgActive] = to_vec4({222, 232, 248, 255});
    style.Colors[ImGuiCol_Border] = to_vec4({160, 170, 188, 255});
    style.Colors[ImGuiCol_BorderShadow] = to_vec4({0, 0, 0, 0});
    style.Colors[ImGuiCol_Separator] = to_vec4({200, 208, 222, 255});
}

ImFont* font_for_size(float points) {
    ImGuiIO& io = ImGui::GetIO();
    ImFont* best = nullptr;
    float best_distance = 0.0f;
    for (ImFont* font : io.Fonts->Fonts) {
        const float distance = std::fabs(font->FontSize * io.FontGlobalScale - points);
        if (best == nullptr || distance < best_distance) {
            best = font;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace vx::platform
