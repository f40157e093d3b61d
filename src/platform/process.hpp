#pragma once
// Child processes started with an argument vector and PATH lookup, never through a shell.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "platform/os_error.hpp"

namespace vx::platform {

enum class ChildOutput {
    Capture,  // through a pipe, drained until it closes
    Discard,  // the null device
};

struct ProcessOptions {
    ChildOutput standard_output = ChildOutput::Capture;
    ChildOutput standard_error = ChildOutput::Capture;  // captured output on stderr is thrown away
    // Kill (SIGKILL) and reap the child once this has passed; nothing means wait for ever.
    std::optional<std::chrono::milliseconds> time_limit;
    // Kill and reap the child as soon as either captured stream passes this many bytes;
    // nothing means no limit.
    std::optional<std::size_t> output_limit;
    // The child leads a process group of its own and a kill reaches the whole group, so that
    // nothing it started outlives it. Left off, a kill reaches the child alone, and what it
    // started (the browser that a launcher opens) stays in the caller's group, never touched.
    bool own_process_group = false;
};

// How a child ended, decoded once from the raw status that waitpid gave.
struct ExitStatus {
    int wait_status = 0;            // the raw status, for descriptions
    std::optional<int> exit_code;   // it exited with this code
    std::optional<int> signal;      // a signal ended it
    bool core_dumped = false;       // and left a core dump
};

ExitStatus decode_wait_status(int wait_status);

// "exit status 3 (wait status 768)", "signal 9 (wait status 9)", "signal 6, core dumped (wait
// status 134)"; "abnormal end (wait status N)" for a status that is neither.
std::string describe(const ExitStatus& status);

struct ProcessExit {
    ExitStatus status;
    bool timed_out = false;          // killed because the time limit ran out
    bool output_over_limit = false;  // killed because a stream passed the output limit
    std::string standard_output;     // what the child wrote, when captured
};

// argv[0] is the program; a name without "/" is searched on PATH as execvp does.
// Standard input is the null device. Fails when the child could not be started, or its end
// could not be waited for (how it ended is then unknown); an argument holding a NUL starts
// nothing (EINVAL).
Result<ProcessExit, OsError> run_process(const std::vector<std::string>& argv, const ProcessOptions& options);

}  // namespace vx::platform
