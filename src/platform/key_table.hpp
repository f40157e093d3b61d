#pragma once
// Which slot of the toolkit's key-state array each of its named keys reads: SDL's scancode,
// the slot that feeding SDL's key events fills.
struct ImGuiIO;

namespace vx::platform {

void install_key_table(ImGuiIO& io);

}  // namespace vx::platform
