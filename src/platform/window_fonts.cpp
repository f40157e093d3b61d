#include "platform/window_fonts.hpp"

#include "embedded/FONT_ATLAS_1X.hpp"
#include "platform/font_atlas_file.hpp"
#include "platform/gui_style.hpp"

namespace vx::platform {

void load_window_fonts(ImFontAtlas& atlas, float pixels_per_point) {
    if (pixels_per_point == 1.0f && restore_font_atlas(atlas, vx::embedded::FONT_ATLAS_1X())) return;
    load_fonts(atlas, pixels_per_point);
}

}  // namespace vx::platform
