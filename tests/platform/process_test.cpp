/*
 * Tests run_process on Linux, reading the child's side through /proc. The child's stdout is
 * captured and stderr is drained, and the tests cover its time and output limits, optional process
 * group and descriptor hygiene. They also check how decode_wait_status and describe render raw
 * wait statuses. The helpers expect_exit and run_sh turn a failed start into a test failure.
 * OpenPipeAsStdin swaps the test's stdin for a filled pipe for one test and then restores it.
 */
#include "platform/process.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vx::platform {
namespace {

using namespace std::chrono_literals;

// On a failed start this records a non-fatal failure and returns a default ProcessExit, so the
// caller's expectations run and fail against its default fields.
ProcessExit expect_exit(const Result<ProcessExit, OsError>& outcome) {
    if (!outcome) {
        ADD_FAILURE() << "start failed, errno " << outcome.error().error_number;
        return {};
    }
    return *outcome;
}

// The script runs under sh -c, so $$ inside it is the child's own pid.
ProcessExit run_sh(const std::string& script, const ProcessOptions& options = {}) {
    return expect_exit(run_process({"sh", "-c", script}, options));
}

TEST(RunProcess, StartFailuresCarryTheErrorNumber) {
    struct Case {
        std::vector<std::string> argv;
        int error_number;
    };
    // Each row is an empty argv, a missing program, or a file that exists but cannot run. The
    // explicit lengths keep an embedded NUL (4 bytes for "sh\0x", 23 for the touch command), which
    // must be refused rather than cut short at the NUL.
    const std::vector<Case> cases = {
        {{}, EINVAL},
        {{"no-such-program-anywhere-vx"}, ENOENT},
        {{"/no/such/dir/prog"}, ENOENT},
        {{"/dev/null"}, EACCES},
        {{std::string("sh\0x", 4)}, EINVAL},
        {{"sh", "-c", std::string("touch /tmp/vx-nul\0probe", 23)}, EINVAL},
    };
    for (const Case& c : cases) {
        const auto outcome = run_process(c.argv, {});
        ASSERT_FALSE(outcome.has_value()) << testing::PrintToString(c.argv);
        EXPECT_EQ(outcome.error().error_number, c.error_number) << testing::PrintToString(c.argv);
    }
}

TEST(RunProcess, ReportsTheRawWaitStatus) {
    const ProcessExit ok = run_sh("exit 0");
    EXPECT_EQ(ok.status.exit_code, 0);
    const ProcessExit code = run_sh("exit 3");
    EXPECT_EQ(code.status.exit_code, 3);
    // The shell signals itself, so the status carries SIGTERM and no exit code.
    const ProcessExit killed = run_sh("kill -TERM $$");
    EXPECT_EQ(killed.status.signal, SIGTERM);
    EXPECT_FALSE(killed.timed_out);
}

TEST(WaitStatus, DecodedAndDescribedInOnePlace) {
    struct Case {
        int wait_status;
        std::optional<int> exit_code;
        std::optional<int> signal;
        bool core_dumped;
        std::string description;
    };
    // Exit codes sit in the high byte, so 3 << 8 = 768. A signal sits in the low seven bits, and
    // 0x80 marks a core dump: 6 | 128 = 134. A stop status ends in 0x7F, giving 4991 here, and
    // counts as neither an exit nor a signal.
    const Case cases[] = {
        {0, 0, std::nullopt, false, "exit status 0 (wait status 0)"},
        {3 << 8, 3, std::nullopt, false, "exit status 3 (wait status 768)"},
        {255 << 8, 255, std::nullopt, false, "exit status 255 (wait status 65280)"},
        {SIGKILL, std::nullopt, SIGKILL, false, "signal 9 (wait status 9)"},
        {SIGABRT | 0x80, std::nullopt, SIGABRT, true, "signal 6, core dumped (wait status 134)"},
        {(SIGSTOP << 8) | 0x7F, std::nullopt, std::nullopt, false, "abnormal end (wait status 4991)"},
    };
    for (const Case& c : cases) {
        const ExitStatus status = decode_wait_status(c.wait_status);
        EXPECT_EQ(status.wait_status, c.wait_status);
        EXPECT_EQ(status.exit_code, c.exit_code) << c.wait_status;
        EXPECT_EQ(status.signal, c.signal) << c.wait_status;
        EXPECT_EQ(status.core_dumped, c.core_dumped) << c.wait_status;
        EXPECT_EQ(describe(status), c.description);
    }
}

// For its lifetime this process's standard input is a pipe that stays open and holds data: a
// child that inherited it would read that and then block.
class OpenPipeAsStdin {
public:
    // If pipe fails, nothing is swapped and ok_ stays false. The original stdin is kept at
    // descriptor 3 or above with close-on-exec set, so children never see it. The write end stays
    // open, so a reader gets "inherited\n" and then blocks instead of reaching end of file.
    OpenPipeAsStdin() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        saved_ = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
        ::dup2(fds[0], STDIN_FILENO);
        ::close(fds[0]);
        write_end_ = fds[1];
        ok_ = ::write(write_end_, "inherited\n", 10) == 10;
    }
    OpenPipeAsStdin(const OpenPipeAsStdin&) = delete;
    OpenPipeAsStdin& operator=(const OpenPipeAsStdin&) = delete;
    // Puts the original stdin back, or closes descriptor 0 if it could not be saved, then closes
    // the write end.
    ~OpenPipeAsStdin() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDIN_FILENO);
            ::close(saved_);
        } else {
            ::close(STDIN_FILENO);
        }
        if (write_end_ >= 0) ::close(write_end_);
    }
    bool ok() const { return ok_; }

private:
    int saved_ = -1;
    int write_end_ = -1;
    bool ok_ = false;
};

// "out /dev/null end" shows three things: stderr is left out of the capture, cat found end of file
// at once, and fd 0 was the null device. An inherited stdin would add "inherited" and stall cat
// until the 10s limit.
TEST(RunProcess, CapturesStdoutOnlyAndGivesStdinAtEof) {
    const OpenPipeAsStdin ours;
    ASSERT_TRUE(ours.ok());
    ProcessOptions limited;
    limited.time_limit = 10s;  // an inherited stdin would block `cat` until then
    const ProcessExit both =
        run_sh("printf out; printf err >&2; cat; printf ' %s' \"$(readlink /proc/$$/fd/0)\"; printf ' end'", limited);
    EXPECT_FALSE(both.timed_out);
    EXPECT_EQ(both.standard_output, "out /dev/null end");
}

TEST(RunProcess, DrainsBothPipesTogether) {
    // Far more than a pipe holds on each stream, stderr first: a reader that took stderr only
    // after stdout had closed would stall the child until the time limit.
    ProcessOptions limited;
    limited.time_limit = 10s;
    // 1048576 bytes go to stderr first, then 1000000 bytes to stdout.
    const ProcessExit big = run_sh(
        "head -c 1048576 /dev/zero | tr '\\0' e >&2; head -c 1000000 /dev/zero | tr '\\0' o", limited);
    EXPECT_FALSE(big.timed_out);
    EXPECT_EQ(big.standard_output, std::string(1000000, 'o'));
    EXPECT_EQ(big.status.exit_code, 0);
}

// The limit applies to each stream on its own: 100000 bytes of stderr plus one of stdout stays
// under it. 100001 bytes on either stream goes over, which kills the child with SIGKILL, sets no
// timeout, and keeps the captured stdout within the limit.
TEST(RunProcess, OutputLimitKillsAChildThatPrintsMoreOnEitherStream) {
    constexpr std::size_t limit = 100000;
    struct Case {
        std::string script;
        bool over;
    };
    // Each would go on for a minute after printing: only the output limit can end it early.
    const std::vector<Case> cases = {
        {"head -c 100000 /dev/zero", false},
        {"head -c 100000 /dev/zero >&2; printf x", false},
        {"head -c 100001 /dev/zero; exec sleep 60", true},
        {"head -c 100001 /dev/zero >&2; exec sleep 60", true},
        {"head -c 3000000 /dev/zero; exec sleep 60", true},
    };
    ProcessOptions options;
    options.output_limit = limit;
    options.time_limit = 60s;
    for (const Case& c : cases) {
        const ProcessExit out = run_sh(c.script, options);
        EXPECT_EQ(out.output_over_limit, c.over) << c.script;
        EXPECT_FALSE(out.timed_out) << c.script;
        EXPECT_LE(out.standard_output.size(), limit) << c.script;
        if (c.over) {
            EXPECT_EQ(out.status.signal, SIGKILL) << c.script;
        } else {
            EXPECT_EQ(out.status.exit_code, 0) << c.script;
        }
    }
    // With no output_limit set, all 3000000 bytes are captured.
    const ProcessExit unlimited = run_sh("head -c 3000000 /dev/zero");
    EXPECT_EQ(unlimited.standard_output.size(), 3000000u);
    EXPECT_FALSE(unlimited.output_over_limit);
}

// Only with own_process_group set does the child's group id equal its pid; otherwise it shares the
// test's group from getpgrp().
TEST(RunProcess, ChildLeadsAGroupOfItsOwnOnlyWhenAsked) {
    // The child's pid and its process group id, fields 1 and 5 of its stat line.
    const std::string script = "read -r stat < /proc/$$/stat; set -- $stat; printf '%s %s' \"$1\" \"$5\"";
    ProcessOptions grouped;
    grouped.own_process_group = true;
    for (const bool own : {false, true}) {
        const ProcessExit out = run_sh(script, own ? grouped : ProcessOptions{});
        std::istringstream in(out.standard_output);
        pid_t pid = 0;
        pid_t group = 0;
        ASSERT_TRUE(in >> pid >> group) << out.standard_output;
        EXPECT_EQ(group, own ? pid : ::getpgrp()) << out.standard_output;
    }
}

TEST(RunProcess, DiscardedStreamsGoToTheNullDevice) {
    ProcessOptions discard;
    discard.standard_output = ChildOutput::Discard;
    discard.standard_error = ChildOutput::Discard;
    // A write to a closed descriptor would fail; the null device takes it.
    const ProcessExit out = run_sh("printf x && printf y >&2 && test -c /proc/self/fd/1 && test -c /proc/self/fd/2", discard);
    EXPECT_EQ(out.standard_output, "");
    EXPECT_EQ(out.status.exit_code, 0);
}

// Reads whitespace-separated integers and stops at the first token that is not one.
std::set<int> fds_in(const std::string& listing) {
    std::set<int> fds;
    std::istringstream in(listing);
    for (int fd; in >> fd;) fds.insert(fd);
    return fds;
}

// The baseline is 0, 1 and 2 plus every descriptor the test process holds without FD_CLOEXEC.
TEST(RunProcess, PassesNoDescriptorOfOursToTheChild) {
    // What the test runner left us without close-on-exec is inherited by design; nothing else.
    std::set<int> inheritable = {0, 1, 2};
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) inheritable.insert(fd);
    }
    // ls lists its own /proc/self/fd, so any descriptor of ours that leaked shows up here.
    const ProcessExit out = expect_exit(run_process({"ls", "/proc/self/fd"}, {}));
    std::vector<int> extra;
    for (int fd : fds_in(out.standard_output)) {
        if (!inheritable.contains(fd)) extra.push_back(fd);
    }
    // ls holds one of its own: the directory it lists.
    EXPECT_LE(extra.size(), 1u) << testing::PrintToString(extra);
}

// Both scripts outlive the 100ms limit: one keeps its pipes open, and the other closes them so
// output ends while the process lingers. Each must still be killed and reaped with SIGKILL. The
// quick script finishes first and keeps its output.
TEST(RunProcess, TimeLimitKillsAndReaps) {
    ProcessOptions limited;
    limited.time_limit = 100ms;
    const std::vector<std::string> scripts = {
        "printf early; exec sleep 30",        // keeps running with its pipes open
        "exec >&- 2>&-; exec sleep 30",       // closed its pipes but does not end
    };
    for (const std::string& script : scripts) {
        const ProcessExit out = run_sh(script, limited);
        EXPECT_TRUE(out.timed_out) << script;
        EXPECT_EQ(out.status.signal, SIGKILL) << script;
    }
    const ProcessExit quick = run_sh("printf done", limited);
    EXPECT_FALSE(quick.timed_out);
    EXPECT_EQ(quick.standard_output, "done");
}

}  // namespace
}  // namespace vx::platform
