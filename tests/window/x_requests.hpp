#pragma once
// Requests to an X server that the command-line tools cannot make.
#include <string>
#include <vector>

namespace vx::test {

// Sends the window manager's close request (WM_DELETE_WINDOW) to a window; false when the
// display cannot be opened.
bool request_window_close(const std::string& display, unsigned long window);

// Sets the screen's resource database (what xrdb would load), read by clients as they connect.
bool set_screen_resources(const std::string& display, const std::string& resources);

// Gives each code point a key of its own on the server's keyboard, on keycodes that have none.
// Typing a character without a key makes xdotool remap a key while it types, which races with
// the client's lookup of that key; with a key of its own nothing is remapped. False when the
// display cannot be opened or too few keycodes are free.
bool add_keys_for(const std::string& display, const std::u32string& code_points);

}  // namespace vx::test
