// Characters the toolkit cannot hold as they are keep their place through placeholders.
#include "platform/toolkit_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/utf8.hpp"
#include "platform/headless_gui.hpp"

namespace vx::platform {
namespace {

// `count` different characters from the first supplementary plane on.
std::string wide_characters(std::size_t count, char32_t first = 0x10000) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) append_utf8(text, first + static_cast<char32_t>(i));
    return text;
}

bool only_16_bit_characters(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto c = decode_utf8(text, pos);
        if (!c || *c > 0xFFFF) return false;
    }
    return true;
}

TEST(ToolkitText, EveryTextComesBackAsItWas) {
    const std::string texts[] = {"",
                                 "https://vendralix.example/Dashboard",
                                 "?a=б&b=€",
                                 "😀𝔸",
                                 "\uE000\uE7FF\uE800\uF8FF",
                                 "\U000F0000\U0010FFFD",
                                 "\uFFFD\uFFFF\uD7FF",
                                 "a😀b\uE000c😀"};
    ToolkitText text;
    for (const std::string& t : texts) {
        const std::string held = text.to_toolkit(t);
        EXPECT_TRUE(only_16_bit_characters(held)) << t;
        EXPECT_EQ(text.from_toolkit(held), t);
    }
    // Bytes that are not UTF-8 are left for the toolkit as they are.
    EXPECT_EQ(text.to_toolkit("a\xFF\xC0z"), "a\xFF\xC0z");
    EXPECT_EQ(text.from_toolkit("a\xFF\xC0z"), "a\xFF\xC0z");
}

TEST(ToolkitText, AnyCharacterBeyondTheCapacityBecomesTheReplacementCharacter) {
    ToolkitText text;
    const std::string filling = wide_characters(ToolkitText::CAPACITY);
    EXPECT_EQ(text.from_toolkit(text.to_toolkit(filling)), filling);
    const std::string more = wide_characters(2, 0x20000) + "\uE000";
    EXPECT_EQ(text.from_toolkit(text.to_toolkit(more + "x")), "\uFFFD\uFFFD\uFFFDx");
    // Those met before keep their placeholders.
    EXPECT_EQ(text.from_toolkit(text.to_toolkit(filling)), filling);
}

class WideTyping : public ::testing::Test {
protected:
    WideTyping() {
        gui_.click(gui_.frame(body_).at(1), body_);
        gui_.press_key(Key::End, body_);
    }

    HeadlessGui gui_;
    std::string value_ = "/x";
    HeadlessGui::Body body_ = [this](Ui& ui) { ui.central_panel({}, [this](Ui& panel) { panel.text_field(value_); }); };
};

TEST_F(WideTyping, TextTypedThroughTheWindowEventsIsKept) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    SDL_strlcpy(typed.text.text, "😀\uE000𝔸", sizeof(typed.text.text));
    gui_.deliver({typed}, body_);
    EXPECT_EQ(value_, "/x😀\uE000𝔸");
}

TEST_F(WideTyping, TheFieldKeepsAsManyDifferentCharactersAsThereArePlaceholders) {
    const std::string typed = wide_characters(ToolkitText::CAPACITY);
    gui_.type_text(typed, body_);
    // One more, and one typed before, which keeps its placeholder.
    gui_.type_text("\U00020000\U00010000", body_);
    const std::string expected = "/x" + typed + "\uFFFD\U00010000";
    EXPECT_TRUE(value_ == expected) << value_.size() << " bytes, " << expected.size() << " expected";
}

}  // namespace
}  // namespace vx::platform
