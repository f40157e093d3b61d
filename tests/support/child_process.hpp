#pragma once
// Child processes for the tests: a program started with an argument vector and an environment,
// or work run in a forked copy of this process; their output read through pipes, and always reaped.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx::test {

using Clock = std::chrono::steady_clock;

struct ToolResult {
    int wait_status = -1;  // -1 when it did not end in time
    std::string output;
};

class Child {
public:
    // `keep_fd` stays open in the child (for a server that reports on a descriptor).
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keep_fd = -1);
    // Runs `work` in a forked copy of this process, which then exits with the code it returns.
    explicit Child(const std::function<int()>& work);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line on standard output (without its line feed), or nothing by the deadline or at its end.
    std::optional<std::string> read_line(Clock::time_point deadline);
    // Reads standard output until a line starts with `prefix`; returns that line.
    std::optional<std::string> wait_for_line(const std::string& prefix, Clock::time_point deadline);
    // Waits for the exit and returns the raw wait status; nothing by the deadline.
    std::optional<int> wait(Clock::time_point deadline);
    // Reads standard output while it runs, so that a large output cannot block it, until it ends
    // or the deadline passes.
    ToolResult run_to_end(Clock::time_point deadline);
    // Asks it to end (SIGTERM), so that it can clean up; kills it at the deadline.
    void stop(Clock::time_point deadline);
    // Whatever is left on standard output and standard error once the child has ended.
    std::string rest_of_output();
    std::string standard_error();
    // -1 when it could not be started, and once it has been reaped.
    pid_t pid() const { return pid_; }

private:
    // Forks with the standard streams set up; the child runs `in_child` and never returns.
    void start(const std::function<void()>& in_child);
    // One poll and one read: false when the deadline passed first; at end of file closes `fd`.
    static bool read_some(int& fd, std::string& into, Clock::time_point deadline);
    void drain(int& fd, std::string& into, Clock::time_point deadline);

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string out_buffer_;
    std::string err_buffer_;
};

// Runs a tool to its end (at most `limit`) and returns its status and standard output.
ToolResult run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    std::chrono::seconds limit = std::chrono::seconds(20));

// Waits for `pid`, a child of this process, to end and returns its raw wait status. Nothing by
// the deadline (errno is then ETIMEDOUT) or when it is not this process's to wait for (ECHILD).
std::optional<int> wait_for_exit(pid_t pid, Clock::time_point deadline);

// This process's environment without the variables named in `without`, plus `extra`
// ("NAME=value"), which replaces what the environment holds under the same names.
std::vector<std::string> environment_with(const std::vector<std::string>& extra,
                                          const std::vector<std::string>& without = {});

}  // namespace vx::test
