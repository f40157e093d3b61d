#pragma once
// The few things the window needs of the toolkit that its public API does not offer. They reach
// into its internal state, which changes between versions, so they live in one place, each with
// its reason, and only toolkit_internals.cpp includes the toolkit's internal header. All act on
// the current context and its current window.
#include <imgui.h>

#include "platform/gui_types.hpp"

namespace vx::platform::toolkit {

// --- the current window's layout ---

// The window begun next starts unscrolled, not even scrolled to a keyboard-focused item.
void keep_next_window_unscrolled();

// The scale of the window's fonts, set with ImGui::SetWindowFontScale.
float window_font_scale();
// The right edge of the window's content: its inner edge, padding included.
float window_content_right();
// Where the window's drawing is clipped.
ImVec4 window_clip_rect();
// Forgets the height and text baseline of the line so far, so that the next item on the same
// line is placed where the cursor says and not moved down to the line's baseline.
void forget_line_height();
// Moves the layout down by `amount` below all that the window holds so far, as an empty item of
// its own; returns where that room lies.
Rect add_space(float amount);

// --- items drawn here, not by the toolkit's own widgets ---

// Lays out an item over [min, max]: false when it is clipped and needs no drawing. An id of 0 is
// an item that takes no input; `text_baseline` moves the line's baseline as a framed text does.
bool add_item(ImVec2 min, ImVec2 max, ImGuiID id, float text_baseline = -1.0f);
// A button's behaviour over [min, max]: whether it was pressed, and whether the pointer is over
// it and holds it down.
bool button_behavior(ImVec2 min, ImVec2 max, ImGuiID id, bool& hovered, bool& held);
// The focus frame of [min, max], when `id` has the keyboard focus.
void render_focus_frame(ImVec2 min, ImVec2 max, ImGuiID id);
// Text in the current font and the text colour, "##" included (the toolkit would cut it there).
void render_text(ImVec2 pos, const char* begin, const char* end);
// Scales the anti-aliasing fringe of what is drawn next; returns the scale it had.
float set_fringe_scale(ImDrawList& draw_list, float scale);

// --- the keyboard and the pointer ---

// The item that the pointer or the keyboard holds (a field being edited), or 0.
ImGuiID active_id();
void clear_active_id();

struct LastItem {
    ImGuiID id = 0;
    Rect navigation_rect;      // where keyboard navigation starts from
    ImGuiID focus_scope = 0;
};
// The item laid out last.
LastItem last_item();

// The item that shows the focus frame, or 0 when none does.
ImGuiID focus_frame_id();
// No item shows the focus frame until the keyboard moves it again.
void hide_focus_frame();
// Whether the focused `id` was activated with Enter in this frame.
bool activated_by_enter(ImGuiID id);
// Gives `id` the keyboard focus and shows its focus frame until the mouse is used again; a text
// field (`start_editing`) starts its editing in the next frame, as when the toolkit tabs into one.
void move_keyboard_focus(ImGuiID id, ImGuiID focus_scope, const Rect& navigation_rect, bool start_editing);

}  // namespace vx::platform::toolkit
