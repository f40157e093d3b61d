/*
 * Builds the window's fixed options and runs the shell with them, turning its outcome into the
 * process exit code.
 */
#include "app/program.hpp"

#include <cstdio>

#include "app/texts.hpp"
#include "app/window_icon.hpp"

namespace vx {

platform::WindowOptions make_window_options() {
    platform::WindowOptions options;
    options.inner_size = platform::SizeInPoints{720.0f, 520.0f};
    options.min_inner_size = platform::SizeInPoints{640.0f, 420.0f};
    options.icon = load_window_icon();
    return options;
}

int run_program(const platform::AppCreator& create) {
    const auto ran = platform::run_app(APP_NAME, make_window_options(), create);
    if (ran) return 0;
    // A failed run becomes one line on standard error: the prefix, the shell's description and a
    // newline.
    const std::string line = std::string(ERROR_LINE_PREFIX) + ran.error().description + "\n";
    // Nothing more can be done when standard error is gone.
    (void)std::fwrite(line.data(), 1, line.size(), stderr);
    return 1;
}

}  // namespace vx
