#pragma once
#include <SDL.h>

namespace vx::platform {

// Hands one window event to the toolkit. A key event's modifiers are taken from the event
// itself, not from SDL's current state; typed text goes through the toolkit text installed, if any.
void feed_toolkit_event(const SDL_Event& event);

}  // namespace vx::platform
