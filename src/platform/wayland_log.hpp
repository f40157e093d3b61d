#pragma once
// libwayland's own messages on standard error.

namespace vx::platform {

// Drops what libwayland would write to standard error (a missing XDG_RUNTIME_DIR, a lost
// connection): the shell reports its failures itself, in one line. The protocol trace that
// WAYLAND_DEBUG asks for is not affected.
void silence_wayland_client_log();

}  // namespace vx::platform
