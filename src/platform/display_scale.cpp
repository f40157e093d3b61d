/*
 * Reads the X resource string of the window's display and turns Xft.dpi into a scale over 96 dpi;
 * any other window system, and any failure on the way, gives 1.
 */
#include "platform/display_scale.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>

namespace vx::platform {

namespace {

constexpr double STANDARD_DPI = 96.0;
constexpr double MAX_SCALE = 8.0;

double x11_text_scale(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) return 1.0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return 1.0;
    double scale = 1.0;
    char* type = nullptr;
    XrmValue value{};
    // Looked up by full name and class; value.addr points into the database, so it is parsed here,
    // before the database is destroyed below.
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        char* end = nullptr;
        const double dpi = std::strtod(value.addr, &end);
        // A broken resource must not make the window vanish or explode.
        if (end != value.addr && std::isfinite(dpi) && dpi >= STANDARD_DPI && dpi <= STANDARD_DPI * MAX_SCALE) {
            scale = dpi / STANDARD_DPI;
        }
    }
    // Reached on every path once the database exists, so it is always freed.
    XrmDestroyDatabase(database);
    return scale;
}

}  // namespace

float window_units_per_point(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return 1.0f;
    if (info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) return 1.0f;
    return static_cast<float>(x11_text_scale(info.info.x11.display));
}

}  // namespace vx::platform
