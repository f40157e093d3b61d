// The program's window under Wayland: weston runs as a real compositor nested in a private X
// server, and the tests look at the window as a user meets it there (its place and pixels on
// weston's screen, clicks into it, its decorations) and at what it tells the compositor.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <regex>
#include <thread>

#include "app/colors.hpp"
#include "child_process.hpp"
#include "file_contents.hpp"
#include "harness_report.hpp"
#include "nested_weston.hpp"
#include "temp_tree.hpp"
#include "wait_status.hpp"
#include "window_dump.hpp"
#include "window_under_test.hpp"
#include "x_requests.hpp"
#include "x_server.hpp"

namespace vx::test {
namespace {

using namespace std::chrono_literals;

const Rgb PANEL{COLOR_PANEL_BG.r, COLOR_PANEL_BG.g, COLOR_PANEL_BG.b};

// The arguments of the last request in a protocol log that matches `pattern`.
std::optional<std::vector<std::string>> last_request(const std::string& log, const char* pattern) {
    const std::regex request(pattern);
    std::optional<std::vector<std::string>> last;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), request); it != std::sregex_iterator(); ++it) {
        last.emplace();
        for (std::size_t i = 1; i < it->size(); ++i) last->push_back((*it)[i]);
    }
    return last;
}

// A rectangle on weston's screen, in pixels.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

// The program's content area on weston's screen: the window's background reaches its edges,
// and nothing else there has that colour.
std::optional<Box> panel_colour_bounds(const WindowDump& dump) {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (std::uint32_t y = 0; y < dump.height(); ++y) {
        for (std::uint32_t x = 0; x < dump.width(); ++x) {
            if (dump.at(x, y) != PANEL) continue;
            left = std::min(left, int(x));
            right = std::max(right, int(x));
            top = std::min(top, int(y));
            bottom = std::max(bottom, int(y));
        }
    }
    if (right < 0) return std::nullopt;
    return Box{left, top, right - left + 1, bottom - top + 1};
}

class WaylandWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(x_server_.display().empty()) << "Xvfb did not start";
        if (!weston_.ready()) GTEST_SKIP() << "no nested weston to test under: " << weston_.failure();
    }

    // Starts the program as a client of weston only and reads the report of its first frame.
    void start_program(const std::vector<std::string>& argv_prefix = {}, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv = argv_prefix;
        argv.push_back(VX_WINDOW_HARNESS);
        program_ = std::make_unique<Child>(argv, weston_.client_env(extra));
        ASSERT_EQ(program_->read_line(soon()), "detect 1") << program_->standard_error();
        for (;;) {
            auto line = program_->read_line(soon());
            ASSERT_TRUE(line) << "no first frame; stderr: " << program_->standard_error();
            if (line->rfind("first-frame", 0) == 0) break;
            if (line->rfind("button", 0) != 0) continue;
            auto place = parse_place(*line);
            ASSERT_TRUE(place) << *line;
            buttons_.push_back(*place);
        }
    }

    WindowDump screenshot() {
        return WindowDump(run_tool({"xwd", "-id", weston_.window(), "-silent"}, x_server_.env()).output);
    }

    // Looks at weston's screen until the whole content area is drawn there (or the patience
    // runs out): its place on that screen.
    Box content_on_screen() {
        const auto deadline = soon();
        std::optional<Box> box;
        for (;;) {
            const WindowDump dump = screenshot();
            if (dump.valid()) box = panel_colour_bounds(dump);
            if ((box && box->width == 720 && box->height == 520) || Clock::now() >= deadline) break;
            std::this_thread::sleep_for(50ms);
        }
        if (!box) ADD_FAILURE() << "the window never showed on weston's screen";
        return box.value_or(Box{});
    }

    void click_at(int x, int y) {
        const ToolResult click = run_tool({"xdotool", "mousemove", "--window", weston_.window(), std::to_string(x),
                                           std::to_string(y), "click", "1"},
                                          x_server_.env());
        ASSERT_EQ(click.wait_status, 0);
    }

    // The first frame's button with that text.
    ItemPlace button(const std::string& text) const { return place_with_text(buttons_, text); }

    XServer x_server_;
    NestedWeston weston_{x_server_, soon()};
    std::unique_ptr<Child> program_;
    std::vector<ItemPlace> buttons_;
};

TEST_F(WaylandWindow, TellsTheCompositorItsTitleAndMinimumSize) {
    // A protocol log of the program's own requests, in a run of its own.
    const std::string log = weston_.runtime_dir() + "/client.log";
    start_program({"sh", "-c", "exec \"$0\" 2>\"$1\"", VX_WINDOW_HARNESS, log}, {"WAYLAND_DEBUG=client"});
    const std::string requests = read_file(log);
    const auto title = last_request(requests, R"re(xdg_toplevel@\d+\.set_title\("([^"]*)"\))re");
    const auto geometry = last_request(requests, R"re(xdg_surface@\d+\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\))re");
    const auto minimum = last_request(requests, R"re(xdg_toplevel@\d+\.set_min_size\((\d+), (\d+)\))re");
    ASSERT_TRUE(title && geometry && minimum) << requests.substr(0, 4000);
    EXPECT_EQ(title->at(0), TITLE);
    // The compositor is told sizes of the whole window, decorations included: the minimum
    // leaves them the same room as the size.
    const int width = std::stoi(geometry->at(0)), height = std::stoi(geometry->at(1));
    EXPECT_GE(width, 720);
    EXPECT_GE(height, 520);
    EXPECT_EQ(std::stoi(minimum->at(0)) - 640, width - 720) << "minimum width";
    EXPECT_EQ(std::stoi(minimum->at(1)) - 420, height - 520) << "minimum height";
}

TEST_F(WaylandWindow, ContentAreaOfTheSizeAskedForTakesClicks) {
    start_program();
    const Box content = content_on_screen();
    EXPECT_EQ(content.width, 720);
    EXPECT_EQ(content.height, 520);
    const ItemPlace refresh = button("Обновить");
    click_at(content.x + int(refresh.x + refresh.width / 2), content.y + int(refresh.y + refresh.height / 2));
    EXPECT_EQ(program_->wait_for_line("detect", soon()), "detect 2");
}

TEST_F(WaylandWindow, TitleBarCloseButtonEndsWithStatusZeroAndNothingWritten) {
    start_program();
    const Box content = content_on_screen();
    // The decoration's title bar: the band of one colour right above the content, at its right end.
    const WindowDump dump = screenshot();
    ASSERT_TRUE(dump.valid());
    const int right = content.x + content.width - 1;
    ASSERT_GT(content.y, 0);
    const Rgb bar = dump.at(std::uint32_t(right), std::uint32_t(content.y - 1));
    int bar_height = 0;
    while (content.y - bar_height - 1 >= 0 &&
           dump.at(std::uint32_t(right), std::uint32_t(content.y - bar_height - 1)) == bar) {
        ++bar_height;
    }
    if (bar_height < 12) {
        program_->stop(soon());
        FAIL() << "no title bar above the window; stderr: " << program_->standard_error();
    }
    // Its close button sits at the right end, at least as wide as the bar is high.
    click_at(right - bar_height / 2, content.y - bar_height / 2);
    const auto status = program_->wait(soon());
    ASSERT_TRUE(status) << "the close button did not close the window";
    EXPECT_EQ(exit_code_of(*status), 0);
    EXPECT_EQ(program_->standard_error(), "");
}

// A session that names a compositor that is not there, with an X display beside it.
// A compositor that goes away is a failure of the shell, not a close by the user.
TEST_F(WaylandWindow, LosingTheCompositorEndsWithOneErrorLineAndStatusOne) {
    start_program();
    weston_.stop();
    const auto status = program_->wait(soon());
    ASSERT_TRUE(status);
    EXPECT_EQ(exit_code_of(*status), 1) << *status;
    EXPECT_EQ(program_->standard_error(), "Error: the connection to the Wayland compositor was lost\n");
}

class UnreachableCompositor : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(UnreachableCompositor, WindowOpensOnTheXDisplayInstead) {
    XServer x_server;
    ASSERT_FALSE(x_server.display().empty()) << "Xvfb did not start";
    const TempTree empty_runtime(0700);
    std::vector<std::string> extra = GetParam();
    extra.push_back("DISPLAY=" + x_server.display());
    if (std::none_of(extra.begin(), extra.end(), [](const std::string& v) { return v.rfind("XDG_RUNTIME_DIR=", 0) == 0; }))
        extra.push_back("XDG_RUNTIME_DIR=" + empty_runtime.root());
    Child program({VX_WINDOW_HARNESS}, environment_without_display(extra));
    EXPECT_EQ(program.read_line(soon()), "detect 1");
    EXPECT_TRUE(program.wait_for_line("first-frame", soon())) << program.standard_error();
    const ToolResult search = run_tool({"xdotool", "search", "--name", "^" + TITLE + "$"}, x_server.env());
    const std::string window = search.output.substr(0, search.output.find('\n'));
    if (!window.empty()) {
        EXPECT_TRUE(request_window_close(x_server.display(), std::stoul(window)));
    }
    ASSERT_FALSE(window.empty()) << "no window on the X display";
    const auto status = program.wait(soon());
    ASSERT_TRUE(status);
    EXPECT_EQ(exit_code_of(*status), 0);
    EXPECT_EQ(program.standard_error(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, UnreachableCompositor,
    ::testing::Values(std::vector<std::string>{"WAYLAND_DISPLAY=vx-no-such-compositor"},
                      // libwayland has its own complaint about this one
                      std::vector<std::string>{"WAYLAND_DISPLAY=vx-no-such-compositor", "XDG_RUNTIME_DIR="},
                      std::vector<std::string>{"WAYLAND_DISPLAY=/nonexistent/vx-no-such-compositor"}));

}  // namespace
}  // namespace vx::test
