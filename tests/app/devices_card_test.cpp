/*
 * Checks how the devices card of the main window lays out and reacts, by drawing frames through
 * AppFrames and inspecting the items recorded in each frame, in drawing order. Two helpers read
 * that order: separated_entries ties each separator to the radio button drawn before it, and
 * entry_shapes groups the items that follow each radio button. Parameterised suites cover which
 * small lines an entry gets, what the Refresh button does to the list, the selection and the
 * status, and where the separator stands in the frame of a click. Clicks return the frame in which
 * the click was handled, so tests can compare it with the next frame.
 */
#include <gtest/gtest.h>

#include "app/colors.hpp"
#include "app_fixture.hpp"

namespace vx::test {
namespace {

// Tests compare this label verbatim, so it has to match the app's text byte for byte.
constexpr std::string_view EMPTY_LIST = "USB-ключ не найден. Подключите выданную флешку и нажмите «Обновить».";

// The entries below which a separator stands, by index.
std::vector<std::size_t> separated_entries(const std::vector<RecordedItem>& frame) {
    std::vector<std::size_t> entries;
    // Holds the index of the latest radio button seen, and stays empty until the first one, so a
    // separator drawn above all entries is not counted.
    std::optional<std::size_t> current;
    std::size_t radios = 0;
    for (const auto& item : frame) {
        // Radio buttons are numbered in drawing order. For example, the items Radio, Label,
        // Separator, Radio, Radio give {0}.
        if (item.kind == ItemKind::RadioButton) current = radios++;
        if (item.kind == ItemKind::Separator && current) entries.push_back(*current);
    }
    return entries;
}

// Kinds of the items that follow each radio button up to the next one, within the devices card.
std::vector<std::vector<ItemKind>> entry_shapes(const std::vector<RecordedItem>& frame) {
    std::vector<std::vector<ItemKind>> shapes;
    // The depth of the latest radio button. The first item drawn shallower than it ends the card
    // and the loop.
    int card_depth = 0;
    for (const auto& item : frame) {
        if (item.kind == ItemKind::RadioButton) {
            // Each shape starts with the radio button itself, which is why expected shapes begin
            // with RadioButton. Items before the first radio button are skipped by the next check.
            shapes.emplace_back();
            card_depth = item.depth;
        }
        if (shapes.empty()) continue;
        if (item.depth < card_depth) break;  // past the devices card
        shapes.back().push_back(item.kind);
    }
    return shapes;
}

TEST(DevicesCard, EntryTextJoinsLabelNameAndSerial) {
    // Each device lists label, name, a third field, serial, then email and company, as used across
    // these tests. The second device's "/" and "##name %s" have to come through unchanged.
    AppFrames frames({{"MYKEY", "Office key", "secret", "AB12-CD", std::nullopt, std::nullopt},
                      {"/", "##name %s", "secret", "Z", std::nullopt, std::nullopt}});
    const auto& frame = frames.frame();
    // An entry's text is label, name and serial joined by "  |  ", with two spaces on each side of
    // the bar.
    EXPECT_EQ(texts_of(frame, ItemKind::RadioButton),
              (std::vector<std::string>{"MYKEY  |  Office key  |  AB12-CD", "/  |  ##name %s  |  Z"}));
    // Every recorded item is scanned, so the third field shows up in no entry, label or button.
    for (const auto& item : frame) EXPECT_EQ(item.text.find("secret"), std::string::npos);
}

TEST(DevicesCard, HeaderRowHoldsTheHeadingAndTheButtonSideBySide) {
    AppFrames frames(make_devices(1));
    frames.frame();
    // Only the second frame's geometry is checked.
    const auto& frame = frames.frame();
    const RecordedItem heading = find_item(frame, ItemKind::Heading, "USB-устройства");
    const RecordedItem button = find_item(frame, ItemKind::Button, "Обновить");
    EXPECT_TRUE(button.enabled);
    // The button starts 8 points right of the heading's right edge, and their vertical centres
    // agree within half a point.
    EXPECT_FLOAT_EQ(button.rect.x, heading.rect.right() + 8.0f);
    EXPECT_NEAR(button.rect.y + button.rect.height / 2, heading.rect.y + heading.rect.height / 2, 0.5f);
    const RecordedItem row = items_of(frame, ItemKind::HorizontalRow).at(0);
    const RecordedItem first_entry = items_of(frame, ItemKind::RadioButton).at(0);
    // The first entry sits below the header row by the item spacing of 3 plus a space of 10, so 13
    // points.
    EXPECT_FLOAT_EQ(first_entry.rect.y - row.rect.bottom(), 3.0f + 10.0f);
}

// One device's optional email and company, with the item kinds expected after its radio button.
struct ShapeCase {
    std::optional<std::string> email;
    std::optional<std::string> company;
    std::vector<ItemKind> shape;  // after the radio button, for the selected first entry

    // Names the case in the test output by its email and company. The expected shape is left out.
    friend void PrintTo(const ShapeCase& c, std::ostream* os) {
        *os << "email " << testing::PrintToString(c.email) << ", company " << testing::PrintToString(c.company);
    }
};

class EntryShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(EntryShape, SmallLinesOnlyForWhatIsPresent) {
    const ShapeCase& c = GetParam();
    // A single device, which is the selected first entry, so its shape ends with the separator
    // under it.
    AppFrames frames({make_device(0, c.email, c.company)});
    const auto& frame = frames.frame();
    const auto shapes = entry_shapes(frame);
    ASSERT_EQ(shapes.size(), 1u);
    std::vector<ItemKind> expected{ItemKind::RadioButton};
    expected.insert(expected.end(), c.shape.begin(), c.shape.end());
    EXPECT_EQ(shapes[0], expected);
    // The entry's small lines are labels in COLOR_HINT at size 9. This filter also picks up the
    // connection card's hint, which is removed below.
    const auto labels = items_of(frame, ItemKind::Label);
    std::vector<std::string> small_lines;
    for (const auto& label : labels) {
        if (label.color == COLOR_HINT && label.size == 9.0f) small_lines.push_back(label.text);
    }
    std::vector<std::string> expected_lines;
    // Only presence counts: an empty email or company still adds its line, which is what the last
    // case checks.
    if (c.email) expected_lines.push_back(*c.email);
    if (c.company) expected_lines.push_back(*c.company);
    // The connection card's hint is the first small line.
    ASSERT_FALSE(small_lines.empty());
    small_lines.erase(small_lines.begin());
    EXPECT_EQ(small_lines, expected_lines);
}

// Five cases: neither field, only the email, only the company, both, and both present but empty.
// Each field that is present adds one Label, with the email before the company, ahead of a Space
// and the Separator.
INSTANTIATE_TEST_SUITE_P(
    Optional, EntryShape,
    ::testing::Values(
        ShapeCase{std::nullopt, std::nullopt, {ItemKind::Space, ItemKind::Separator}},
        ShapeCase{"a@b.example", std::nullopt, {ItemKind::Label, ItemKind::Space, ItemKind::Separator}},
        ShapeCase{std::nullopt, "ACME", {ItemKind::Label, ItemKind::Space, ItemKind::Separator}},
        ShapeCase{"a@b.example", "ACME", {ItemKind::Label, ItemKind::Label, ItemKind::Space, ItemKind::Separator}},
        ShapeCase{"", "", {ItemKind::Label, ItemKind::Label, ItemKind::Space, ItemKind::Separator}}));

TEST(DevicesCard, EachEntryIsFollowedByASpaceOfEightPoints) {
    // Entries of every shape, the last one selected so that no rule stands between them.
    AppFrames frames({make_device(0), make_device(1, "a@b.example"), make_device(2, "a@b.example", "ACME"),
                      make_device(3, std::nullopt, "ACME"), make_device(4)});
    // Selecting the last of the five entries puts the only separator after entry 4, so the loop
    // reads all entries before it stops there.
    frames.app().selected_device = 4;
    const auto& frame = frames.frame();
    std::vector<float> spaces;
    std::vector<float> gaps;  // from the bottom of an entry's last line to the next entry
    // The bottom of the latest radio button, or of a label drawn after one. Spaces and gaps are
    // recorded only once a first entry has been seen.
    std::optional<float> entry_bottom;
    for (const auto& item : frame) {
        if (item.kind == ItemKind::Space && entry_bottom) spaces.push_back(item.size);
        if (item.kind == ItemKind::RadioButton && entry_bottom) gaps.push_back(item.rect.y - *entry_bottom);
        if (item.kind == ItemKind::RadioButton || (entry_bottom && item.kind == ItemKind::Label)) {
            entry_bottom = item.rect.bottom();
        }
        // Stops at the separator under the selected last entry, so no later card's items are
        // counted.
        if (item.kind == ItemKind::Separator) break;
    }
    // Five entries give five spaces of 8 points. The four gaps between consecutive entries are
    // each 3 + 8 = 11.
    EXPECT_EQ(spaces, std::vector<float>(5, 8.0f));
    // The toolkit's item spacing of 3 stands before the space and before the next entry.
    EXPECT_EQ(gaps, std::vector<float>(4, 3.0f + 8.0f));
}

TEST(DevicesCard, HugeTextsFromAKeyAreLaidOutWhole) {
    // 1 << 20 gives 1,048,576 characters of 'x'.
    const std::string huge(1 << 20, 'x');
    // The label, name, email and company are all huge; the company also starts with "##".
    AppFrames frames({{huge, huge, "t", "S", huge, "##" + huge}});
    frames.frame();
    const auto& frame = frames.frame();
    // The entry text is label + "  |  " + name + "  |  " + serial: 2 × 1,048,576 + 2 × 5 + 1 =
    // 2,097,163 characters, so nothing is cut.
    EXPECT_EQ(texts_of(frame, ItemKind::RadioButton).at(0).size(), 2 * huge.size() + 2 * 5 + 1);
    EXPECT_TRUE(has_item(frame, ItemKind::Label, "##" + huge));
}

TEST(DevicesCard, AnEntryTextWithLineBreaksGetsRoomForAllItsLines) {
    // Body lines of 13 points inside the frame padding of 3 above and below, as a one-line entry has.
    const std::pair<std::string, int> cases[] = {{"one", 1}, {"one\ntwo", 2}, {"one\ntwo\nthree", 3}};
    // With n lines in the name the entry is 13n + 6 tall: 19 for one line and 45 for three. The
    // email label then starts 3 below the entry.
    for (const auto& [name, lines] : cases) {
        AppFrames frames({{"KEY", name, "t", "S", "a@b.example", std::nullopt}});
        const auto& frame = frames.frame();
        const RecordedItem entry = items_of(frame, ItemKind::RadioButton).at(0);
        const RecordedItem email = find_item(frame, ItemKind::Label, "a@b.example");
        EXPECT_FLOAT_EQ(entry.rect.height, 13.0f * static_cast<float>(lines) + 2 * 3.0f) << lines;
        EXPECT_FLOAT_EQ(email.rect.y, entry.rect.bottom() + 3.0f) << lines;
    }
}

TEST(MainPanel, KeyboardFocusOnAnItemBelowTheWindowDoesNotScroll) {
    // Twelve devices in a 640 × 420 window, then 30 Down presses. The first framed group must stay
    // at y = 12.
    AppFrames frames(make_devices(12), {640.0f, 420.0f});
    frames.frame();
    for (int i = 0; i < 30; ++i) frames.press_key(platform::Key::Down);
    EXPECT_EQ(items_of(frames.frame(), ItemKind::FramedGroup).at(0).rect.y, 12.0f);
}

TEST(DevicesCard, EmptyListShowsItsLabelAndNoChoice) {
    // With no devices the card still offers Refresh, but draws no entry and no separator.
    AppFrames frames({});
    const auto& frame = frames.frame();
    EXPECT_TRUE(has_item(frame, ItemKind::Label, EMPTY_LIST));
    EXPECT_TRUE(items_of(frame, ItemKind::RadioButton).empty());
    EXPECT_TRUE(items_of(frame, ItemKind::Separator).empty());
    EXPECT_TRUE(has_item(frame, ItemKind::Button, "Обновить"));
}

// Devices before the click, the selection before, devices found by the click, and the status
// expected afterwards.
struct RefreshCase {
    const char* name;
    int before;
    std::optional<std::size_t> selected_before;
    int after;
    std::string status;

    friend void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }
};

class Refresh : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(Refresh, ReplacesListSelectionAndStatusInTheFrameOfTheClick) {
    const RefreshCase& c = GetParam();
    AppFrames frames(make_devices(c.before));
    frames.app().selected_device = c.selected_before;
    // A sign-in status set beforehand, which the refresh must replace; the last check shows it is
    // gone from the click's frame.
    frames.app().status = "Браузер открыт. Завершаем вход в систему.";
    frames.frame();
    // plug sets what the next detection returns. One detection has already run, so the click
    // brings the count to 2.
    frames.plug(make_devices(c.after));

    const auto& frame = frames.click(ItemKind::Button, "Обновить");
    EXPECT_EQ(frames.detect_calls(), 2);
    const MasterTokenClientApp& app = frames.app();
    EXPECT_EQ(app.devices, make_devices(c.after));
    // A refresh selects the first entry whenever any device is found, whatever was selected
    // before, and selects nothing when none is found.
    EXPECT_EQ(app.selected_device, c.after > 0 ? std::optional<std::size_t>(0) : std::nullopt);
    EXPECT_EQ(app.status, c.status);

    EXPECT_EQ(items_of(frame, ItemKind::RadioButton).size(), static_cast<std::size_t>(c.after));
    EXPECT_EQ(has_item(frame, ItemKind::Label, EMPTY_LIST), c.after == 0);
    EXPECT_EQ(find_item(frame, ItemKind::Label, c.status).color, COLOR_STATUS);
    // In the click's own frame the separator already stands under entry 0, so the new list and
    // selection are in place before the entries are drawn.
    EXPECT_EQ(separated_entries(frame), c.after > 0 ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
    EXPECT_FALSE(has_item(frame, ItemKind::Label, "Браузер открыт. Завершаем вход в систему."));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, Refresh,
    ::testing::Values(RefreshCase{"NoneToThree", 0, std::nullopt, 3, "Обнаружено USB-устройств: 3."},
                      RefreshCase{"TwoToNone", 2, 1, 0, "USB-ключ не обнаружен."},
                      RefreshCase{"KeepsNoChoice", 4, 2, 4, "Обнаружено USB-устройств: 4."},
                      RefreshCase{"Twelve", 1, 0, 12, "Обнаружено USB-устройств: 12."}),
    [](const auto& test) { return std::string(test.param.name); });

// While a sign-in runs, the button looks and sits exactly as when idle, yet a click runs no
// detection and changes no state. This holds even though plug({}) would empty the list.
TEST(Refresh, StaysEnabledButDoesNothingWhileASignInRuns) {
    AppFrames frames(make_devices(2));
    frames.app().selected_device = 1;
    const RecordedItem idle = find_item(frames.frame(), ItemKind::Button, "Обновить");
    frames.app().login_in_progress = true;
    frames.app().status = "Выполняется запрос на вход...";
    const RecordedItem busy = find_item(frames.frame(), ItemKind::Button, "Обновить");
    EXPECT_TRUE(busy.enabled);
    EXPECT_EQ(busy.color, idle.color);
    EXPECT_FLOAT_EQ(busy.rect.x, idle.rect.x);
    EXPECT_FLOAT_EQ(busy.rect.width, idle.rect.width);
    frames.plug({});
    frames.click(busy);
    EXPECT_EQ(frames.detect_calls(), 1);
    EXPECT_EQ(frames.app().devices, make_devices(2));
    EXPECT_EQ(frames.app().selected_device, 1u);
    EXPECT_EQ(frames.app().status, "Выполняется запрос на вход...");
}

// The selection before the click, the entry clicked, and the entries with a separator under them
// in the click's frame.
struct ChoiceCase {
    std::optional<std::size_t> before;
    std::size_t clicked;
    std::vector<std::size_t> rules_in_click_frame;

    friend void PrintTo(const ChoiceCase& c, std::ostream* os) {
        *os << "from " << testing::PrintToString(c.before) << " to " << c.clicked;
    }
};

class Choosing : public ::testing::TestWithParam<ChoiceCase> {};

// In the click's frame each entry is drawn with the selection as it stands at that moment. Entries
// above the clicked one still show the old selection, and entries below it show the new one.
TEST_P(Choosing, SeparatorFollowsTheSelectionAsEachEntryIsDrawn) {
    const ChoiceCase& c = GetParam();
    AppFrames frames(make_devices(4));
    frames.app().selected_device = c.before;
    const auto& before = frames.frame();
    const RecordedItem target = items_of(before, ItemKind::RadioButton).at(c.clicked);

    const auto& frame = frames.click(target);
    EXPECT_EQ(frames.app().selected_device, c.clicked);
    EXPECT_EQ(separated_entries(frame), c.rules_in_click_frame);
    EXPECT_EQ(separated_entries(frames.frame()), std::vector<std::size_t>{c.clicked});
    // Choosing an entry never runs detection again.
    EXPECT_EQ(frames.detect_calls(), 1);
}

// For example, from 3 to 2: entry 2 takes the click as it is drawn, and entry 3 is drawn after the
// selection has moved away from it, so no entry gets a rule in that frame.
INSTANTIATE_TEST_SUITE_P(Clicks, Choosing,
                         ::testing::Values(ChoiceCase{0, 2, {0}},      // an earlier choice keeps its rule
                                           ChoiceCase{3, 2, {}},       // a later one is tested after the click
                                           ChoiceCase{2, 2, {2}},      // the chosen one again changes nothing
                                           ChoiceCase{std::nullopt, 1, {}}));

// Two devices with equal fields. Clicking the second selects index 1 and only that radio button,
// so a choice follows position, not contents.
TEST(Choosing, IdenticalEntriesAreSeparateChoicesByPosition) {
    const UsbTokenDevice twin{"KEY", "Same", "t", "S1", std::nullopt, std::nullopt};
    AppFrames frames({twin, twin});
    const auto& before = frames.frame();
    frames.click(items_of(before, ItemKind::RadioButton).at(1));
    EXPECT_EQ(frames.app().selected_device, 1u);
    const auto radios = items_of(frames.frame(), ItemKind::RadioButton);
    EXPECT_FALSE(radios.at(0).selected);
    EXPECT_TRUE(radios.at(1).selected);
}

}  // namespace
}  // namespace vx::test
