#pragma once
// Which slot of the toolkit's key-state array each of its named keys reads: SDL's scancode,
// the slot that feeding SDL's key events fills.
struct ImGuiIO;

namespace vx::platform {

// Tab is not among the named keys: the toolkit would tab only between text fields, and the
// window's own focus order (focus_order.hpp) reads it instead.
void install_key_table(ImGuiIO& io);

// The slot that holds Tab.
int focus_key_slot();

}  // namespace vx::platform
