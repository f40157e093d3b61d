#pragma once
// Requests to an X server that the command-line tools cannot make.
#include <string>
#include <vector>

namespace vx::testing {

// Sends the window manager's close request (WM_DELETE_WINDOW) to a window; false when the
// display cannot be opened.
bool request_window_close(const std::string& display, unsigned long window);

// Sets the screen's resource database (what xrdb would load), read by clients as they connect.
bool set_screen_resources(const std::string& display, const std::string& resources);

// Puts each keysym on a keycode of its own that had none, so that sending it needs no change of
// the keyboard mapping while keys are on their way (xdotool's own remapping races the client).
bool map_spare_keys(const std::string& display, const std::vector<unsigned long>& keysyms);

}  // namespace vx::testing
