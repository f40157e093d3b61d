#pragma once
#include "platform/gui_shell.hpp"

namespace vx {

// Inner size 720 x 520, minimum 640 x 420, the window icon; nothing else.
platform::WindowOptions make_window_options();

// Runs the window to its end: 0 once it is closed; 1 with "Error: ..." on standard error
// when the shell fails.
int run_program(const platform::AppCreator& create);

}  // namespace vx
