#pragma once
// Child processes started with an argument vector and PATH lookup, never through a shell.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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

// The child could not be started, or its end could not be waited for (the status is then
// unknown); `error_number` is the errno of the failure.
struct StartFailure {
    int error_number;
};

struct ProcessExit {
    int wait_status = 0;        // raw status as waitpid reports it
    bool timed_out = false;     // killed because the time limit ran out
    bool output_over_limit = false;  // killed because a stream passed the output limit
    std::string standard_output;  // what the child wrote, when captured
};

// argv[0] is the program; a name without "/" is searched on PATH as execvp does.
// Standard input is the null device. An argument holding a NUL starts nothing (EINVAL).
std::variant<StartFailure, ProcessExit> run_process(const std::vector<std::string>& argv,
                                                    const ProcessOptions& options);

}  // namespace vx::platform
