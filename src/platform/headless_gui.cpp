/*
 * Drives a toolkit context without a window, so that tests can run frames and read the items a Ui
 * recorded. Each HeadlessGui owns a context built on one process-wide font atlas, with the shell's
 * IO settings, theme, key table and text hook, and a fixed display size and frame time. Each
 * method that reaches the toolkit first makes its own context current, so several instances can be
 * used in turn. Mouse and key state is written straight into the IO. Event batches are split into
 * frames by the same events_for_next_frame the shell uses, and fed through feed_toolkit_event.
 */
#include "platform/headless_gui.hpp"

#include <imgui.h>

#include <deque>

#include "platform/event_batch.hpp"
#include "platform/gui_events.hpp"
#include "platform/gui_style.hpp"
#include "platform/key_table.hpp"
#include "platform/window_fonts.hpp"

namespace vx::platform {

namespace {

// Every frame claims one 60 Hz step, so time-based toolkit behaviour advances identically on each
// run.
constexpr float FRAME_SECONDS = 1.0f / 60.0f;

// Made once: every headless context shares the same atlas. Nothing is drawn: its coverage is
// never read.
ImFontAtlas& shared_atlas() {
    // Built on first use and never freed, so it outlives every context that points at it. The
    // scale is 1 because headless frames lay out in points.
    static ImFontAtlas* atlas = [] {
        auto* built = new ImFontAtlas();
        load_window_fonts(*built, 1.0f);
        return built;
    }();
    return *atlas;
}

// The scancode is both the index set_key writes into KeysDown and the code key_event carries; a
// value outside the enum gets SDL_SCANCODE_UNKNOWN.
SDL_Scancode to_scancode(Key key) {
    switch (key) {
        case Key::Enter: return SDL_SCANCODE_RETURN;
        case Key::Backspace: return SDL_SCANCODE_BACKSPACE;
        case Key::Delete: return SDL_SCANCODE_DELETE;
        case Key::Tab: return SDL_SCANCODE_TAB;
        case Key::Space: return SDL_SCANCODE_SPACE;
        case Key::Left: return SDL_SCANCODE_LEFT;
        case Key::Right: return SDL_SCANCODE_RIGHT;
        case Key::Up: return SDL_SCANCODE_UP;
        case Key::Down: return SDL_SCANCODE_DOWN;
        case Key::Home: return SDL_SCANCODE_HOME;
        case Key::End: return SDL_SCANCODE_END;
        case Key::Escape: return SDL_SCANCODE_ESCAPE;
        case Key::A: return SDL_SCANCODE_A;
        case Key::C: return SDL_SCANCODE_C;
        case Key::V: return SDL_SCANCODE_V;
        case Key::X: return SDL_SCANCODE_X;
        case Key::Z: return SDL_SCANCODE_Z;
    }
    return SDL_SCANCODE_UNKNOWN;
}

}  // namespace

// Zero-initialised, so every field this does not set reads as 0. The modifiers travel in
// keysym.mod, which feed_toolkit_event reads instead of SDL's own state.
SDL_Event key_event(Uint32 type, SDL_Scancode code, Uint16 mod) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.mod = mod;
    return event;
}

// Puts back whatever context was current, so constructing one instance does not switch a caller
// that is using another. When no context was current, the new one stays current.
HeadlessGui::HeadlessGui(SizeInPoints display) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext(&shared_atlas());
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    configure_io(io, 1.0f);
    apply_light_theme(ImGui::GetStyle());
    io.DisplaySize = ImVec2(display.width, display.height);
    io.DeltaTime = FRAME_SECONDS;
    install_key_table(io);
    text_.install(io);
    if (previous != nullptr) ImGui::SetCurrentContext(previous);
}

HeadlessGui::~HeadlessGui() {
    ImGui::DestroyContext(context_);
}

// The frame time is reset each frame so that every frame advances by exactly FRAME_SECONDS. The
// returned record stays as it is until this instance's next frame.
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
    text_.queue_typed(ImGui::GetIO(), utf8);
}

void HeadlessGui::set_clipboard(const std::string& utf8) {
    ImGui::SetCurrentContext(context_);
    text_.set_platform_clipboard(utf8);
}

std::string HeadlessGui::clipboard() const {
    ImGui::SetCurrentContext(context_);
    return text_.platform_clipboard();
}

// The key stays down across frames until it is set again.
void HeadlessGui::set_key(Key key, bool down) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().KeysDown[to_scancode(key)] = down;
}

// Three frames, because the toolkit needs a hover frame before the press and reports the click on
// release. The mouse stays over the item's centre afterwards.
const std::vector<RecordedItem>& HeadlessGui::click(const RecordedItem& item, const Body& body) {
    move_mouse(item.rect.x + item.rect.width * 0.5f, item.rect.y + item.rect.height * 0.5f);
    frame(body);
    set_mouse_down(true);
    frame(body);
    set_mouse_down(false);
    return frame(body);
}

// Modifiers go down in order, each carrying the mod bits held so far. The key's press and release
// carry all of them, then the modifiers are released in the same order, each clearing its own bit.
// With shift and ctrl held: LSHIFT down (shift), LCTRL down (shift+ctrl), key down and up
// (shift+ctrl), LSHIFT up (ctrl), LCTRL up (none).
const std::vector<RecordedItem>& HeadlessGui::press_key(Key key, const Body& body, Modifiers held) {
    struct Modifier {
        bool held;
        SDL_Scancode code;
        Uint16 mod;
    };
    const Modifier modifiers[] = {{held.shift, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT},
                                  {held.ctrl, SDL_SCANCODE_LCTRL, KMOD_LCTRL},
                                  {held.alt, SDL_SCANCODE_LALT, KMOD_LALT}};
    std::vector<SDL_Event> batch;
    Uint16 mod = KMOD_NONE;
    for (const Modifier& m : modifiers) {
        if (!m.held) continue;
        mod = static_cast<Uint16>(mod | m.mod);
        batch.push_back(key_event(SDL_KEYDOWN, m.code, mod));
    }
    batch.push_back(key_event(SDL_KEYDOWN, to_scancode(key), mod));
    batch.push_back(key_event(SDL_KEYUP, to_scancode(key), mod));
    for (const Modifier& m : modifiers) {
        if (!m.held) continue;
        mod = static_cast<Uint16>(mod & ~m.mod);
        batch.push_back(key_event(SDL_KEYUP, m.code, mod));
    }
    return deliver(batch, body);
}

// Runs at least one frame even for an empty batch, and keeps running frames until every event has
// been fed, as many per frame as events_for_next_frame allows.
const std::vector<RecordedItem>& HeadlessGui::deliver(const std::vector<SDL_Event>& batch, const Body& body) {
    ImGui::SetCurrentContext(context_);
    std::deque<SDL_Event> pending(batch.begin(), batch.end());
    do {
        for (std::size_t count = events_for_next_frame(pending); count > 0; --count) {
            feed_toolkit_event(pending.front());
            pending.pop_front();
        }
        frame(body);
    } while (!pending.empty());
    return record_;
}

const std::vector<RecordedItem>& HeadlessGui::type_text(std::string_view utf8, const Body& body) {
    add_text(utf8);
    return frame(body);
}

}  // namespace vx::platform
