#include "discovery/command_runner.hpp"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.hpp"
#include "temp_tree.hpp"
#include "wait_status.hpp"

namespace vx {
namespace {

using namespace std::chrono_literals;
using test::TempTree;

std::optional<std::string> run_sh(const std::string& script) { return run_command("sh", {"-c", script}); }

TEST(RunCommand, ReturnsTrimmedStdoutOnlyOnCleanSuccess) {
    struct Case {
        const char* what;
        std::string script;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"outer blanks and line feed go", "printf '  /dev/sdb1\\n'", "/dev/sdb1"},
        {"inner line breaks stay", "printf 'a\\nb\\n'", "a\nb"},
        {"stderr only gives nothing", "printf 'err' >&2", std::nullopt},
        {"stdout wins over stderr", "printf err >&2; printf out; printf more >&2", "out"},
        {"stdin is at end of file", "cat; read line || printf eof", "eof"},
        {"non-zero exit, whatever it printed", "printf out; exit 1", std::nullopt},
        {"death by signal", "printf out; kill -KILL $$", std::nullopt},
        {"nothing printed", "true", std::nullopt},
        {"only white space", "printf ' \\t\\r\\n\\302\\240\\343\\200\\200'", std::nullopt},
        {"invalid UTF-8 anywhere", "printf 'ab\\377cd'", std::nullopt},
        {"overlong form is invalid", "printf 'a\\300\\257'", std::nullopt},
        {"no-break space trimmed", "printf 'ab\\302\\240'", "ab"},
        {"next-line and ideographic space trimmed", "printf '\\302\\205ab\\343\\200\\200'", "ab"},
        {"U+001F is not white space", "printf 'ab\\037'", "ab\x1f"},
        {"non-ASCII kept", "printf ' \\320\\232\\320\\273\\321\\216\\321\\207 '", "Ключ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run_sh(c.script), c.expected) << c.what;
    }
}

TEST(RunCommand, ArgumentsArriveUnchangedWithoutAShell) {
    const std::vector<std::string> args = {"%s|", "two words", "*", "$HOME", "'q'", "a;b", "", "\\n"};
    EXPECT_EQ(run_command("printf", args), "two words|*|$HOME|'q'|a;b||\\n|");
}

TEST(RunCommand, StartFailuresGiveNothing) {
    EXPECT_EQ(run_command("vx-no-such-tool", {}), std::nullopt);
    EXPECT_EQ(run_command("/dev/null", {}), std::nullopt);
    EXPECT_EQ(run_command(std::string("echo\0x", 6), {"x"}), std::nullopt);
    EXPECT_EQ(run_command("echo", {std::string("a\0b", 3)}), std::nullopt);
}

TEST(RunCommand, OutputUpToTheLimitOnEachStreamIsKept) {
    const std::string limit = std::to_string(COMMAND_OUTPUT_LIMIT);
    const auto at_limit = run_sh("head -c " + limit + " /dev/zero | tr '\\0' a");
    ASSERT_TRUE(at_limit);
    EXPECT_EQ(at_limit->size(), COMMAND_OUTPUT_LIMIT);
    EXPECT_EQ(at_limit->find_first_not_of('a'), std::string::npos);
    // All of stderr comes first: the two pipes must be drained together for stdout to arrive.
    EXPECT_EQ(run_sh("head -c " + limit + " /dev/zero >&2; printf out"), "out");
}

// While it lives, the orphans of the tools run here become this process's children, so that
// the test can see how they ended; their pids cannot go to others before they are reaped.
class AdoptOrphans {
public:
    AdoptOrphans() : ok_(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0) {}
    AdoptOrphans(const AdoptOrphans&) = delete;
    AdoptOrphans& operator=(const AdoptOrphans&) = delete;
    ~AdoptOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    bool ok() const { return ok_; }

    // Reaps the adopted `pid` and says how it ended: "killed" when by SIGKILL; "still running"
    // when it runs on after a while (it is then ended here).
    static std::string how_it_ended(pid_t pid) {
        if (const auto status = test::wait_for_exit(pid, test::Clock::now() + 10s)) {
            if (test::signal_of(*status) == SIGKILL) return "killed";
            return "ended with wait status " + std::to_string(*status);
        }
        if (errno != ETIMEDOUT) return std::string("not ours to wait for: ") + std::strerror(errno);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return "still running";
    }

private:
    bool ok_;
};

TEST(RunCommand, RunawayToolIsKilledWithEverythingItStarted) {
    struct Case {
        const char* what;
        std::string script;  // starts a helper that would run for a minute; PID is where its pid goes
        std::chrono::milliseconds limit;
    };
    // Started from a subshell that ends at once, so that the tool (a shell that waits for any
    // child) cannot reap it: it is ours from the start.
    const std::string helper = "(sleep 60 >/dev/null 2>&1 & echo $! >PID); ";
    const std::string holder = "(sleep 60 & echo $! >PID); ";  // keeps stdout and stderr open
    const std::string past_limit = std::to_string(COMMAND_OUTPUT_LIMIT + 1);
    const std::vector<Case> cases = {
        {"floods stdout", helper + "head -c " + past_limit + " /dev/zero | tr '\\0' a", COMMAND_TIME_LIMIT},
        {"floods stderr", helper + "head -c " + past_limit + " /dev/zero >&2; printf out", COMMAND_TIME_LIMIT},
        {"hangs, its helper holding the pipes", holder + "exec sleep 60", 2s},
        {"ends, its helper holding the pipes", holder + "printf out", 2s},
    };
    const AdoptOrphans adopt;
    ASSERT_TRUE(adopt.ok());
    for (const Case& c : cases) {
        const TempTree dir;
        std::string script = c.script;
        script.replace(script.find("PID"), 3, dir.path("pid"));
        const auto result = run_command("sh", {"-c", script}, c.limit);
        EXPECT_FALSE(result) << c.what << ": gave " << result->size() << " bytes";
        pid_t helper_pid = 0;
        ASSERT_TRUE(std::ifstream(dir.path("pid")) >> helper_pid) << c.what;
        EXPECT_EQ(AdoptOrphans::how_it_ended(helper_pid), "killed") << c.what;
    }
}

TEST(RunCommand, ToolThatDoesNotEndInTimeGivesNothing) {
    // Would print and succeed if it were waited for.
    EXPECT_EQ(run_command("sh", {"-c", "sleep 5; echo late"}, 100ms), std::nullopt);
    EXPECT_EQ(run_command("sh", {"-c", "echo soon"}, 5s), "soon");
}

}  // namespace
}  // namespace vx
