#pragma once
// The desktop application shell: one window under Wayland or X11, drawn with OpenGL 3,
// redrawn only in answer to input and window events.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "platform/ui.hpp"

namespace vx::platform {

struct WindowIcon {
    std::vector<std::uint8_t> pixels;  // 8-bit RGBA, rows top to bottom, width * height * 4 bytes
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Whatever is not set keeps the shell's default; without a title the app name is used.
struct WindowOptions {
    std::optional<SizeInPoints> inner_size;
    std::optional<SizeInPoints> min_inner_size;
    std::optional<WindowIcon> icon;
    std::optional<std::string> title;
};

class App {
public:
    virtual ~App() = default;
    // Lays out the whole window; called once a frame on the main thread.
    virtual void update(Ui& ui) = 0;
};

// Called once the window exists, before the first frame.
using AppCreator = std::function<std::unique_ptr<App>()>;

struct ShellError {
    std::string description;
};

// Opens the window, creates the app once before the first frame, and runs until the window
// is closed, or until the shell fails. Must run on the main thread.
Result<void, ShellError> run_app(std::string_view app_name, WindowOptions options, const AppCreator& create);

}  // namespace vx::platform
