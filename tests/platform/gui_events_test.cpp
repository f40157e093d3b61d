#include "platform/gui_events.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/headless_gui.hpp"

namespace {

class ToolkitEvents : public testing::Test {
protected:
    ToolkitEvents() : context_(ImGui::CreateContext()) {}
    ~ToolkitEvents() override { ImGui::DestroyContext(context_); }

    ImGuiContext* context_;
};

// SDL is not even started here, so its current modifier state is empty: whatever the toolkit
// sees must come from the events themselves, as it must when the chord's keys arrive in one batch.
TEST_F(ToolkitEvents, KeyEventsCarryTheirOwnModifiers) {
    struct Case {
        Uint16 mod;
        bool shift, ctrl, alt, super;
    };
    const Case cases[] = {
        {KMOD_LCTRL, false, true, false, false},
        {KMOD_RCTRL | KMOD_LSHIFT, true, true, false, false},
        {KMOD_LALT, false, false, true, false},
        {KMOD_RGUI, false, false, false, true},
        {KMOD_NONE, false, false, false, false},
    };
    ImGuiIO& io = ImGui::GetIO();
    for (const Case& c : cases) {
        vx::platform::feed_toolkit_event(vx::platform::key_event(SDL_KEYDOWN, SDL_SCANCODE_A, c.mod));
        EXPECT_EQ(io.KeysDown[SDL_SCANCODE_A], true);
        EXPECT_EQ(io.KeyShift, c.shift) << c.mod;
        EXPECT_EQ(io.KeyCtrl, c.ctrl) << c.mod;
        EXPECT_EQ(io.KeyAlt, c.alt) << c.mod;
        EXPECT_EQ(io.KeySuper, c.super) << c.mod;
    }
}

TEST_F(ToolkitEvents, ReleaseOfTheModifierClearsIt) {
    ImGuiIO& io = ImGui::GetIO();
    vx::platform::feed_toolkit_event(vx::platform::key_event(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL));
    EXPECT_TRUE(io.KeyCtrl);
    vx::platform::feed_toolkit_event(vx::platform::key_event(SDL_KEYUP, SDL_SCANCODE_LCTRL, KMOD_NONE));
    EXPECT_FALSE(io.KeyCtrl);
    EXPECT_FALSE(io.KeysDown[SDL_SCANCODE_LCTRL]);
}

}  // namespace
