/*
 * Fills the toolkit's key map so that each named key reads its SDL scancode slot, and reports
 * Tab's slot separately for the window's own focus handling.
 */
#include "platform/key_table.hpp"

#include <SDL.h>
#include <imgui.h>

namespace vx::platform {

void install_key_table(ImGuiIO& io) {
    struct Entry {
        ImGuiKey_ key;
        SDL_Scancode scancode;
    };
    constexpr Entry TABLE[] = {
        {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},  {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
        {ImGuiKey_UpArrow, SDL_SCANCODE_UP},      {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},
        {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},   {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN},
        {ImGuiKey_Home, SDL_SCANCODE_HOME},       {ImGuiKey_End, SDL_SCANCODE_END},
        {ImGuiKey_Insert, SDL_SCANCODE_INSERT},   {ImGuiKey_Delete, SDL_SCANCODE_DELETE},
        {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE}, {ImGuiKey_Space, SDL_SCANCODE_SPACE},
        {ImGuiKey_Enter, SDL_SCANCODE_RETURN},    {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
        {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER}, {ImGuiKey_A, SDL_SCANCODE_A},
        {ImGuiKey_C, SDL_SCANCODE_C},             {ImGuiKey_V, SDL_SCANCODE_V},
        {ImGuiKey_X, SDL_SCANCODE_X},             {ImGuiKey_Y, SDL_SCANCODE_Y},
        {ImGuiKey_Z, SDL_SCANCODE_Z},
    };
    // Every slot is cleared to -1 first, so keys not in the table, Tab among them, map to no
    // scancode.
    for (int& slot : io.KeyMap) slot = -1;
    for (const Entry& entry : TABLE) io.KeyMap[entry.key] = entry.scancode;
}

int focus_key_slot() {
    // Tab's scancode, the same slot indexing the table uses, is the slot that SDL key events fill.
    return SDL_SCANCODE_TAB;
}

}  // namespace vx::platform
