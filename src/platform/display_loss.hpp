#pragma once
// Notices when the connection to the display server breaks while the window is open, so that the
// shell ends with an error: never with the silent success of a closed window, nor with the
// display library's own message and exit.
#include <optional>
#include <string>

struct SDL_Window;

namespace vx::platform {

class DisplayLossWatch {
public:
    // Watches the connection that `window` was opened on. One watch at a time.
    void watch(SDL_Window* window);
    ~DisplayLossWatch();

    // The failure's description once the connection is gone.
    std::optional<std::string> lost() const;

private:
    void* wayland_display_ = nullptr;
    void* x_display_ = nullptr;
};

}  // namespace vx::platform
