#pragma once
#include <string>

namespace vx::testing {

// Sends the window manager's close request (WM_DELETE_WINDOW) to a window; false when the
// display cannot be opened.
bool request_window_close(const std::string& display, unsigned long window);

}  // namespace vx::testing
