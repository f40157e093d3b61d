#include "platform/display_loss.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xext.h>
#include <wayland-client-core.h>

#include <atomic>

namespace vx::platform {

namespace {

std::atomic<bool> x_connection_lost{false};

// Xlib's own handler prints its message and ends the process; this one leaves both to the shell.
int note_x_connection_loss(Display*) {
    x_connection_lost = true;
    return 0;
}

// A request the server refuses, such as drawing to a window it is already taking down on its way
// out, is not the end: Xlib's own handler would print it and end the process. A connection that
// breaks is noticed as such.
int pass_over_refused_request(Display*, XErrorEvent*) {
    return 0;
}

// On a broken connection every extension looks missing, and libXext would say so on standard
// error for each one the renderer still asks about.
int pass_over_missing_extension(Display*, const char*, const char*) {
    return 0;
}

void wake_event_wait(Display*, void*) {
    // The shell sleeps in the event wait; an event of its own lets it see the loss at once.
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

}  // namespace

void DisplayLossWatch::watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return;
    if (info.subsystem == SDL_SYSWM_WAYLAND) {
        wayland_display_ = info.info.wl.display;
    } else if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr) {
        x_display_ = info.info.x11.display;
        x_connection_lost = false;
        XSetErrorHandler(pass_over_refused_request);
        XSetIOErrorHandler(note_x_connection_loss);
        XSetExtensionErrorHandler(pass_over_missing_extension);
        XSetIOErrorExitHandler(info.info.x11.display, wake_event_wait, nullptr);
    }
}

DisplayLossWatch::~DisplayLossWatch() {
    if (x_display_ == nullptr) return;
    XSetErrorHandler(nullptr);
    XSetIOErrorHandler(nullptr);
    XSetExtensionErrorHandler(nullptr);
}

std::optional<std::string> DisplayLossWatch::lost() const {
    if (x_display_ != nullptr && x_connection_lost) return "the connection to the X server was lost";
    if (wayland_display_ != nullptr && wl_display_get_error(static_cast<wl_display*>(wayland_display_)) != 0) {
        return "the connection to the Wayland compositor was lost";
    }
    return std::nullopt;
}

}  // namespace vx::platform
