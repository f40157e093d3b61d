// The toolkit layer's own promises, which the cards rely on.
#include <gtest/gtest.h>

#include <cmath>

#include "frame_query.hpp"
#include "platform/gui_style.hpp"
#include "platform/headless_gui.hpp"

namespace vx::test {
namespace {

using platform::Color;
using platform::FrameStyle;
using platform::HeadlessGui;
using platform::LabelStyle;
using platform::Ui;

constexpr FrameStyle PLAIN{{255, 255, 255, 255}, 0.0f, {0, 0, 0, 0}, 0.0f, 0.0f};
constexpr FrameStyle CARD{{255, 255, 255, 255}, 1.0f, {1, 2, 3, 255}, 18.0f, 14.0f};
constexpr Color RED{200, 0, 0, 255};

struct ColourCase {
    std::optional<Color> color;
    bool strong;
    Color shown;

    friend void PrintTo(const ColourCase& c, std::ostream* os) {
        *os << (c.color ? "own colour" : "no colour") << (c.strong ? ", strong" : "");
    }
};

class LabelColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(LabelColour, StrongOnlyPicksTheEmphasisColourForALabelWithoutItsOwn) {
    const ColourCase& c = GetParam();
    HeadlessGui gui;
    const auto& frame = gui.frame([&](Ui& ui) {
        ui.central_panel(PLAIN, [&](Ui& panel) { panel.label("text", {.size = std::nullopt, .color = c.color, .small = false, .strong = c.strong}); });
    });
    EXPECT_EQ(find_item(frame, ItemKind::Label, "text").color, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelColour,
                         ::testing::Values(ColourCase{std::nullopt, false, platform::THEME_TEXT},
                                           ColourCase{std::nullopt, true, platform::THEME_STRONG_TEXT},
                                           ColourCase{RED, true, RED}, ColourCase{RED, false, RED}));

TEST(Label, TextStylesHaveTheirSizes) {
    HeadlessGui gui;
    const auto& frame = gui.frame([](Ui& ui) {
        ui.central_panel(PLAIN, [](Ui& panel) {
            panel.heading("heading");
            panel.label("body");
            panel.label("small", {.size = std::nullopt, .color = std::nullopt, .small = true, .strong = false});
            panel.label("sized", {.size = 24.0f, .color = std::nullopt, .small = true, .strong = false});
        });
    });
    const std::pair<const char*, float> expected[] = {{"body", 13.0f}, {"small", 9.0f}, {"sized", 24.0f}};
    for (const auto& [text, size] : expected) {
        const RecordedItem label = find_item(frame, ItemKind::Label, text);
        EXPECT_EQ(label.size, size) << text;
        EXPECT_NEAR(label.rect.height, size, size * 0.25f) << text << ": drawn at its size";
    }
    EXPECT_EQ(find_item(frame, ItemKind::Heading, "heading").size, 18.0f);
}

TEST(Label, WrapsAtTheWidthItsCardOffers) {
    HeadlessGui gui({300.0f, 400.0f});
    const std::string words = "слово слово слово слово слово слово слово слово слово слово слово";
    const auto& frame = gui.frame([&](Ui& ui) {
        ui.central_panel(PLAIN, [&](Ui& panel) {
            panel.framed_group(CARD, [&](Ui& card) {
                card.label("one line");
                card.label(words);
            });
        });
    });
    const RecordedItem card = items_of(frame, ItemKind::FramedGroup).at(0);
    const RecordedItem one = find_item(frame, ItemKind::Label, "one line");
    const RecordedItem wrapped = find_item(frame, ItemKind::Label, words);
    EXPECT_GT(wrapped.rect.height, 1.5f * one.rect.height);
    EXPECT_LE(wrapped.rect.right(), 300.0f - 18.0f);
    EXPECT_TRUE(inside(wrapped.rect, card.rect));
}

TEST(Label, LineBreaksAndEmptyTextsTakeTheirLines) {
    const std::pair<std::string, int> cases[] = {{"", 1}, {"a", 1}, {"a\n", 2}, {"a\nb", 2}, {"\n\n", 3}, {"a\n\nb\n", 4}};
    for (const auto& [label_text, lines] : cases) {
        const std::string& text = label_text;  // a lambda cannot capture a structured binding under clang 14
        HeadlessGui gui;
        const auto& frame = gui.frame([&](Ui& ui) { ui.central_panel(PLAIN, [&](Ui& panel) { panel.label(text); }); });
        EXPECT_FLOAT_EQ(find_item(frame, ItemKind::Label, text).rect.height, 13.0f * lines) << text;
    }
}

TEST(FramedGroup, SizedByItsContentsPlusTheMargin) {
    HeadlessGui gui;
    const auto& frame = gui.frame([](Ui& ui) {
        ui.central_panel(PLAIN, [](Ui& panel) {
            panel.framed_group(CARD, [](Ui& card) { card.label("abc"); });
            panel.framed_group(CARD, [](Ui& card) { card.separator(); });
        });
    });
    const auto cards = items_of(frame, ItemKind::FramedGroup);
    const RecordedItem label = find_item(frame, ItemKind::Label, "abc");
    // A text ends between pixels; its frame ends on the next whole one.
    ASSERT_NE(label.rect.width, std::floor(label.rect.width));
    EXPECT_FLOAT_EQ(cards[0].rect.width, std::ceil(label.rect.width + 36.0f));
    EXPECT_FLOAT_EQ(cards[0].rect.height, label.rect.height + 36.0f);
    // A separator takes the whole offered width, so its card spans the panel.
    EXPECT_FLOAT_EQ(cards[1].rect.width, 720.0f);
    const RecordedItem separator = items_of(frame, ItemKind::Separator).at(0);
    EXPECT_FLOAT_EQ(separator.rect.height, 6.0f);
    EXPECT_FLOAT_EQ(separator.rect.width, 720.0f - 36.0f);
}

TEST(HorizontalRow, CentresItemsOfDifferentHeightsAndNeverWraps) {
    HeadlessGui gui({120.0f, 300.0f});
    auto body = [](Ui& ui) {
        ui.central_panel(PLAIN, [](Ui& panel) {
            panel.horizontal_row([](Ui& row) {
                row.heading("Heading text");
                row.button("Button");
                row.label("small", {.size = std::nullopt, .color = std::nullopt, .small = true, .strong = false});
            });
        });
    };
    gui.frame(body);
    const auto& frame = gui.frame(body);
    const RecordedItem heading = find_item(frame, ItemKind::Heading, "Heading text");
    const RecordedItem button = find_item(frame, ItemKind::Button, "Button");
    const RecordedItem small = find_item(frame, ItemKind::Label, "small");
    for (const auto& item : {button, small}) {
        EXPECT_NEAR(item.rect.y + item.rect.height / 2, heading.rect.y + heading.rect.height / 2, 0.5f) << item.text;
    }
    EXPECT_GT(button.rect.x, heading.rect.right());
    EXPECT_GT(small.rect.x, button.rect.right());
    EXPECT_GT(small.rect.right(), 120.0f) << "items run past the edge rather than wrap";
}

struct ButtonCase {
    bool enabled;
    bool reports_click;

    friend void PrintTo(const ButtonCase& c, std::ostream* os) { *os << (c.enabled ? "enabled" : "disabled"); }
};

class ButtonClick : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonClick, OnlyAnEnabledButtonReportsClicks) {
    const ButtonCase& c = GetParam();
    HeadlessGui gui;
    int clicks = 0;
    auto body = [&](Ui& ui) {
        ui.central_panel(PLAIN, [&](Ui& panel) {
            if (panel.button("Go", c.enabled)) ++clicks;
        });
    };
    const RecordedItem button = find_item(gui.frame(body), ItemKind::Button, "Go");
    EXPECT_EQ(button.enabled, c.enabled);
    gui.click(button, body);
    EXPECT_EQ(clicks, c.reports_click ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(States, ButtonClick, ::testing::Values(ButtonCase{true, true}, ButtonCase{false, false}));

TEST(Keyboard, ArrowsReachAButtonAndSpaceActivatesIt) {
    HeadlessGui gui;
    std::vector<std::string> clicked;
    auto body = [&](Ui& ui) {
        ui.central_panel(PLAIN, [&](Ui& panel) {
            if (panel.button("First")) clicked.push_back("First");
            if (panel.button("Second")) clicked.push_back("Second");
        });
    };
    gui.frame(body);
    gui.press_key(platform::Key::Down, body);
    gui.press_key(platform::Key::Down, body);
    gui.press_key(platform::Key::Space, body);
    EXPECT_EQ(clicked, std::vector<std::string>{"Second"});
}

TEST(Space, AddsToTheOrdinarySpacingAndCountsAsALastItem) {
    HeadlessGui gui;
    const auto& frame = gui.frame([](Ui& ui) {
        ui.central_panel(PLAIN, [](Ui& panel) {
            panel.space(12.0f);
            panel.framed_group(CARD, [](Ui& card) {
                card.label("a");
                card.space(8.0f);
                card.label("b");
                card.space(10.0f);
            });
        });
    });
    const RecordedItem card = items_of(frame, ItemKind::FramedGroup).at(0);
    const RecordedItem a = find_item(frame, ItemKind::Label, "a");
    const RecordedItem b = find_item(frame, ItemKind::Label, "b");
    EXPECT_EQ(card.rect.y, 12.0f);
    EXPECT_FLOAT_EQ(b.rect.y - a.rect.bottom(), 3.0f + 8.0f);
    EXPECT_FLOAT_EQ(card.rect.bottom(), b.rect.bottom() + 10.0f + 18.0f);
}

}  // namespace
}  // namespace vx::test
