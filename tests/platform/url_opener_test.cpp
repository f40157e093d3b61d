#include "platform/url_opener.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "file_contents.hpp"
#include "print_result.hpp"
#include "stand_in_programs.hpp"
#include "temp_tree.hpp"

namespace vx::platform {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

const Result<void, std::string> OPENED;

// A PATH that holds only the fake launchers a test writes. The scripts name their
// interpreter and tools by absolute path, so they need nothing else on PATH.
class UrlOpenerTest : public testing::Test {
protected:
    void SetUp() override { launchers_.put_on_path(); }

    // The launcher notes its run as "<name>|<arg>|<arg>..." and then runs `tail`.
    void launcher(const std::string& name, const std::string& tail, fs::perms mode = fs::perms::owner_all) {
        launchers_.script(name, tail, mode);
    }

    std::vector<std::string> calls() const { return launchers_.calls(); }

    // A file of the test's own.
    std::string file(const std::string& name) const { return launchers_.files().path(name); }

    test::StandInPrograms launchers_;
};

TEST_F(UrlOpenerTest, NoLauncherInstalledGivesTheMissingFileError) {
    EXPECT_EQ(open_url("https://example.test/login"), Failure{"No such file or directory (os error 2)"});
}

TEST_F(UrlOpenerTest, FirstLauncherThatStartsDecidesAndGetsTheUrlUnchanged) {
    // Shell syntax in the URL stays inert: no shell is involved.
    const std::string url = "https://example.test/a b?q=\"x\"&r=$(touch pwned);`id`";
    launcher("xdg-open", "exit 0");
    launcher("gio", "exit 0");
    EXPECT_EQ(open_url(url), OPENED);
    EXPECT_THAT(calls(), ElementsAre("xdg-open|" + url));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(UrlOpenerTest, LaterLaunchersAreTriedOnlyWhenEarlierOnesCannotStart) {
    const std::pair<const char*, const char*> cases[] = {
        {"gio", "gio|open|u"}, {"gnome-open", "gnome-open|u"}, {"kde-open", "kde-open|u"}};
    for (auto [name, call] : cases) {
        launchers_.clear();
        launcher(name, "exit 0");
        EXPECT_EQ(open_url("u"), OPENED) << name;
        EXPECT_THAT(calls(), ElementsAre(call));
    }
}

TEST_F(UrlOpenerTest, FailedLauncherIsReportedWithItsWaitStatusAndEndsTheSearch) {
    launcher("xdg-open", "exit 3");
    launcher("gio", "exit 0");
    EXPECT_EQ(open_url("https://example.test/x?a=\"b\""),
              Failure{"Launcher \"xdg-open\" \"https://example.test/x?a=\\\"b\\\"\" failed with exit status 3 "
                      "(wait status 768)"});
    EXPECT_THAT(calls(), ElementsAre("xdg-open|https://example.test/x?a=\"b\""));
}

TEST_F(UrlOpenerTest, LauncherEndedBySignalFails) {
    launcher("gio", "kill -9 $$");
    EXPECT_EQ(open_url("u"), Failure{"Launcher \"gio\" \"open\" \"u\" failed with signal 9 (wait status 9)"});
}

TEST_F(UrlOpenerTest, LastStartFailureIsTheOneReported) {
    launcher("xdg-open", "exit 0", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(open_url("u"), Failure{"No such file or directory (os error 2)"});  // kde-open came last
    launcher("kde-open", "exit 0", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(open_url("u"), Failure{"Permission denied (os error 13)"});
    EXPECT_TRUE(calls().empty());
}

TEST_F(UrlOpenerTest, StandardStreamsAreTheNullDevice) {
    // Read through command substitutions: dash may apply a command's own redirection in
    // the shell itself, which would hide the shell's standard output.
    launcher("xdg-open", "s=$(/usr/bin/readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2); printf '%s\\n' \"$s\" > '" +
                             file("streams") + "'");
    EXPECT_EQ(open_url("u"), OPENED);
    EXPECT_EQ(test::read_file(file("streams")), "/dev/null\n/dev/null\n/dev/null\n");
}

TEST_F(UrlOpenerTest, BrowserThatTheLauncherLeavesRunningIsNotTouched) {
    const std::string pid_file = file("browser.pid");
    launcher("xdg-open", "/bin/sleep 60 & echo $! > '" + pid_file + "'; exit 0");
    EXPECT_EQ(open_url("u"), OPENED);
    pid_t browser = 0;
    ASSERT_TRUE(std::ifstream(pid_file) >> browser);
    // Field 3 of its stat line is its state; a killed one would be gone or a zombie.
    std::string pid, name, state;
    EXPECT_TRUE(std::ifstream("/proc/" + std::to_string(browser) + "/stat") >> pid >> name >> state);
    EXPECT_NE(state, "Z");
    ::kill(browser, SIGKILL);
}

TEST_F(UrlOpenerTest, WslviewComesFirstUnderWsl) {
    launcher("wslview", "exit 0");
    launcher("xdg-open", "exit 0");
    EXPECT_EQ(open_url_with(url_launchers(true), "u"), OPENED);
    EXPECT_EQ(open_url_with(url_launchers(false), "u"), OPENED);
    EXPECT_THAT(calls(), ElementsAre("wslview|u", "xdg-open|u"));
}

TEST_F(UrlOpenerTest, WslIsDetectedOnlyOutsideContainers) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;  // path under root, content
        const char* container;
        bool expected;
    };
    const Case cases[] = {
        {{}, nullptr, false},
        {{{"proc/sys/fs/binfmt_misc/WSLInterop", "enabled"}}, nullptr, true},
        {{{"proc/sys/kernel/osrelease", "5.15.90.1-Microsoft-standard-WSL2\n"}}, nullptr, true},
        {{{"proc/sys/kernel/osrelease", "6.1.0-13-amd64\n"}}, nullptr, false},
        {{{"proc/sys/fs/binfmt_misc/WSLInterop", ""}, {".dockerenv", ""}}, nullptr, false},
        {{{"proc/sys/fs/binfmt_misc/WSLInterop", ""}, {"run/.containerenv", ""}}, nullptr, false},
        {{{"proc/sys/fs/binfmt_misc/WSLInterop", ""}}, "podman", false},
        {{{"proc/sys/fs/binfmt_misc/WSLInterop", ""}}, "", true},
    };
    const test::TempTree roots;
    int index = 0;
    for (const Case& c : cases) {
        const std::string root = "root" + std::to_string(index++);
        for (const auto& [path, content] : c.files) roots.file(root + "/" + path, content);
        EXPECT_EQ(runs_under_wsl(roots.dir(root), c.container), c.expected) << "case " << index;
    }
}

}  // namespace
}  // namespace vx::platform
