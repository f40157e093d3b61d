#include "discovery/command_runner.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vx {
namespace {

using namespace std::chrono_literals;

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

TEST(RunCommand, ToolThatDoesNotEndInTimeGivesNothing) {
    // Would print and succeed if it were waited for.
    EXPECT_EQ(run_command("sh", {"-c", "sleep 5; echo late"}, 100ms), std::nullopt);
    EXPECT_EQ(run_command("sh", {"-c", "echo soon"}, 5s), "soon");
}

}  // namespace
}  // namespace vx
