// Every Latin and Cyrillic letter, and the punctuation and symbols that Russian and European texts
// use, is drawn with its own glyph at every size the window uses, never as the missing-glyph mark.
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_truetype.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/utf8.hpp"
#include "embedded/GUI_FONT_TTF.hpp"
#include "platform/gui_style.hpp"
#include "platform/headless_gui.hpp"

namespace vx::test {
namespace {

using platform::HeadlessGui;
using platform::LabelStyle;
using platform::Ui;

struct Block {
    const char* name;
    char32_t first, last;
};

// The Unicode blocks, with their standard bounds.
constexpr Block BLOCKS[] = {
    {"Basic Latin", 0x0000, 0x007F},
    {"Latin-1 Supplement", 0x0080, 0x00FF},
    {"Latin Extended-A", 0x0100, 0x017F},
    {"Latin Extended-B", 0x0180, 0x024F},
    {"Latin Extended Additional", 0x1E00, 0x1EFF},
    {"Cyrillic", 0x0400, 0x04FF},
    {"Cyrillic Supplement", 0x0500, 0x052F},
    {"Cyrillic Extended-A", 0x2DE0, 0x2DFF},
    {"Cyrillic Extended-B", 0xA640, 0xA69F},
    {"Cyrillic Extended-C", 0x1C80, 0x1C8F},
    {"General Punctuation", 0x2000, 0x206F},
    {"Currency Symbols", 0x20A0, 0x20CF},
    {"Letterlike Symbols", 0x2100, 0x214F},
    {"Number Forms", 0x2150, 0x218F},
};

bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::u32string code_points(std::string_view text) {
    std::u32string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto c = decode_utf8(text, pos);
        if (!c) break;
        out += *c;
    }
    return out;
}

std::string hex(char32_t c) {
    std::ostringstream out;
    out << "U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(c);
    return out.str();
}

// The face as the window embeds it, read with the same rasteriser library the toolkit uses.
class EmbeddedFace {
public:
    EmbeddedFace() {
        const auto ttf = vx::embedded::GUI_FONT_TTF();
        valid_ = stbtt_InitFont(&info_, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)) != 0;
    }
    bool valid() const { return valid_; }
    bool maps(char32_t c) const { return stbtt_FindGlyphIndex(&info_, static_cast<int>(c)) != 0; }

private:
    stbtt_fontinfo info_{};
    bool valid_ = false;
};

class AtlasCoverage : public ::testing::TestWithParam<float> {};

TEST_P(AtlasCoverage, EveryGlyphTheFaceHasInTheBlocksIsInTheAtlasAtEverySize) {
    const EmbeddedFace face;
    ASSERT_TRUE(face.valid());
    ASSERT_TRUE(face.maps(U'Ł') && face.maps(U'Ж') && face.maps(U'₽')) << "the face was not read";
    ImFontAtlas atlas;
    platform::load_fonts(atlas, GetParam());
    ASSERT_EQ(atlas.Fonts.Size, 5);
    for (const Block& block : BLOCKS) {
        for (const ImFont* font : atlas.Fonts) {
            std::string missing;
            for (char32_t c = block.first; c <= block.last; ++c) {
                if (is_control(c) || !face.maps(c)) continue;
                if (font->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr) missing += " " + hex(c);
            }
            EXPECT_EQ(missing, "") << block.name << " at " << font->FontSize << " pixels";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PixelsPerPoint, AtlasCoverage, ::testing::Values(1.0f, 2.0f));

// Where each glyph quad of the last frame starts in the atlas: the texture corner it was cut from.
std::set<std::pair<float, float>> drawn_glyph_corners() {
    std::set<std::pair<float, float>> corners;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int list = 0; data != nullptr && list < data->CmdListsCount; ++list) {
        for (const ImDrawVert& vertex : data->CmdLists[list]->VtxBuffer) corners.insert({vertex.uv.x, vertex.uv.y});
    }
    return corners;
}

struct TextStyle {
    const char* name;
    float points;
    bool heading;
    LabelStyle style;
};

// Every size the window draws text in: body, heading, small, the header's title and subtitle.
const TextStyle STYLES[] = {
    {"body", platform::BODY_TEXT_SIZE, false, {}},
    {"heading", platform::HEADING_TEXT_SIZE, true, {}},
    {"small", platform::SMALL_TEXT_SIZE, false, {.size = std::nullopt, .color = std::nullopt, .small = true, .strong = false}},
    {"title", 24.0f, false, {.size = 24.0f, .color = std::nullopt, .small = false, .strong = true}},
    {"subtitle", 15.0f, false, {.size = 15.0f, .color = std::nullopt, .small = false, .strong = false}},
};

struct LineCase {
    const char* text;
    bool has_missing;  // holds a character the face lacks
};

void PrintTo(const LineCase& line, std::ostream* out) {
    *out << line.text;
}

class MissingGlyphMark : public ::testing::TestWithParam<LineCase> {};

TEST_P(MissingGlyphMark, ShowsOnlyForACharacterTheFaceLacks) {
    const LineCase& line = GetParam();
    const std::u32string characters = code_points(line.text);
    for (const TextStyle& style : STYLES) {
        HeadlessGui gui;
        gui.frame([&](Ui& ui) {
            ui.central_panel({}, [&](Ui& panel) {
                if (style.heading) {
                    panel.heading(line.text);
                } else {
                    panel.label(line.text, style.style);
                }
            });
        });
        const ImFont* font = platform::font_for_size(style.points);
        ASSERT_NE(font, nullptr);
        const auto corners = drawn_glyph_corners();
        const ImFontGlyph* mark = font->FallbackGlyph;
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(corners.count({mark->U0, mark->V0}) != 0, line.has_missing) << style.name << ": " << line.text;
        for (char32_t c : characters) {
            const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
            if (glyph == nullptr || !glyph->Visible) continue;
            EXPECT_EQ(corners.count({glyph->U0, glyph->V0}), 1u) << style.name << ": " << hex(c) << " not drawn";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MissingGlyphMark,
    ::testing::Values(LineCase{"Łódź Sp. z o.o. №5, Ærøskøbing, Şişli, Ạ Ǆ ẞ", false},
                      LineCase{"Ключ — бухгалтерия «» “” „ … ₽ – € ™ ⅓ Ґ Ә Ҙ Ӧ Ԁ", false},
                      LineCase{"ключ 中", true}));

}  // namespace
}  // namespace vx::test
