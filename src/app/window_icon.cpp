/*
 * Turns the embedded PNG into the window's RGBA icon. When decoding fails, it uses a 64 by 64
 * square drawn in code instead, so loading the icon itself never fails.
 */
#include "app/window_icon.hpp"

#include "app/colors.hpp"
#include "embedded/APP_ICON_PNG.hpp"
#include "platform/png_decoder.hpp"

namespace vx {

namespace {

constexpr std::uint32_t FALLBACK_SIZE = 64;

struct PixelBox {
    // Both ends count, so the white box's columns 25 to 39 are 15 pixels wide.
    std::uint32_t left, right, top, bottom;  // inclusive
    Color color;
    bool holds(std::uint32_t x, std::uint32_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The first box that holds a pixel gives its colour; the rest is the brand colour.
constexpr PixelBox FALLBACK_BOXES[] = {
    {25, 39, 21, 43, COLOR_WHITE},
    {16, 47, 14, 49, COLOR_BRAND_LIGHT},
};

}  // namespace

platform::WindowIcon window_icon_from_png(std::span<const unsigned char> png) {
    auto image = platform::decode_png(png);
    if (!image) return make_fallback_icon();
    return {std::move(image->pixels), image->width, image->height};
}

platform::WindowIcon load_window_icon() {
    return window_icon_from_png(vx::embedded::APP_ICON_PNG());
}

platform::WindowIcon make_fallback_icon() {
    platform::WindowIcon icon;
    icon.width = FALLBACK_SIZE;
    icon.height = FALLBACK_SIZE;
    // Four bytes per pixel, 64 * 64 * 4 = 16384, reserved so the inserts below never reallocate.
    icon.pixels.reserve(std::size_t{FALLBACK_SIZE} * FALLBACK_SIZE * 4);
    for (std::uint32_t y = 0; y < FALLBACK_SIZE; ++y) {
        for (std::uint32_t x = 0; x < FALLBACK_SIZE; ++x) {
            Color color = COLOR_BRAND;
            // The white box is checked first: pixel (30, 30) is white, (20, 20) lies only in the
            // second box and is brand light, and (5, 5) stays brand.
            for (const PixelBox& box : FALLBACK_BOXES) {
                if (box.holds(x, y)) {
                    color = box.color;
                    break;
                }
            }
            icon.pixels.insert(icon.pixels.end(), {color.r, color.g, color.b, color.a});
        }
    }
    return icon;
}

}  // namespace vx
