#include "platform/focus_order.hpp"

#include <imgui.h>

#include <algorithm>

#include "platform/key_table.hpp"
#include "platform/toolkit_internals.hpp"

namespace vx::platform {

void FocusOrder::add_control(unsigned int id, bool text_field) {
    const toolkit::LastItem item = toolkit::last_item();
    // A window that skips its items laid out nothing to focus.
    if (item.id != id) return;
    stops_.push_back({id, text_field, item.navigation_rect, item.focus_scope});
    if (toolkit::active_id() == id) active_ = id;
}

void FocusOrder::finish_frame() {
    const ImGuiIO& io = ImGui::GetIO();
    // The control last clicked or edited, kept from frame to frame: the next Tab goes on from it.
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID last_used_key = ImGui::GetID("##focus_last_used");
    if (active_ != 0) storage.SetInt(last_used_key, static_cast<int>(active_));
    if (stops_.empty() || io.KeyCtrl || io.KeyAlt || io.KeySuper || !ImGui::IsKeyPressed(focus_key_slot(), true)) {
        return;
    }
    const auto last_used = static_cast<ImGuiID>(storage.GetInt(last_used_key, 0));
    const auto find = [&](ImGuiID id) {
        return std::find_if(stops_.begin(), stops_.end(), [id](const Stop& stop) { return id != 0 && stop.id == id; });
    };
    // From the control that shows the focus frame, else from the one last clicked or edited.
    auto current = find(toolkit::focus_frame_id());
    if (current == stops_.end()) current = find(last_used);
    const std::size_t count = stops_.size();
    std::size_t next = io.KeyShift ? count - 1 : 0;
    if (current != stops_.end()) {
        const auto at = static_cast<std::size_t>(current - stops_.begin());
        next = io.KeyShift ? (at + count - 1) % count : (at + 1) % count;
    }
    const Stop& target = stops_[next];
    storage.SetInt(last_used_key, static_cast<int>(target.id));
    toolkit::move_keyboard_focus(target.id, target.focus_scope, target.rect, target.text_field);
}

bool FocusOrder::last_control_focused() {
    const ImGuiID id = toolkit::last_item().id;
    return id != 0 && toolkit::focus_frame_id() == id;
}

}  // namespace vx::platform
