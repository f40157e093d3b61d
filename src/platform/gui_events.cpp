#include "platform/gui_events.hpp"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace vx::platform {

void feed_toolkit_event(const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    // The backend reads the modifiers from SDL's current state, which already holds every event
    // fetched in the batch; a key held back to a later frame would then lose the Ctrl of its chord.
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        ImGuiIO& io = ImGui::GetIO();
        const Uint16 mod = event.key.keysym.mod;
        io.KeyShift = (mod & KMOD_SHIFT) != 0;
        io.KeyCtrl = (mod & KMOD_CTRL) != 0;
        io.KeyAlt = (mod & KMOD_ALT) != 0;
        io.KeySuper = (mod & KMOD_GUI) != 0;
    }
}

}  // namespace vx::platform
