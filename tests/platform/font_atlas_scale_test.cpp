// The window's atlas comes out at the scale of its pixels: restored at 1, built at any other.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <vector>

#include "embedded/FONT_ATLAS_1X.hpp"
#include "platform/gui_style.hpp"
#include "platform/window_fonts.hpp"

namespace vx::test {
namespace {

class WindowFonts : public ::testing::TestWithParam<float> {};

TEST_P(WindowFonts, AreAtTheScaleOfThePixels) {
    const float scale = GetParam();
    ImFontAtlas atlas;
    const auto coverage = platform::load_window_fonts(atlas, scale);
    EXPECT_TRUE(atlas.IsBuilt());
    EXPECT_EQ(coverage.size(), static_cast<std::size_t>(atlas.TexWidth) * atlas.TexHeight);
    EXPECT_GT(atlas.TexWidth * atlas.TexHeight, 0);
    // Restored from the program's image at 1, where no rasterising is wanted.
    const auto baked = vx::embedded::FONT_ATLAS_1X();
    const bool in_baked = std::less_equal<const unsigned char*>()(baked.data(), coverage.data()) &&
                          std::less_equal<const unsigned char*>()(coverage.data() + coverage.size(),
                                                                  baked.data() + baked.size());
    EXPECT_EQ(in_baked, scale == 1.0f);
    std::vector<float> sizes;
    for (const ImFont* font : atlas.Fonts) sizes.push_back(font->FontSize / scale);
    const std::vector<float> expected = {platform::BODY_TEXT_SIZE, platform::HEADING_TEXT_SIZE,
                                         platform::SMALL_TEXT_SIZE, 24.0f, 15.0f};
    EXPECT_EQ(sizes, expected);
    // Glyphs rasterised at the window's pixels: an upper-case letter about 0.73 of the size high.
    ASSERT_FALSE(atlas.Fonts.empty());
    const ImFontGlyph* letter = atlas.Fonts[0]->FindGlyphNoFallback('H');
    ASSERT_NE(letter, nullptr);
    EXPECT_NEAR(letter->Y1 - letter->Y0, platform::BODY_TEXT_SIZE * scale * 0.73f, 1.5f * scale);
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowFonts, ::testing::Values(1.0f, 1.25f, 2.0f));

}  // namespace
}  // namespace vx::test
