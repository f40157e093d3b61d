#pragma once
// Requests to an X server that the command-line tools cannot make.
#include <string>

namespace vx::testing {

// Sends the window manager's close request (WM_DELETE_WINDOW) to a window; false when the
// display cannot be opened.
bool request_window_close(const std::string& display, unsigned long window);

// Sets the screen's resource database (what xrdb would load), read by clients as they connect.
bool set_screen_resources(const std::string& display, const std::string& resources);

}  // namespace vx::testing
