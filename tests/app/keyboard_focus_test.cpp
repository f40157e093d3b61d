// The keyboard reaches every control of the window: Tab order, the focus frame, Space and Enter.
#include <gtest/gtest.h>
#include <imgui.h>

#include "app_fixture.hpp"

namespace vx::test {
namespace {

using platform::Key;

constexpr std::string_view REFRESH = "Обновить";
constexpr std::string_view SIGN_IN = "Войти с USB-ключом";
constexpr platform::Modifiers SHIFT{.shift = true, .ctrl = false, .alt = false};

// Where the keyboard is: "field <n>" for a text field being edited, else the text of the one
// control that shows the focus frame; "" for none. Fails on two at once.
std::string focus_of(const std::vector<RecordedItem>& frame) {
    std::vector<std::string> found;
    int field = 0;
    for (const auto& item : frame) {
        if (item.kind == ItemKind::TextField) {
            if (item.editing) found.push_back("field " + std::to_string(field));
            ++field;
        } else if (item.focused) {
            found.push_back(item.text);
        }
    }
    EXPECT_LE(found.size(), 1u);
    return found.empty() ? "" : found[0];
}

std::string entry(int n) {
    const std::string digits = std::to_string(n);
    return "KEY" + digits + "  |  Device " + digits + "  |  SERIAL-" + digits;
}

std::vector<std::string> walk(AppFrames& frames, platform::Modifiers held, int presses) {
    std::vector<std::string> seen;
    frames.frame();
    for (int i = 0; i < presses; ++i) seen.push_back(focus_of(frames.press_key(Key::Tab, held)));
    return seen;
}

TEST(KeyboardFocus, TabWalksEveryControlInReadingOrderAndWraps) {
    AppFrames frames(make_devices(3));
    const std::vector<std::string> order = {"field 0", "field 1", std::string(REFRESH), entry(0), entry(1), entry(2),
                                            std::string(SIGN_IN)};
    std::vector<std::string> expected = order;
    expected.push_back("field 0");
    EXPECT_EQ(walk(frames, {}, 8), expected);
}

TEST(KeyboardFocus, ShiftTabWalksBackwardsAndWraps) {
    AppFrames frames(make_devices(2));
    EXPECT_EQ(walk(frames, SHIFT, 7),
              (std::vector<std::string>{std::string(SIGN_IN), entry(1), entry(0), std::string(REFRESH), "field 1",
                                        "field 0", std::string(SIGN_IN)}));
}

TEST(KeyboardFocus, TabGoesOnFromTheControlLastClicked) {
    AppFrames frames(make_devices(2));
    frames.frame();
    frames.click(ItemKind::Button, REFRESH);
    EXPECT_EQ(focus_of(frames.press_key(Key::Tab)), entry(0));
    frames.click(items_of(frames.frame(), ItemKind::TextField).at(1));
    EXPECT_EQ(focus_of(frames.press_key(Key::Tab, SHIFT)), "field 0");
}

TEST(KeyboardFocus, ADisabledButtonIsPassedOver) {
    AppFrames frames({});
    frames.app().login_in_progress = true;
    EXPECT_EQ(walk(frames, {}, 4), (std::vector<std::string>{"field 0", "field 1", std::string(REFRESH), "field 0"}));
}

// Space and Enter on the focused button are its click: Refresh runs discovery, the sign-in signs in.
TEST(KeyboardFocus, SpaceAndEnterPressTheFocusedButton) {
    for (const Key key : {Key::Space, Key::Enter}) {
        AppFrames refresh(make_devices(1));
        walk(refresh, {}, 3);
        refresh.plug(make_devices(2));
        refresh.press_key(key);
        EXPECT_EQ(refresh.detect_calls(), 2);
        EXPECT_EQ(refresh.app().status, "Обнаружено USB-устройств: 2.");

        // Without a key the sign-in ends at once, with no server asked.
        AppFrames sign_in({});
        walk(sign_in, SHIFT, 1);
        sign_in.app().status = "";
        sign_in.press_key(key);
        EXPECT_EQ(sign_in.app().status, "Сначала выберите USB-устройство.");
        EXPECT_EQ(sign_in.detect_calls(), 1);
    }
}

TEST(KeyboardFocus, SpaceChoosesTheFocusedKey) {
    AppFrames frames(make_devices(3));
    walk(frames, {}, 5);
    EXPECT_EQ(frames.app().selected_device, 0u);
    const auto& frame = frames.press_key(Key::Space);
    EXPECT_EQ(frames.app().selected_device, 1u);
    EXPECT_EQ(focus_of(frame), entry(1));
    EXPECT_EQ(frames.detect_calls(), 1);
}

// Enter and Escape in a field end its editing and nothing else; the field gives up the keyboard,
// so a following Space neither presses anything nor types into it, and Tab goes on from it.
TEST(KeyboardFocus, EnterInAFieldOnlyEndsTheEditing) {
    for (const Key key : {Key::Enter, Key::Escape}) {
        AppFrames frames(make_devices(1));
        walk(frames, {}, 1);
        frames.type_text("x");
        EXPECT_EQ(focus_of(frames.press_key(key)), "");
        frames.press_key(Key::Space);
        frames.type_text(" ");
        EXPECT_EQ(frames.app().server_url, "x");
        EXPECT_EQ(frames.detect_calls(), 1);
        EXPECT_EQ(frames.app().status, "Обнаружено USB-устройств: 1.");
        EXPECT_EQ(focus_of(frames.press_key(Key::Tab)), "field 1");
    }
}

// The focus frame is the toolkit's highlight colour drawn just around the control.
bool focus_frame_drawn(const RecordedItem& item) {
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_NavHighlight);
    const ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; data != nullptr && i < data->CmdListsCount; ++i) {
        for (const ImDrawVert& vertex : data->CmdLists[i]->VtxBuffer) {
            if (vertex.col != colour) continue;
            if (vertex.pos.x >= item.rect.x - 6 && vertex.pos.x <= item.rect.right() + 6 &&
                vertex.pos.y >= item.rect.y - 6 && vertex.pos.y <= item.rect.bottom() + 6) {
                return true;
            }
        }
    }
    return false;
}

TEST(KeyboardFocus, TheFocusedControlShowsTheFocusFrame) {
    AppFrames frames(make_devices(1));
    walk(frames, {}, 2);
    for (const std::string& text : {std::string(REFRESH), entry(0), std::string(SIGN_IN)}) {
        const auto& frame = frames.press_key(Key::Tab);
        for (const auto& item : frame) {
            if (item.kind != ItemKind::Button && item.kind != ItemKind::RadioButton) continue;
            EXPECT_EQ(item.focused, item.text == text) << item.text;
            EXPECT_EQ(focus_frame_drawn(item), item.text == text) << item.text;
        }
    }
}

}  // namespace
}  // namespace vx::test
