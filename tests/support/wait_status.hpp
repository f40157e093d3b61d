#pragma once
// How a test's child process ended, read from its raw wait status.
#include <optional>

namespace vx::test {

// The code it exited with; nothing when it did not exit (a signal ended it, or it has not ended).
std::optional<int> exit_code_of(int wait_status);

// The signal that ended it; nothing when none did.
std::optional<int> signal_of(int wait_status);

}  // namespace vx::test
