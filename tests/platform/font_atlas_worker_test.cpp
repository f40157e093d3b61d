// The atlas built ahead of the window comes out at the window's scale, whatever was expected.
#include <gtest/gtest.h>
#include <imgui.h>

#include <ostream>
#include <vector>

#include "platform/font_atlas_worker.hpp"
#include "platform/gui_style.hpp"

namespace vx::test {
namespace {

using platform::FontAtlasWorker;

struct ScaleCase {
    float expected;
    float window;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << "expected " << c.expected << ", window " << c.window;
}

class FontAtlasAhead : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(FontAtlasAhead, IsBuiltAtTheWindowsScale) {
    const ScaleCase& c = GetParam();
    FontAtlasWorker worker([&] { return c.expected; });
    const auto atlas = worker.take(c.window);
    ASSERT_NE(atlas, nullptr);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
    EXPECT_TRUE(atlas->IsBuilt());
    std::vector<float> sizes;
    for (const ImFont* font : atlas->Fonts) sizes.push_back(font->FontSize / c.window);
    const std::vector<float> expected = {platform::BODY_TEXT_SIZE, platform::HEADING_TEXT_SIZE,
                                         platform::SMALL_TEXT_SIZE, 24.0f, 15.0f};
    EXPECT_EQ(sizes, expected);
    // Glyphs rasterised at the window's pixels: an upper-case letter about 0.73 of the size high.
    const ImFontGlyph* letter = atlas->Fonts[0]->FindGlyphNoFallback('H');
    ASSERT_NE(letter, nullptr);
    EXPECT_NEAR(letter->Y1 - letter->Y0, platform::BODY_TEXT_SIZE * c.window * 0.73f, 1.5f * c.window);
}

INSTANTIATE_TEST_SUITE_P(Scales, FontAtlasAhead,
                         ::testing::Values(ScaleCase{1.0f, 1.0f}, ScaleCase{2.0f, 2.0f}, ScaleCase{1.0f, 2.0f},
                                           ScaleCase{2.0f, 1.0f}, ScaleCase{1.5f, 1.25f}));

}  // namespace
}  // namespace vx::test
