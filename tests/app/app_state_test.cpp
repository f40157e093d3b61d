/*
 * Checks the app's state right after start and the layout of its first frames. It covers the
 * selection and status for 0, 1, 3 and 12 keys, the built-in constants, and the order, margins,
 * colours and frames of the four cards. It also covers the header and connection cards' items.
 * Each vertical distance is measured from one item's bottom to the next item's top, which is the
 * item spacing plus any space the panel adds.
 */
#include <gtest/gtest.h>

#include "app/texts.hpp"
#include "app/colors.hpp"
#include "app_fixture.hpp"

namespace vx::test {
namespace {

// The gap placed between consecutive items. An added space of 16 gives 3 + 16 = 19 between two
// items.
constexpr float ITEM_SPACING = 3.0f;

struct StartCase {
    int keys;
    std::optional<std::size_t> selected;
    std::string status;

    // Names each case by its key count, so a failure reads as "12 keys".
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.keys << " keys"; }
};

class StartUp : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartUp, StateAndFirstFrameFollowTheKeysFound) {
    const StartCase& c = GetParam();
    AppFrames frames(make_devices(c.keys));
    const MasterTokenClientApp& app = frames.app();
    // Discovery ran once, during construction, before any frame.
    EXPECT_EQ(frames.detect_calls(), 1);
    // With any key found, the first one is selected; with none, nothing is.
    EXPECT_EQ(app.selected_device, c.selected);
    EXPECT_EQ(app.status, c.status);
    EXPECT_EQ(app.server_url, "https://vendralix.example");
    EXPECT_EQ(app.return_url, "/Dashboard");
    EXPECT_FALSE(app.login_in_progress);
    EXPECT_EQ(app.devices, make_devices(c.keys));

    const auto& frame = frames.frame();
    // One radio button per key found.
    EXPECT_EQ(items_of(frame, ItemKind::RadioButton).size(), static_cast<std::size_t>(c.keys));
    EXPECT_EQ(has_item(frame, ItemKind::Label,
                       "USB-ключ не найден. Подключите выданную флешку и нажмите «Обновить»."),
              c.keys == 0);
    // Whatever the status says, it is drawn as a label in the status colour.
    EXPECT_EQ(find_item(frame, ItemKind::Label, c.status).color, COLOR_STATUS);
    // Discovery runs at start and on Refresh only, never for a frame.
    frames.frame();
    EXPECT_EQ(frames.detect_calls(), 1);
}

// Cases for no key, one key, a few keys, and more keys than fit.
INSTANTIATE_TEST_SUITE_P(
    Keys, StartUp,
    ::testing::Values(StartCase{0, std::nullopt, "Подключите подготовленный USB-ключ и нажмите «Обновить»."},
                      StartCase{1, 0, "Обнаружено USB-устройств: 1."},
                      StartCase{3, 0, "Обнаружено USB-устройств: 3."},
                      StartCase{12, 0, "Обнаружено USB-устройств: 12."}));

TEST(Constants, DefaultsAreTheBuiltInAddresses) {
    EXPECT_EQ(APP_NAME, "Vendralix - USB Login");
    EXPECT_EQ(DEFAULT_SERVER_URL, "https://vendralix.example");
    EXPECT_EQ(DEFAULT_RETURN_URL, "/Dashboard");
}

TEST(MainPanel, FourCardsInOrderWithTheirSpacesAndFrames) {
    AppFrames frames(make_devices(2));
    const auto& frame = frames.frame();

    ASSERT_FALSE(frame.empty());
    // The first recorded item is the central panel, covering the whole default 720 by 520 display
    // without margin or stroke.
    const RecordedItem& panel = frame.front();
    EXPECT_EQ(panel.kind, ItemKind::CentralPanel);
    EXPECT_EQ(panel.color, COLOR_PANEL_BG);
    EXPECT_EQ(panel.rect.x, 0.0f);
    EXPECT_EQ(panel.rect.y, 0.0f);
    EXPECT_EQ(panel.rect.width, 720.0f);
    EXPECT_EQ(panel.rect.height, 520.0f);
    ASSERT_TRUE(panel.frame);
    EXPECT_EQ(panel.frame->inner_margin, 0.0f);
    EXPECT_EQ(panel.frame->stroke_width, 0.0f);

    const auto cards = items_of(frame, ItemKind::FramedGroup);
    ASSERT_EQ(cards.size(), 4u);
    for (const auto& card : cards) {
        EXPECT_EQ(card.depth, 1);
        ASSERT_TRUE(card.frame);
        EXPECT_EQ(card.frame->inner_margin, 18.0f);
        EXPECT_EQ(card.frame->corner_radius, 14.0f);
        EXPECT_EQ(card.rect.x, 0.0f) << "cards start at the panel's left edge";
    }
    // The first card starts 12 below the panel's top.
    EXPECT_EQ(cards[0].rect.y, 12.0f);
    EXPECT_EQ(cards[0].color, COLOR_BRAND);
    EXPECT_EQ(cards[0].frame->stroke_width, 0.0f);
    // Space added after each card: 16 after the header and 14 after the others, so the header's
    // bottom and the connection card's top are 19 apart.
    const float gaps[] = {16.0f, 14.0f, 14.0f};
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(cards[i].color, COLOR_WHITE);
        EXPECT_EQ(cards[i].frame->stroke_width, 1.0f);
        EXPECT_EQ(cards[i].frame->stroke, COLOR_CARD_STROKE);
        EXPECT_FLOAT_EQ(cards[i].rect.y - cards[i - 1].rect.bottom(), ITEM_SPACING + gaps[i - 1]) << "card " << i;
    }

    // Each card holds its own contents.
    EXPECT_TRUE(inside(find_item(frame, ItemKind::Label, "Vendralix").rect, cards[0].rect));
    EXPECT_TRUE(inside(find_item(frame, ItemKind::Heading, "Подключение").rect, cards[1].rect));
    EXPECT_TRUE(inside(find_item(frame, ItemKind::Heading, "USB-устройства").rect, cards[2].rect));
    // The status line sits in the fourth card.
    EXPECT_TRUE(inside(find_item(frame, ItemKind::Label, "Обнаружено USB-устройств: 2.").rect, cards[3].rect));
}

TEST(MainPanel, TooLowAWindowCutsTheCardsOffWithoutScrolling) {
    // Twelve keys in a window only 420 high leave more content than fits.
    AppFrames frames(make_devices(12), {640.0f, 420.0f});
    frames.frame();
    const auto& frame = frames.frame();
    const auto cards = items_of(frame, ItemKind::FramedGroup);
    ASSERT_EQ(cards.size(), 4u);
    // The last card runs past the window's bottom, while the first card stays at 12: nothing
    // scrolls.
    EXPECT_GT(cards[3].rect.bottom(), 420.0f);
    EXPECT_EQ(cards[0].rect.y, 12.0f);
}

TEST(HeaderCard, TitleAndSubtitleWithTheirSizesAndColours) {
    AppFrames frames({});
    const auto& frame = frames.frame();
    const RecordedItem title = find_item(frame, ItemKind::Label, "Vendralix");
    const RecordedItem subtitle = find_item(frame, ItemKind::Label, "Клиент безопасного входа по USB-ключу");
    EXPECT_EQ(title.size, 24.0f);
    EXPECT_EQ(title.color, COLOR_WHITE) << "strong never overrides an explicit colour";
    EXPECT_EQ(subtitle.size, 15.0f);
    EXPECT_EQ(subtitle.color, COLOR_SUBTITLE);
    // The subtitle lies 4 plus the item spacing below the title.
    EXPECT_FLOAT_EQ(subtitle.rect.y - title.rect.bottom(), ITEM_SPACING + 4.0f);
    // 18 is the card's inner margin, and the card starts at x 0.
    EXPECT_EQ(title.rect.x, 18.0f);
    EXPECT_EQ(subtitle.rect.x, 18.0f);
    EXPECT_EQ(items_of(frame, ItemKind::VerticalGroup).size(), 1u);
}

TEST(ConnectionCard, LabelsFieldsAndHintInOrder) {
    AppFrames frames({});
    const auto& frame = frames.frame();
    const RecordedItem heading = find_item(frame, ItemKind::Heading, "Подключение");
    const RecordedItem server_label = find_item(frame, ItemKind::Label, "Адрес сервера");
    const RecordedItem return_label = find_item(frame, ItemKind::Label, "URL возврата");
    const RecordedItem hint =
        find_item(frame, ItemKind::Label, "При необходимости укажите адрес вашего экземпляра Vendralix.");
    const auto fields = items_of(frame, ItemKind::TextField);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].text, "https://vendralix.example");
    EXPECT_EQ(fields[1].text, "/Dashboard");

    EXPECT_EQ(heading.size, 18.0f);
    EXPECT_EQ(server_label.size, 13.0f);
    EXPECT_EQ(hint.size, 9.0f);
    EXPECT_EQ(hint.color, COLOR_HINT);
    // Spaces of 8 after the heading and after each field; none between a label and its field.
    EXPECT_FLOAT_EQ(server_label.rect.y - heading.rect.bottom(), ITEM_SPACING + 8.0f);
    // Only the item spacing lies between a label and its field.
    EXPECT_FLOAT_EQ(fields[0].rect.y - server_label.rect.bottom(), ITEM_SPACING);
    EXPECT_FLOAT_EQ(return_label.rect.y - fields[0].rect.bottom(), ITEM_SPACING + 8.0f);
    EXPECT_FLOAT_EQ(fields[1].rect.y - return_label.rect.bottom(), ITEM_SPACING);
    EXPECT_FLOAT_EQ(hint.rect.y - fields[1].rect.bottom(), ITEM_SPACING + 8.0f);
    for (const auto& field : fields) {
        // Fields keep a standard width of 280 and start at the card's inner margin.
        EXPECT_EQ(field.rect.width, 280.0f);
        EXPECT_EQ(field.rect.x, 18.0f);
        EXPECT_TRUE(field.enabled);
    }
}

}  // namespace
}  // namespace vx::test
