// The atlas baked into the program is the one the face gives now, to the last field and pixel, and
// bytes that are not a whole saved atlas are refused, leaving the atlas empty.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <span>
#include <vector>

#include "embedded/FONT_ATLAS_1X.hpp"
#include "platform/font_atlas_file.hpp"
#include "platform/gui_style.hpp"

namespace vx::test {
namespace {

using platform::restore_font_atlas;

int glyph_index(const ImFont& font, const ImFontGlyph* glyph) {
    return glyph == nullptr ? -1 : static_cast<int>(glyph - font.Glyphs.Data);
}

template <typename T>
std::vector<T> as_vector(const ImVector<T>& v) {
    return {v.begin(), v.end()};
}

void expect_same_glyphs(const ImFont& built, const ImFont& restored) {
    ASSERT_EQ(built.Glyphs.Size, restored.Glyphs.Size);
    for (int i = 0; i < built.Glyphs.Size; ++i) {
        const ImFontGlyph& a = built.Glyphs[i];
        const ImFontGlyph& b = restored.Glyphs[i];
        SCOPED_TRACE(::testing::Message() << "glyph " << i << ", U+" << std::hex << a.Codepoint);
        EXPECT_EQ(a.Codepoint, b.Codepoint);
        EXPECT_EQ(a.Colored, b.Colored);
        EXPECT_EQ(a.Visible, b.Visible);
        EXPECT_EQ(a.AdvanceX, b.AdvanceX);
        const float corners_a[] = {a.X0, a.Y0, a.X1, a.Y1, a.U0, a.V0, a.U1, a.V1};
        const float corners_b[] = {b.X0, b.Y0, b.X1, b.Y1, b.U0, b.V0, b.U1, b.V1};
        for (int k = 0; k < 8; ++k) EXPECT_EQ(corners_a[k], corners_b[k]) << "corner field " << k;
        if (::testing::Test::HasFailure()) return;
    }
}

void expect_same_font(const ImFont& built, const ImFont& restored, const ImFontAtlas& restored_atlas) {
    EXPECT_EQ(built.FontSize, restored.FontSize);
    EXPECT_EQ(built.Scale, restored.Scale);
    EXPECT_EQ(built.Ascent, restored.Ascent);
    EXPECT_EQ(built.Descent, restored.Descent);
    EXPECT_EQ(built.FallbackChar, restored.FallbackChar);
    EXPECT_EQ(built.EllipsisChar, restored.EllipsisChar);
    EXPECT_EQ(built.DotChar, restored.DotChar);
    EXPECT_EQ(built.MetricsTotalSurface, restored.MetricsTotalSurface);
    EXPECT_EQ(built.FallbackAdvanceX, restored.FallbackAdvanceX);
    EXPECT_EQ(glyph_index(built, built.FallbackGlyph), glyph_index(restored, restored.FallbackGlyph));
    EXPECT_EQ(built.ConfigDataCount, restored.ConfigDataCount);
    EXPECT_EQ(built.DirtyLookupTables, restored.DirtyLookupTables);
    EXPECT_EQ(restored.ContainerAtlas, &restored_atlas);
    EXPECT_EQ(as_vector(built.IndexAdvanceX), as_vector(restored.IndexAdvanceX));
    EXPECT_EQ(as_vector(built.IndexLookup), as_vector(restored.IndexLookup));
    EXPECT_EQ(0, std::memcmp(built.Used4kPagesMap, restored.Used4kPagesMap, sizeof built.Used4kPagesMap));
    expect_same_glyphs(built, restored);
}

std::size_t differing_pixels(const ImFontAtlas& built, std::span<const unsigned char> coverage) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < coverage.size(); ++i) count += built.TexPixelsAlpha8[i] != coverage[i];
    return count;
}

void expect_same_atlas(const ImFontAtlas& built, const ImFontAtlas& restored,
                       std::span<const unsigned char> coverage) {
    EXPECT_EQ(built.Flags, restored.Flags);
    EXPECT_EQ(built.TexReady, restored.TexReady);
    EXPECT_EQ(built.TexPixelsUseColors, restored.TexPixelsUseColors);
    ASSERT_EQ(built.TexWidth, restored.TexWidth);
    ASSERT_EQ(built.TexHeight, restored.TexHeight);
    EXPECT_EQ(built.TexUvScale.x, restored.TexUvScale.x);
    EXPECT_EQ(built.TexUvScale.y, restored.TexUvScale.y);
    EXPECT_EQ(built.TexUvWhitePixel.x, restored.TexUvWhitePixel.x);
    EXPECT_EQ(built.TexUvWhitePixel.y, restored.TexUvWhitePixel.y);
    for (int i = 0; i <= IM_DRAWLIST_TEX_LINES_WIDTH_MAX; ++i) {
        const ImVec4& a = built.TexUvLines[i];
        const ImVec4& b = restored.TexUvLines[i];
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w) << "line UVs of width " << i;
    }
    ASSERT_NE(built.TexPixelsAlpha8, nullptr);
    ASSERT_EQ(coverage.size(), static_cast<std::size_t>(built.TexWidth) * built.TexHeight);
    EXPECT_EQ(differing_pixels(built, coverage), 0u);
    ASSERT_EQ(built.Fonts.Size, restored.Fonts.Size);
    for (int i = 0; i < built.Fonts.Size; ++i) {
        SCOPED_TRACE(::testing::Message() << "font " << i << " of " << built.Fonts[i]->FontSize << " pixels");
        expect_same_font(*built.Fonts[i], *restored.Fonts[i], restored);
    }
}

TEST(BakedFontAtlas, IsTheAtlasTheFaceGivesAtOnePixelPerPoint) {
    ImFontAtlas built;
    platform::load_fonts(built, 1.0f);
    ImFontAtlas restored;
    const auto coverage = restore_font_atlas(restored, vx::embedded::FONT_ATLAS_1X());
    ASSERT_FALSE(coverage.empty());
    EXPECT_TRUE(restored.IsBuilt());
    expect_same_atlas(built, restored, coverage);
}

struct Damage {
    const char* what;
    // Makes the damaged copy of a whole saved atlas.
    std::vector<unsigned char> (*apply)(std::vector<unsigned char>);
};

void PrintTo(const Damage& d, std::ostream* out) {
    *out << d.what;
}

std::vector<unsigned char> cut_to(std::vector<unsigned char> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

std::vector<unsigned char> with_byte(std::vector<unsigned char> bytes, std::size_t at, unsigned char value) {
    bytes[at] = value;
    return bytes;
}

const Damage DAMAGES[] = {
    {"nothing", [](std::vector<unsigned char>) { return std::vector<unsigned char>{}; }},
    {"only the magic", [](std::vector<unsigned char> b) { return cut_to(std::move(b), 8); }},
    {"cut in the header", [](std::vector<unsigned char> b) { return cut_to(std::move(b), 30); }},
    {"cut in the line UVs", [](std::vector<unsigned char> b) { return cut_to(std::move(b), 500); }},
    {"cut in the glyphs", [](std::vector<unsigned char> b) { return cut_to(std::move(b), 20000); }},
    {"one pixel short",
     [](std::vector<unsigned char> b) {
         b.pop_back();
         return b;
     }},
    {"one byte too many",
     [](std::vector<unsigned char> b) {
         b.push_back(0);
         return b;
     }},
    {"another magic", [](std::vector<unsigned char> b) { return with_byte(std::move(b), 0, 'V'); }},
    {"another format", [](std::vector<unsigned char> b) { return with_byte(std::move(b), 8, 2); }},
    {"another toolkit version", [](std::vector<unsigned char> b) { return with_byte(std::move(b), 12, 0x11); }},
};

class DamagedFontAtlas : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFontAtlas, IsRefusedAndLeavesTheAtlasEmpty) {
    const auto baked = vx::embedded::FONT_ATLAS_1X();
    const auto damaged = GetParam().apply(std::vector<unsigned char>(baked.begin(), baked.end()));
    ImFontAtlas atlas;
    atlas.Flags = ImFontAtlasFlags_NoMouseCursors;
    EXPECT_TRUE(restore_font_atlas(atlas, damaged).empty());
    EXPECT_FALSE(atlas.IsBuilt());
    EXPECT_TRUE(atlas.Fonts.empty());
    EXPECT_EQ(atlas.TexPixelsAlpha8, nullptr);
    EXPECT_EQ(atlas.TexWidth, 0);
    EXPECT_EQ(atlas.TexHeight, 0);
    EXPECT_EQ(atlas.Flags, ImFontAtlasFlags_NoMouseCursors);
}

INSTANTIATE_TEST_SUITE_P(Bytes, DamagedFontAtlas, ::testing::ValuesIn(DAMAGES));

}  // namespace
}  // namespace vx::test
