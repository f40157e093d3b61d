#include "platform/toolkit_internals.hpp"

#include <imgui_internal.h>

// Every function below reads or writes the toolkit's internal state as this version lays it out.
#if IMGUI_VERSION_NUM != 18600
#error "toolkit_internals.cpp was written for Dear ImGui 1.86: check each function against this version"
#endif

namespace vx::platform::toolkit {

namespace {

ImGuiWindow& window() { return *ImGui::GetCurrentWindow(); }

}  // namespace

// The public API sets a window's scroll only from inside it, once it has already moved.
void keep_next_window_unscrolled() { ImGui::SetNextWindowScroll(ImVec2(0.0f, 0.0f)); }

// The scale has a setter but no getter.
float window_font_scale() { return window().FontWindowScale; }

// The padding that the window was begun with is kept only in the window.
float window_content_right() { return window().Pos.x + window().Size.x - window().WindowPadding.x; }

// Text laid out line by line is clipped to it, as the toolkit's own text is.
ImVec4 window_clip_rect() { return window().ClipRect.ToVec4(); }

// Items centred on a row's height one by one would otherwise be moved to a common baseline.
void forget_line_height() {
    window().DC.CurrLineTextBaseOffset = 0.0f;
    window().DC.CurrLineSize.y = 0.0f;
}

// ImGui::Dummy would add the item spacing after the room, and a space is to be just its amount.
Rect add_space(float amount) {
    ImGuiWindow& w = window();
    const float top = w.DC.CursorMaxPos.y;
    w.DC.CursorPos.y += amount;
    w.DC.CursorMaxPos.y = top + amount;
    return {w.DC.CursorPos.x, top, 0.0f, amount};
}

// Our own widgets (wrapped text, the radio button, the separator) lay out their items themselves.
bool add_item(ImVec2 min, ImVec2 max, ImGuiID id, float text_baseline) {
    const ImRect bounds(min, max);
    ImGui::ItemSize(bounds, text_baseline);
    return ImGui::ItemAdd(bounds, id);
}

// The radio button is our own, so that "##" in a device's text is shown and not taken for an id.
bool button_behavior(ImVec2 min, ImVec2 max, ImGuiID id, bool& hovered, bool& held) {
    return ImGui::ButtonBehavior(ImRect(min, max), id, &hovered, &held);
}

// The same for its focus frame.
void render_focus_frame(ImVec2 min, ImVec2 max, ImGuiID id) { ImGui::RenderNavHighlight(ImRect(min, max), id); }

// The same for its text: the public text functions stop at "##".
void render_text(ImVec2 pos, const char* begin, const char* end) { ImGui::RenderText(pos, begin, end, false); }

// Frames stay sharp on scaled desktops when their edges fade over one pixel, not one point.
float set_fringe_scale(ImDrawList& draw_list, float scale) {
    const float previous = draw_list._FringeScale;
    draw_list._FringeScale = scale;
    return previous;
}

// A field's Escape ends its editing instead of the toolkit's undoing of it.
ImGuiID active_id() { return ImGui::GetActiveID(); }

void clear_active_id() { ImGui::ClearActiveID(); }

// Tab goes through every control, and the toolkit keeps no list of them.
LastItem last_item() {
    const ImGuiContext& g = *GImGui;
    const ImRect& rect = g.LastItemData.NavRect;
    return {g.LastItemData.ID, {rect.Min.x, rect.Min.y, rect.GetWidth(), rect.GetHeight()},
            g.CurrentWindow->DC.NavFocusScopeIdCurrent};
}

// The toolkit's navigation target alone does not count: it starts on the first item unasked.
ImGuiID focus_frame_id() {
    const ImGuiContext& g = *GImGui;
    return g.NavDisableHighlight ? 0 : g.NavId;
}

// A field whose editing ended gives up the keyboard, which the toolkit leaves on it.
void hide_focus_frame() { GImGui->NavDisableHighlight = true; }

// The toolkit presses a focused button with Space only; Enter presses it too.
bool activated_by_enter(ImGuiID id) { return GImGui->NavActivateInputId == id; }

// Tab moves the focus in our own order, which the toolkit has no call for.
void move_keyboard_focus(ImGuiID id, ImGuiID focus_scope, const Rect& navigation_rect, bool start_editing) {
    ImGuiContext& g = *GImGui;
    ImGuiWindow* w = g.CurrentWindow;
    if (g.NavWindow != w) ImGui::FocusWindow(w);
    if (g.ActiveId != 0 && g.ActiveId != id) ImGui::ClearActiveID();
    const ImRect rect(navigation_rect.x, navigation_rect.y, navigation_rect.right(), navigation_rect.bottom());
    ImGui::SetNavID(id, ImGuiNavLayer_Main, focus_scope, ImGui::WindowRectAbsToRel(w, rect));
    if (start_editing) {
        g.NavNextActivateId = id;
        g.NavNextActivateFlags = ImGuiActivateFlags_PreferInput | ImGuiActivateFlags_TryToPreserveState;
    }
    g.NavDisableHighlight = false;
    g.NavDisableMouseHover = true;
}

}  // namespace vx::platform::toolkit
