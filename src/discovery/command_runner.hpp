#pragma once
// Runs one of the system's block-device tools and returns what it printed.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vx {

// A tool that hangs must not freeze the window for ever: past this it is killed.
inline constexpr std::chrono::milliseconds COMMAND_TIME_LIMIT{10'000};
// Far above what findmnt, udevadm or lsblk print for one device; a tool that prints more on
// either stream is killed, so that it cannot fill memory or hold up the window.
inline constexpr std::size_t COMMAND_OUTPUT_LIMIT = 1 << 20;

// The program's standard output, valid UTF-8 and trimmed of white space, when it ended with
// exit code 0 within `time_limit`, printed at most COMMAND_OUTPUT_LIMIT bytes on each stream and
// something besides white space; otherwise nothing. Started without a shell, in a process group
// of its own that is killed whole; a program name without "/" is looked up on PATH.
std::optional<std::string> run_command(const std::string& program, const std::vector<std::string>& arguments,
                                       std::chrono::milliseconds time_limit = COMMAND_TIME_LIMIT);

}  // namespace vx
