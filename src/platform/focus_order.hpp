#pragma once
// Tab and Shift+Tab through every control of a window, in layout order and wrapping at either
// end: on its own the toolkit tabs only between text fields.
#include <vector>

#include "platform/gui_types.hpp"

namespace vx::platform {

class FocusOrder {
public:
    // Right after the toolkit laid out a control with this id; a text field takes the keyboard for
    // editing when the focus reaches it, a button or a key's choice shows a focus frame.
    void add_control(unsigned int id, bool text_field);
    // Once the window's controls are laid out, while it is still the current window: on Tab or
    // Shift+Tab the focus moves to the next or the previous control, from the next frame on.
    void finish_frame();

    // Whether the control the toolkit laid out last shows the focus frame.
    static bool last_control_focused();

private:
    struct Stop {
        unsigned int id = 0;
        bool text_field = false;
        Rect rect;  // where keyboard navigation starts from
        unsigned int focus_scope = 0;
    };
    std::vector<Stop> stops_;
    unsigned int active_ = 0;  // the control clicked or edited in this frame
};

}  // namespace vx::platform
