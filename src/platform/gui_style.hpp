#pragma once
// Fonts and the light theme, shared by the window shell and headless frames.
#include "platform/gui_types.hpp"

struct ImFont;
struct ImFontAtlas;
struct ImGuiIO;
struct ImGuiStyle;

namespace vx::platform {

inline constexpr float BODY_TEXT_SIZE = 13.0f;
inline constexpr float HEADING_TEXT_SIZE = 18.0f;
inline constexpr float SMALL_TEXT_SIZE = 9.0f;
inline constexpr float TEXT_FIELD_WIDTH = 280.0f;
inline constexpr float SEPARATOR_BAND = 6.0f;

inline constexpr Color THEME_TEXT{28, 34, 46, 255};
inline constexpr Color THEME_STRONG_TEXT{0, 0, 0, 255};

// Loads the embedded face (Latin, Cyrillic, punctuation and symbols) at every size the window
// uses, rasterised at `pixels_per_point` so that text stays sharp on scaled displays, and builds
// the atlas.
void load_fonts(ImFontAtlas& atlas, float pixels_per_point);

// Settings every context gets: no ini file, keyboard navigation, no timer-driven redraws.
void configure_io(ImGuiIO& io, float pixels_per_point);

// Dark text on white cards, and text fields framed so they stay visible on white.
void apply_light_theme(ImGuiStyle& style);

// The loaded font closest to `points`; the body font first.
ImFont* font_for_size(float points);

}  // namespace vx::platform
