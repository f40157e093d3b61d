#include "platform/gui_events.hpp"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/toolkit_text.hpp"

namespace vx::platform {

void feed_toolkit_event(const SDL_Event& event) {
    ImGuiIO& io = ImGui::GetIO();
    if (event.type == SDL_TEXTINPUT) {
        if (ToolkitText* text = ToolkitText::of(io)) {
            text->queue_typed(io, event.text.text);
            return;
        }
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
    // The backend reads the modifiers from SDL's current state, which already holds every event
    // fetched in the batch; a key held back to a later frame would then lose the Ctrl of its chord.
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        const Uint16 mod = event.key.keysym.mod;
        io.KeyShift = (mod & KMOD_SHIFT) != 0;
        io.KeyCtrl = (mod & KMOD_CTRL) != 0;
        io.KeyAlt = (mod & KMOD_ALT) != 0;
        io.KeySuper = (mod & KMOD_GUI) != 0;
    }
}

}  // namespace vx::platform
