#pragma once
// Which of the window events waiting in the shell go to the toolkit before its next frame.
#include <SDL.h>

#include <cstddef>
#include <deque>

namespace vx::platform {

// How many events from the front of `pending` the next frame takes. The toolkit samples keys,
// buttons and modifiers once a frame, so a frame takes each key or button's change at most once
// (a release that follows its press waits, or the press would never be seen), and after a press
// no further key event (a modifier's included): every press is then seen with the modifiers that
// belonged to it. At least one for a non-empty queue, so the queue always drains.
std::size_t events_for_next_frame(const std::deque<SDL_Event>& pending);

}  // namespace vx::platform
