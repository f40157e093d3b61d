#include "platform/headless_gui.hpp"

#include <imgui.h>

#include "platform/gui_style.hpp"

namespace vx::platform {

namespace {

constexpr float FRAME_SECONDS = 1.0f / 60.0f;

// Built once: every headless context shares the same atlas.
ImFontAtlas& shared_atlas() {
    static ImFontAtlas* atlas = [] {
        auto* built = new ImFontAtlas();
        load_fonts(*built, 1.0f);
        return built;
    }();
    return *atlas;
}

ImGuiKey_ to_imgui(Key key) {
    switch (key) {
        case Key::Enter: return ImGuiKey_Enter;
        case Key::Backspace: return ImGuiKey_Backspace;
        case Key::Delete: return ImGuiKey_Delete;
        case Key::Tab: return ImGuiKey_Tab;
        case Key::Space: return ImGuiKey_Space;
        case Key::Left: return ImGuiKey_LeftArrow;
        case Key::Right: return ImGuiKey_RightArrow;
        case Key::Up: return ImGuiKey_UpArrow;
        case Key::Down: return ImGuiKey_DownArrow;
        case Key::Home: return ImGuiKey_Home;
        case Key::End: return ImGuiKey_End;
        case Key::Escape: return ImGuiKey_Escape;
    }
    return ImGuiKey_Enter;
}

}  // namespace

HeadlessGui::HeadlessGui(SizeInPoints display) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext(&shared_atlas());
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    configure_io(io, 1.0f);
    apply_light_theme(ImGui::GetStyle());
    io.DisplaySize = ImVec2(display.width, display.height);
    io.DeltaTime = FRAME_SECONDS;
    // Each named key reads its own slot of the key table.
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = key;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    if (previous != nullptr) ImGui::SetCurrentContext(previous);
}

HeadlessGui::~HeadlessGui() {
    ImGui::DestroyContext(context_);
}

const std::vector<RecordedItem>& HeadlessGui::frame(const Body& body) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().DeltaTime = FRAME_SECONDS;
    ImGui::NewFrame();
    record_.clear();
    {
        Ui ui(record_);
        body(ui);
    }
    ImGui::Render();
    return record_;
}

void HeadlessGui::move_mouse(float x, float y) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MousePos = ImVec2(x, y);
}

void HeadlessGui::set_mouse_down(bool down) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MouseDown[0] = down;
}

void HeadlessGui::add_text(std::string_view utf8) {
    ImGui::SetCurrentContext(context_);
    const std::string owned(utf8);
    ImGui::GetIO().AddInputCharactersUTF8(owned.c_str());
}

void HeadlessGui::set_key(Key key, bool down) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().KeysDown[to_imgui(key)] = down;
}

const std::vector<RecordedItem>& HeadlessGui::click(const RecordedItem& item, const Body& body) {
    move_mouse(item.rect.x + item.rect.width * 0.5f, item.rect.y + item.rect.height * 0.5f);
    frame(body);
    set_mouse_down(true);
    frame(body);
    set_mouse_down(false);
    return frame(body);
}

const std::vector<RecordedItem>& HeadlessGui::press_key(Key key, const Body& body) {
    set_key(key, true);
    frame(body);
    set_key(key, false);
    return frame(body);
}

const std::vector<RecordedItem>& HeadlessGui::type_text(std::string_view utf8, const Body& body) {
    add_text(utf8);
    return frame(body);
}

}  // namespace vx::platform
