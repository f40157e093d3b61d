/*
 * Checks the login card, the fourth framed group in the frame (index 3), through the items
 * AppFrames records. The tests cover the sign-in button, a space of 10 and the status label with
 * their offsets in the card, the disabled button while a sign-in runs, and the HTTP settings and
 * browser opener the app sets up. login_card_items collects the card's items as the non-group
 * items deeper than the card and inside its rectangle.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/colors.hpp"
#include "app_fixture.hpp"

namespace vx::test {
namespace {

// The toolkit's vertical spacing between items, which stands before the status line in addition to
// the space of 10.
constexpr float ITEM_SPACING = 3.0f;
constexpr std::string_view SIGN_IN = "Войти с USB-ключом";

// The login card is the last framed group; everything of it lies inside its rectangle.
std::vector<RecordedItem> login_card_items(const std::vector<RecordedItem>& frame) {
    // Index 3 is the card; at() throws when fewer than four groups are drawn.
    const RecordedItem card = items_of(frame, ItemKind::FramedGroup).at(3);
    std::vector<RecordedItem> inner;
    for (const auto& item : frame) {
        if (item.kind != ItemKind::FramedGroup && item.depth > card.depth && inside(item.rect, card.rect))
            inner.push_back(item);
    }
    return inner;
}

TEST(LoginCard, ButtonThenASpaceOfTenThenTheStatusLine) {
    AppFrames frames(make_devices(1));
    const auto& frame = frames.frame();
    const RecordedItem card = items_of(frame, ItemKind::FramedGroup).at(3);
    const auto inner = login_card_items(frame);
    ASSERT_EQ(inner.size(), 3u);
    EXPECT_EQ(inner[0].kind, ItemKind::Button);
    EXPECT_EQ(inner[0].text, SIGN_IN);
    EXPECT_TRUE(inner[0].enabled);
    // The button is inset 18 points from the card's top and left edges.
    EXPECT_FLOAT_EQ(inner[0].rect.y - card.rect.y, 18.0f);
    EXPECT_FLOAT_EQ(inner[0].rect.x - card.rect.x, 18.0f);
    EXPECT_EQ(inner[1].kind, ItemKind::Space);
    EXPECT_EQ(inner[1].size, 10.0f);

    const RecordedItem& status = inner[2];
    EXPECT_EQ(status.kind, ItemKind::Label);
    EXPECT_EQ(status.text, "Обнаружено USB-устройств: 1.");
    EXPECT_EQ(status.color, COLOR_STATUS);
    EXPECT_EQ(status.size, 13.0f);
    // The status line starts 3 + 10 = 13 points below the button.
    EXPECT_FLOAT_EQ(status.rect.y - inner[0].rect.bottom(), ITEM_SPACING + 10.0f);
}

TEST(LoginCard, EmptyStatusAddsNoLabelButKeepsTheSpace) {
    AppFrames frames(make_devices(1));
    frames.app().status.clear();
    const auto& frame = frames.frame();
    const RecordedItem card = items_of(frame, ItemKind::FramedGroup).at(3);
    const auto inner = login_card_items(frame);
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(inner[0].kind, ItemKind::Button);
    EXPECT_EQ(inner[1].kind, ItemKind::Space);
    // Without a status the card holds padding 18, the button, the space of 10 and padding 18.
    EXPECT_FLOAT_EQ(card.rect.height, 18.0f + inner[0].rect.height + 10.0f + 18.0f);
}

TEST(LoginCard, ButtonIsDisabledWhileASignInRunsAndAClickDoesNothing) {
    AppFrames frames(make_devices(1));
    int opened = 0;
    // Counts opener calls, which must stay at zero.
    frames.app().sign_in.open_url = [&opened](const std::string&) {
        ++opened;
        return Result<void, std::string>();
    };
    // Nothing listens there, and nothing may be tried while the flag is up.
    frames.app().server_url = "http://127.0.0.1:9";
    // The flag is up before the frame is drawn, so the button is disabled and the click changes
    // neither the status nor the flag.
    frames.app().login_in_progress = true;
    frames.app().status = "Выполняется запрос на вход...";
    frames.frame();
    const auto& frame = frames.click(ItemKind::Button, SIGN_IN);
    EXPECT_FALSE(find_item(frame, ItemKind::Button, SIGN_IN).enabled);
    EXPECT_EQ(frames.app().status, "Выполняется запрос на вход...");
    EXPECT_TRUE(frames.app().login_in_progress);
    EXPECT_EQ(opened, 0);
}

TEST(LoginCard, ProductServicesAreTheThirtySecondClientAndTheDesktopOpener) {
    AppFrames frames({});
    const SignInServices& services = frames.app().sign_in;
    EXPECT_EQ(services.http.head_time_limit, std::chrono::seconds(30));
    EXPECT_EQ(services.http.body_time_limit, std::chrono::seconds(30));
    // std::function::target returns null unless the opener holds exactly this function-pointer
    // type, so a lambda would fail the next check.
    EXPECT_TRUE(services.http.trusted_roots.empty());  // the built-in public roots
    using Opener = Result<void, std::string> (*)(const std::string&);
    const Opener* opener = services.open_url.target<Opener>();
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(*opener, &platform::open_url);
}

}  // namespace
}  // namespace vx::test
