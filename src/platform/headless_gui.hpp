#pragma once
// Frames without a window: a GUI context with the real fonts and theme, driven by simulated
// input, for tests that read what a frame laid out.
#include <SDL.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui_types.hpp"
#include "platform/toolkit_text.hpp"
#include "platform/ui.hpp"

struct ImGuiContext;

namespace vx::platform {

enum class Key { Enter, Backspace, Delete, Tab, Space, Left, Right, Up, Down, Home, End, Escape, A, C, V, X, Z };

// Modifiers held around a key press.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// A key's press or release as SDL reports it, with the modifiers held at that moment.
SDL_Event key_event(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE);

class HeadlessGui {
public:
    using Body = std::function<void(Ui&)>;

    explicit HeadlessGui(SizeInPoints display = {720.0f, 520.0f});
    ~HeadlessGui();
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

    // Runs one frame with the input set so far; returns what it laid out.
    const std::vector<RecordedItem>& frame(const Body& body);
    const std::vector<RecordedItem>& last_frame() const { return record_; }

    void move_mouse(float x, float y);
    void set_mouse_down(bool down);
    void add_text(std::string_view utf8);
    void set_key(Key key, bool down);
    // The clipboard as other programs see it.
    void set_clipboard(const std::string& utf8);
    std::string clipboard() const;

    // Hover, press and release over the centre of `item` (three frames); returns the frame of
    // the release, the one in which the toolkit reports the click.
    const std::vector<RecordedItem>& click(const RecordedItem& item, const Body& body);
    // The key's press and release (inside the modifiers' own), arriving together as a fast
    // typist's do; returns the last frame.
    const std::vector<RecordedItem>& press_key(Key key, const Body& body, Modifiers held = {});
    // Window events that arrived together (keys and text only), split over frames as the
    // shell splits them; returns the last frame.
    const std::vector<RecordedItem>& deliver(const std::vector<SDL_Event>& batch, const Body& body);
    // Characters arrive in one frame, as typing does.
    const std::vector<RecordedItem>& type_text(std::string_view utf8, const Body& body);

private:
    ImGuiContext* context_ = nullptr;
    ToolkitText text_;
    std::vector<RecordedItem> record_;
};

}  // namespace vx::platform
