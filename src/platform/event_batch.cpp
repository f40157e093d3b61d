/*
 * Counts how many queued SDL events the next toolkit frame may take, by walking from the front and
 * stopping before an event that would change a key or button already changed in this batch, or
 * before any key event that follows a press.
 */
#include "platform/event_batch.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace vx::platform {

namespace {

// The key or mouse button whose state the event changes, if any.
std::optional<int> changed_control(const SDL_Event& event) {
    // Mouse buttons are numbered after all scancodes so that one list holds both without overlap:
    // button 1 becomes SDL_NUM_SCANCODES + 1.
    constexpr int MOUSE_BUTTONS = SDL_NUM_SCANCODES;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return static_cast<int>(event.key.keysym.scancode);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return MOUSE_BUTTONS + event.button.button;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::size_t events_for_next_frame(const std::deque<SDL_Event>& pending) {
    std::vector<int> changed;
    bool pressed = false;
    std::size_t count = 0;
    for (const SDL_Event& event : pending) {
        if (const auto control = changed_control(event)) {
            const bool key = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
            // With A down then A up queued, the count is 1. A mouse press followed by a key press
            // stops before the key. The first control event never stops the walk, since the list
            // is empty and nothing is pressed yet.
            if ((pressed && key) || std::find(changed.begin(), changed.end(), *control) != changed.end()) break;
            changed.push_back(*control);
            pressed = pressed || event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN;
        }
        ++count;
    }
    return count;
}

}  // namespace vx::platform
