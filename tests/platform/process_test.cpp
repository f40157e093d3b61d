#include "platform/process.hpp"

#include <fcntl.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vx::platform {
namespace {

using namespace std::chrono_literals;

ProcessExit expect_exit(const std::variant<StartFailure, ProcessExit>& outcome) {
    if (const auto* failure = std::get_if<StartFailure>(&outcome)) {
        ADD_FAILURE() << "start failed, errno " << failure->error_number;
        return {};
    }
    return std::get<ProcessExit>(outcome);
}

ProcessExit run_sh(const std::string& script, const ProcessOptions& options = {}) {
    return expect_exit(run_process({"sh", "-c", script}, options));
}

TEST(RunProcess, StartFailuresCarryTheErrorNumber) {
    struct Case {
        std::vector<std::string> argv;
        int error_number;
    };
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
        ASSERT_TRUE(std::holds_alternative<StartFailure>(outcome)) << testing::PrintToString(c.argv);
        EXPECT_EQ(std::get<StartFailure>(outcome).error_number, c.error_number)
            << testing::PrintToString(c.argv);
    }
}

TEST(RunProcess, ReportsTheRawWaitStatus) {
    const ProcessExit ok = run_sh("exit 0");
    EXPECT_TRUE(WIFEXITED(ok.wait_status) && WEXITSTATUS(ok.wait_status) == 0);
    const ProcessExit code = run_sh("exit 3");
    EXPECT_TRUE(WIFEXITED(code.wait_status) && WEXITSTATUS(code.wait_status) == 3);
    const ProcessExit killed = run_sh("kill -TERM $$");
    EXPECT_TRUE(WIFSIGNALED(killed.wait_status) && WTERMSIG(killed.wait_status) == SIGTERM);
    EXPECT_FALSE(killed.timed_out);
}

TEST(RunProcess, CapturesStdoutOnlyAndGivesStdinAtEof) {
    const ProcessExit both = run_sh("printf out; printf err >&2; cat; printf ' end'");
    EXPECT_EQ(both.standard_output, "out end");
}

TEST(RunProcess, DrainsBothPipesTogether) {
    // Far more than a pipe holds on each stream: reading one stream after the other would stall.
    const ProcessExit big = run_sh("head -c 1000000 /dev/zero | tr '\\0' e >&2; head -c 1000000 /dev/zero | tr '\\0' o");
    EXPECT_EQ(big.standard_output, std::string(1000000, 'o'));
    EXPECT_TRUE(WIFEXITED(big.wait_status) && WEXITSTATUS(big.wait_status) == 0);
}

TEST(RunProcess, DiscardedStreamsGoToTheNullDevice) {
    ProcessOptions discard;
    discard.standard_output = ChildOutput::Discard;
    discard.standard_error = ChildOutput::Discard;
    // A write to a closed descriptor would fail; the null device takes it.
    const ProcessExit out = run_sh("printf x && printf y >&2 && test -c /proc/self/fd/1 && test -c /proc/self/fd/2", discard);
    EXPECT_EQ(out.standard_output, "");
    EXPECT_TRUE(WIFEXITED(out.wait_status) && WEXITSTATUS(out.wait_status) == 0);
}

std::set<int> fds_in(const std::string& listing) {
    std::set<int> fds;
    std::istringstream in(listing);
    for (int fd; in >> fd;) fds.insert(fd);
    return fds;
}

TEST(RunProcess, PassesNoDescriptorOfOursToTheChild) {
    // What the test runner left us without close-on-exec is inherited by design; nothing else.
    std::set<int> inheritable = {0, 1, 2};
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) inheritable.insert(fd);
    }
    const ProcessExit out = expect_exit(run_process({"ls", "/proc/self/fd"}, {}));
    std::vector<int> extra;
    for (int fd : fds_in(out.standard_output)) {
        if (!inheritable.contains(fd)) extra.push_back(fd);
    }
    // ls holds one of its own: the directory it lists.
    EXPECT_LE(extra.size(), 1u) << testing::PrintToString(extra);
}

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
        EXPECT_TRUE(WIFSIGNALED(out.wait_status) && WTERMSIG(out.wait_status) == SIGKILL) << script;
    }
    const ProcessExit quick = run_sh("printf done", limited);
    EXPECT_FALSE(quick.timed_out);
    EXPECT_EQ(quick.standard_output, "done");
}

}  // namespace
}  // namespace vx::platform
