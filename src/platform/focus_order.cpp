#include "platform/focus_order.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "platform/key_table.hpp"

namespace vx::platform {

void FocusOrder::add_control(unsigned int id, bool text_field) {
    const ImGuiContext& g = *GImGui;
    // A window that skips its items laid out nothing to focus.
    if (g.LastItemData.ID != id) return;
    const ImRect& rect = g.LastItemData.NavRect;
    stops_.push_back({id, text_field, {rect.Min.x, rect.Min.y, rect.GetWidth(), rect.GetHeight()},
                      g.CurrentWindow->DC.NavFocusScopeIdCurrent});
    if (g.ActiveId == id) active_ = id;
}

void FocusOrder::finish_frame() {
    ImGuiContext& g = *GImGui;
    const ImGuiIO& io = g.IO;
    ImGuiWindow* window = g.CurrentWindow;
    // The control last clicked or edited, kept from frame to frame: the next Tab goes on from it.
    ImGuiStorage& storage = window->StateStorage;
    const ImGuiID last_used_key = window->GetID("##focus_last_used");
    if (active_ != 0) storage.SetInt(last_used_key, static_cast<int>(active_));
    if (stops_.empty() || io.KeyCtrl || io.KeyAlt || io.KeySuper || !ImGui::IsKeyPressed(focus_key_slot(), true)) {
        return;
    }
    const auto last_used = static_cast<ImGuiID>(storage.GetInt(last_used_key, 0));
    const auto find = [&](ImGuiID id) {
        return std::find_if(stops_.begin(), stops_.end(), [id](const Stop& stop) { return id != 0 && stop.id == id; });
    };
    // From the control that shows the focus frame, else from the one last clicked or edited. The
    // toolkit's own navigation target alone does not count: it starts on the first item unasked.
    auto current = stops_.end();
    if (!g.NavDisableHighlight) current = find(g.NavId);
    if (current == stops_.end()) current = find(last_used);
    const std::size_t count = stops_.size();
    std::size_t next = io.KeyShift ? count - 1 : 0;
    if (current != stops_.end()) {
        const auto at = static_cast<std::size_t>(current - stops_.begin());
        next = io.KeyShift ? (at + count - 1) % count : (at + 1) % count;
    }
    const Stop& target = stops_[next];
    storage.SetInt(last_used_key, static_cast<int>(target.id));

    if (g.NavWindow != window) ImGui::FocusWindow(window);
    if (g.ActiveId != 0 && g.ActiveId != target.id) ImGui::ClearActiveID();
    const ImRect rect(target.rect.x, target.rect.y, target.rect.right(), target.rect.bottom());
    ImGui::SetNavID(target.id, ImGuiNavLayer_Main, target.focus_scope, ImGui::WindowRectAbsToRel(window, rect));
    // A text field starts its editing in the next frame, as when the toolkit tabs into one.
    if (target.text_field) {
        g.NavNextActivateId = target.id;
        g.NavNextActivateFlags = ImGuiActivateFlags_PreferInput | ImGuiActivateFlags_TryToPreserveState;
    }
    // The focus frame shows until the mouse is used again.
    g.NavDisableHighlight = false;
    g.NavDisableMouseHover = true;
}

bool FocusOrder::last_control_focused() {
    const ImGuiContext& g = *GImGui;
    const ImGuiID id = g.LastItemData.ID;
    return id != 0 && g.NavId == id && !g.NavDisableHighlight;
}

}  // namespace vx::platform
