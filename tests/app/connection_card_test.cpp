/*
 * Drives the connection card's two text fields through clicks, keys and typed text, and checks
 * that server_url and return_url hold exactly what was entered. Cases cover typing at either end,
 * characters beyond 16 bits, private-use characters, emptying a field, Enter, Escape and the
 * sign-in flag. They also cover clipboard copy, cut and paste, editing next to wide characters,
 * and field width. Most cases start with focus_field, which clicks a field in a fresh frame and
 * moves its caret to one end.
 */
#include <gtest/gtest.h>

#include "app_fixture.hpp"

namespace vx::test {
namespace {

using platform::Key;

// Puts the caret of a field at one end, ready to type.
void focus_field(AppFrames& frames, std::size_t field, Key end) {
    // Runs a frame first, so the field positions come from the current state. Field 0 is the
    // server address and field 1 is the return URL; at() throws when a frame shows fewer fields.
    const auto fields = items_of(frames.frame(), ItemKind::TextField);
    frames.click(fields.at(field));
    // Home or End puts the caret before the first character or after the last.
    frames.press_key(end);
}

struct TypingCase {
    const char* name;
    std::size_t field;
    Key at;
    std::string typed;
    std::string server_url;
    std::string return_url;

    // Names each case so failures and test names read by the case name.
    friend void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }
};

class Typing : public ::testing::TestWithParam<TypingCase> {};

TEST_P(Typing, FieldsKeepExactlyWhatIsTyped) {
    const TypingCase& c = GetParam();
    AppFrames frames(make_devices(1));
    focus_field(frames, c.field, c.at);
    const auto& frame = frames.type_text(c.typed);
    EXPECT_EQ(frames.app().server_url, c.server_url);
    EXPECT_EQ(frames.app().return_url, c.return_url);
    // Every keystroke lands in the state at once, in the frame that receives it.
    EXPECT_EQ(texts_of(frame, ItemKind::TextField), (std::vector<std::string>{c.server_url, c.return_url}));
}

INSTANTIATE_TEST_SUITE_P(
    Edits, Typing,
    ::testing::Values(
        TypingCase{"server_slashes_at_end", 0, Key::End, "//", "https://vendralix.example//", "/Dashboard"},
        TypingCase{"server_blanks_at_home", 0, Key::Home, "  ", "  https://vendralix.example", "/Dashboard"},
        TypingCase{"server_slash_and_blank_at_end", 0, Key::End, "/ ", "https://vendralix.example/ ", "/Dashboard"},
        TypingCase{"return_no_break_space_at_end", 1, Key::End, "\xC2\xA0 ", "https://vendralix.example",
                   "/Dashboard\xC2\xA0 "},
        TypingCase{"return_blanks_at_home", 1, Key::Home, "  ", "https://vendralix.example", "  /Dashboard"},
        TypingCase{"return_query_in_cyrillic_at_end", 1, Key::End, "?a=б", "https://vendralix.example",
                   "/Dashboard?a=б"},
        // Beyond 16 bits, and private-use characters, which the toolkit would drop.
        TypingCase{"return_beyond_16_bits_at_end", 1, Key::End, "😀𝔸", "https://vendralix.example", "/Dashboard😀𝔸"},
        TypingCase{"server_beyond_16_bits_at_home", 0, Key::Home, "\U0001F600x\U0010FFFD",
                   "\U0001F600x\U0010FFFDhttps://vendralix.example", "/Dashboard"},
        TypingCase{"return_private_use_at_end", 1, Key::End, "\uE000\uF8FF\uE001", "https://vendralix.example",
                   "/Dashboard\uE000\uF8FF\uE001"}));

TEST(Typing, AnEmptiedFieldStaysEmpty) {
    AppFrames frames({});
    focus_field(frames, 1, Key::End);
    // One Backspace per byte of "/Dashboard"; all ten bytes are ASCII, so each press removes one
    // character.
    for (std::size_t i = 0; i < std::string("/Dashboard").size(); ++i) frames.press_key(Key::Backspace);
    EXPECT_EQ(frames.app().return_url, "");
    // Three more frames check that the empty value is not refilled with a default.
    for (int i = 0; i < 3; ++i) frames.frame();
    EXPECT_EQ(frames.app().return_url, "");
    EXPECT_EQ(items_of(frames.frame(), ItemKind::TextField).at(1).text, "");
}

TEST(Typing, EnterEndsEditingAndStartsNothing) {
    AppFrames frames(make_devices(2));
    focus_field(frames, 0, Key::End);
    frames.type_text("x");
    frames.press_key(Key::Enter);
    // Enter kept the typed "x".
    EXPECT_EQ(frames.app().server_url, "https://vendralix.example" "x");
    frames.type_text("y");
    EXPECT_EQ(frames.app().server_url, "https://vendralix.example" "x") << "the field gave up the focus";
    // Enter ran no discovery and left the status as it was.
    EXPECT_EQ(frames.detect_calls(), 1);
    EXPECT_EQ(frames.app().status, "Обнаружено USB-устройств: 2.");
}

// Leaving a field with Escape must not throw away what was typed in it.
TEST(Typing, EscapeEndsEditingAndKeepsTheText) {
    // The same steps are run against each field in turn.
    for (const std::size_t field : {0u, 1u}) {
        AppFrames frames({});
        focus_field(frames, field, Key::End);
        frames.type_text("/x");
        frames.press_key(Key::Escape);
        frames.type_text("y");
        const std::string typed = field == 0 ? frames.app().server_url : frames.app().return_url;
        EXPECT_EQ(typed, field == 0 ? "https://vendralix.example/x" : "/Dashboard/x");
        // The field no longer reports editing after Escape.
        EXPECT_FALSE(items_of(frames.frame(), ItemKind::TextField).at(field).editing);
    }
}

TEST(Typing, FieldsStayEditableWhateverTheSignInState) {
    AppFrames frames({});
    // The flag is set directly, without starting a sign-in.
    frames.app().login_in_progress = true;
    focus_field(frames, 0, Key::End);
    frames.type_text("/");
    EXPECT_EQ(frames.app().server_url, "https://vendralix.example/");
}

// Ctrl alone, for the copy, cut, paste and select-all shortcuts.
constexpr platform::Modifiers CTRL{.shift = false, .ctrl = true, .alt = false};

TEST(Clipboard, PastedCharactersAreKept) {
    // The pastes mix characters beyond 16 bits, private-use characters, U+10FFFF and Cyrillic.
    const std::string pasted[] = {"😀𝔸", "\uE000", "a\U0010FFFFb\uF8FF", "?a=б\U0001D538"};
    for (const std::string& text : pasted) {
        AppFrames frames({});
        focus_field(frames, 1, Key::End);
        frames.set_clipboard(text);
        frames.press_key(Key::V, CTRL);
        EXPECT_EQ(frames.app().return_url, "/Dashboard" + text);
    }
}

TEST(Clipboard, CopyAndCutHandOverWhatTheFieldHolds) {
    const std::string held = "/😀\uE000𝔸б";
    AppFrames frames({});
    // The state is set before any frame, so focus_field's first frame already shows it.
    frames.app().return_url = held;
    focus_field(frames, 1, Key::End);
    // Ctrl+A selects the whole field, so the copy and the cut take all of it. The two pastes then
    // give the text twice.
    frames.press_key(Key::A, CTRL);
    frames.press_key(Key::C, CTRL);
    EXPECT_EQ(frames.clipboard(), held);
    frames.press_key(Key::X, CTRL);
    EXPECT_EQ(frames.clipboard(), held);
    EXPECT_EQ(frames.app().return_url, "");
    frames.press_key(Key::V, CTRL);
    frames.press_key(Key::V, CTRL);
    EXPECT_EQ(frames.app().return_url, held + held);
}

// Characters a field already holds survive its editing, and show as one character each.
TEST(Typing, WideCharactersInTheFieldSurviveItsEditing) {
    AppFrames frames({});
    // Holds characters beyond 16 bits and a private-use one before any editing.
    frames.app().server_url = "https://😀.example/\uE000𝔸";
    focus_field(frames, 0, Key::End);
    frames.press_key(Key::Backspace);
    frames.type_text("x");
    frames.press_key(Key::Home);
    for (int i = 0; i < 8; ++i) frames.press_key(Key::Right);
    frames.press_key(Key::Delete);
    frames.type_text("🙂");
    EXPECT_EQ(frames.app().server_url, "https://🙂.example/\uE000x");
}

TEST(FieldWidth, LongTextScrollsInsideAFieldThatDoesNotGrow) {
    AppFrames frames({});
    const auto before = items_of(frames.frame(), ItemKind::FramedGroup).at(1);
    // 400 letters, far wider than any field.
    frames.app().server_url = "https://" + std::string(400, 'a') + ".example";
    const auto& frame = frames.frame();
    // The field keeps its 280 width, and the card does not widen either.
    EXPECT_EQ(items_of(frame, ItemKind::TextField).at(0).rect.width, 280.0f);
    EXPECT_EQ(items_of(frame, ItemKind::FramedGroup).at(1).rect.width, before.rect.width);
}

TEST(FieldWidth, NarrowerThanStandardOnlyWhenTheCardOffersLess) {
    // A display only 240 wide leaves the card less than 280 for a field.
    AppFrames frames({}, {240.0f, 520.0f});
    const auto& frame = frames.frame();
    const auto card = items_of(frame, ItemKind::FramedGroup).at(1);
    for (const auto& field : items_of(frame, ItemKind::TextField)) {
        EXPECT_LT(field.rect.width, 280.0f);
        // The field ends at the card's inner margin of 18 from the window's right edge, at 222.
        EXPECT_FLOAT_EQ(field.rect.right(), 240.0f - 18.0f);
        EXPECT_TRUE(inside(field.rect, card.rect));
    }
}

}  // namespace
}  // namespace vx::test
