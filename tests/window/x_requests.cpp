/*
 * Each request opens its own connection to the named display, makes one change, and flushes or
 * syncs before closing so the server has the change when the function returns. Nothing is shared
 * between calls, and each returns false when the display cannot be opened.
 */
#include "x_requests.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace vx::test {

bool request_window_close(const std::string& display_name, unsigned long window) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // Format 32 because the data words carry atoms: the WM_DELETE_WINDOW atom in the first word
    // and CurrentTime as its timestamp.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask and no propagation, the event goes only to the client that created
    // the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}

bool set_screen_resources(const std::string& display_name, const std::string& resources) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return false;
    XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

bool add_keys_for(const std::string& display_name, const std::u32string& code_points) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return false;
    int min_code = 0;
    int max_code = 0;
    XDisplayKeycodes(display, &min_code, &max_code);
    int per_code = 0;
    // The map holds per_code keysyms for each keycode, so keycode k's row starts at (k - min_code)
    // * per_code.
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(min_code), max_code - min_code + 1, &per_code);
    std::size_t next = 0;
    for (int code = min_code; code <= max_code && next < code_points.size(); ++code) {
        bool free = true;
        // A keycode counts as free only when every keysym column for it is NoSymbol.
        for (int i = 0; i < per_code; ++i) free = free && map[(code - min_code) * per_code + i] == NoSymbol;
        if (!free) continue;
        // Latin-1 keysyms are the code points themselves; the rest have Unicode keysyms.
        const char32_t c = code_points[next++];
        // For example, U+00E9 becomes keysym 0xE9, and U+20AC becomes 0x010020AC.
        KeySym keysym = c < 0x100 ? KeySym{c} : KeySym{0x01000000u + c};
        XChangeKeyboardMapping(display, code, 1, &keysym, 1);
    }
    XFree(map);
    XSync(display, False);
    XCloseDisplay(display);
    // True only when every code point got a keycode. With three code points and two free keycodes,
    // next ends at 2, so the result is false, but the two mappings already made stay on the
    // server.
    return next == code_points.size();
}

}  // namespace vx::test
