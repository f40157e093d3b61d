// The program's window under a private X server: what the window system sees of it, what it
// paints, and how it ends.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

#include "app/colors.hpp"
#include "common/utf8.hpp"
#include "child_process.hpp"
#include "x_requests.hpp"

namespace vx::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto PATIENCE = 30s;  // generous: software rendering under the sanitizers is slow
const std::string TITLE = "Vendralix - USB Login";

Clock::time_point soon() {
    return Clock::now() + PATIENCE;
}

// A private X server on a display number it picks itself; it keeps its settings when clients leave.
class XServer {
public:
    XServer() {
        int report[2];
        if (pipe2(report, O_CLOEXEC) != 0) return;
        server_ = std::make_unique<Child>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(report[1]), "-screen", "0", "1280x1024x24",
                                     "-nolisten", "tcp", "-noreset"},
            environment_without_display({}), report[1]);
        close(report[1]);
        std::string number;
        char c = 0;
        while (read(report[0], &c, 1) == 1 && c != '\n') number += c;
        close(report[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    const std::string& display() const { return display_; }
    std::vector<std::string> env() const { return environment_without_display({"DISPLAY=" + display_}); }

private:
    std::unique_ptr<Child> server_;
    std::string display_;
};

struct Rgb {
    std::uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

// A window dump in the X window dump format, read far enough for true-colour pixels.
class WindowDump {
public:
    explicit WindowDump(std::string bytes) : bytes_(std::move(bytes)) {
        if (bytes_.size() < 100) return;
        const std::uint32_t header_size = field(0);
        width_ = field(4);
        height_ = field(5);
        little_endian_ = field(7) == 0;
        bits_per_pixel_ = field(11);
        bytes_per_line_ = field(12);
        masks_[0] = field(14);
        masks_[1] = field(15);
        masks_[2] = field(16);
        pixels_at_ = header_size + static_cast<std::size_t>(field(19)) * 12;
        valid_ = bits_per_pixel_ == 32 && pixels_at_ + std::size_t{bytes_per_line_} * height_ <= bytes_.size();
    }
    bool valid() const { return valid_; }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }

    Rgb at(std::uint32_t x, std::uint32_t y) const {
        const std::size_t offset = pixels_at_ + std::size_t{y} * bytes_per_line_ + std::size_t{x} * 4;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<std::uint8_t>(bytes_[offset + static_cast<std::size_t>(i)]);
            value |= std::uint32_t{byte} << (little_endian_ ? 8 * i : 8 * (3 - i));
        }
        return {channel(value, masks_[0]), channel(value, masks_[1]), channel(value, masks_[2])};
    }

private:
    // The header is always written most significant byte first.
    std::uint32_t field(std::size_t index) const {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes_[index * 4 + i]);
        return value;
    }
    static std::uint8_t channel(std::uint32_t value, std::uint32_t mask) {
        if (mask == 0) return 0;
        int shift = 0;
        while (((mask >> shift) & 1u) == 0) ++shift;
        return static_cast<std::uint8_t>((value & mask) >> shift);
    }

    std::string bytes_;
    bool valid_ = false;
    bool little_endian_ = true;
    std::uint32_t width_ = 0, height_ = 0, bits_per_pixel_ = 0, bytes_per_line_ = 0;
    std::uint32_t masks_[3] = {0, 0, 0};
    std::size_t pixels_at_ = 0;
};

struct ItemPlace {
    float x = 0, y = 0, width = 0, height = 0;
    std::string text;
};

// "button|field x y w h text"
std::optional<ItemPlace> parse_place(const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    ItemPlace place;
    if (!(in >> kind >> place.x >> place.y >> place.width >> place.height)) return std::nullopt;
    in.get();
    std::getline(in, place.text);
    return place;
}

class RealWindow : public ::testing::Test {
protected:
    // Window-system pixels per logical point that the desktop asks for.
    virtual int scale() const { return 1; }

    void SetUp() override {
        ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
        if (scale() != 1) {
            ASSERT_TRUE(set_screen_resources(server_.display(), "Xft.dpi:\t" + std::to_string(96 * scale()) + "\n"));
        }
        program_ = std::make_unique<Child>(std::vector<std::string>{VX_WINDOW_HARNESS}, server_.env());
        ASSERT_EQ(program_->read_line(soon()), "detect 1");
        for (;;) {
            auto line = program_->read_line(soon());
            ASSERT_TRUE(line) << "no first frame; stderr: " << program_->standard_error();
            if (line->rfind("first-frame", 0) == 0) break;
            auto place = parse_place(*line);
            ASSERT_TRUE(place) << *line;
            (line->rfind("button", 0) == 0 ? buttons_ : fields_).push_back(*place);
        }
        const ToolResult search = tool({"xdotool", "search", "--name", "^" + TITLE + "$"});
        ASSERT_EQ(search.wait_status, 0) << search.output;
        window_ = search.output.substr(0, search.output.find('\n'));
        ASSERT_FALSE(window_.empty());
    }

    ToolResult tool(const std::vector<std::string>& argv) { return run_tool(argv, server_.env()); }

    // The first frame's button with that text.
    ItemPlace button(const std::string& text) const {
        for (const ItemPlace& place : buttons_)
            if (place.text == text) return place;
        ADD_FAILURE() << "no button \"" << text << "\"";
        return {};
    }

    void click_at(const ItemPlace& place) {
        const ToolResult click =
            tool({"xdotool", "mousemove", "--window", window_, std::to_string(int((place.x + place.width / 2) * scale())),
                  std::to_string(int((place.y + place.height / 2) * scale())), "click", "1"});
        ASSERT_EQ(click.wait_status, 0);
    }

    // The first frame may still be on its way to the screen: look again until `ready` holds.
    template <class Ready>
    WindowDump screenshot_once(Ready ready) {
        const auto deadline = soon();
        for (;;) {
            WindowDump dump(tool({"xwd", "-id", window_, "-silent"}).output);
            if ((dump.valid() && ready(dump)) || Clock::now() >= deadline) return dump;
            std::this_thread::sleep_for(50ms);
        }
    }

    // Waits until the harness reports that text field `index` holds `text`.
    bool wait_for_field(int index, const std::string& text) {
        const std::string prefix = "field " + std::to_string(index);
        for (;;) {
            const auto line = program_->wait_for_line(prefix + " ", soon());
            if (!line) return false;
            if (*line == prefix + " " + text) return true;
        }
    }

    static bool same_in(const WindowDump& a, const WindowDump& b, const ItemPlace& place) {
        for (auto y = std::uint32_t(place.y); y < std::uint32_t(place.y + place.height); ++y) {
            for (auto x = std::uint32_t(place.x); x < std::uint32_t(place.x + place.width); ++x) {
                if (!(a.at(x, y) == b.at(x, y))) return false;
            }
        }
        return true;
    }

    // The window once `place` has changed from `before` and stays as it is.
    WindowDump settled_field(const ItemPlace& place, const std::optional<WindowDump>& before) {
        std::optional<WindowDump> last;
        const auto deadline = soon();
        for (;;) {
            WindowDump dump(tool({"xwd", "-id", window_, "-silent"}).output);
            const bool changed = dump.valid() && (!before || !same_in(dump, *before, place));
            if (changed && last && same_in(dump, *last, place)) return dump;
            if (Clock::now() >= deadline) {
                ADD_FAILURE() << "the field did not settle";
                return dump;
            }
            if (changed) last = dump;
            std::this_thread::sleep_for(50ms);
        }
    }

    XServer server_;
    std::unique_ptr<Child> program_;
    std::vector<ItemPlace> buttons_;
    std::vector<ItemPlace> fields_;
    std::string window_;
};

TEST_F(RealWindow, TitleInnerSizeMinimumSizeAndIcon) {
    const ToolResult info = tool({"xwininfo", "-id", window_});
    EXPECT_NE(info.output.find("Width: 720\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Height: 520\n"), std::string::npos) << info.output;
    const ToolResult props = tool({"xprop", "-id", window_, "_NET_WM_NAME", "WM_NORMAL_HINTS"});
    EXPECT_NE(props.output.find("_NET_WM_NAME(UTF8_STRING) = \"" + TITLE + "\""), std::string::npos) << props.output;
    EXPECT_NE(props.output.find("program specified minimum size: 640 by 420"), std::string::npos) << props.output;
    // Only the icon's first two numbers, its width and height: its pixels would fill pages.
    const ToolResult icon = tool({"xprop", "-id", window_, "-f", "_NET_WM_ICON", "32c", "=$0x$1", "_NET_WM_ICON"});
    EXPECT_EQ(icon.output.substr(0, icon.output.find_last_not_of(" \n") + 1), "_NET_WM_ICON(CARDINAL)=256x256");
}

TEST_F(RealWindow, PanelColourAtTheEdgesAndBrandColourInTheHeader) {
    const Rgb panel{COLOR_PANEL_BG.r, COLOR_PANEL_BG.g, COLOR_PANEL_BG.b};
    const WindowDump dump = screenshot_once([&](const WindowDump& d) { return d.at(0, 0) == panel; });
    ASSERT_TRUE(dump.valid());
    ASSERT_EQ(dump.width(), 720u);
    ASSERT_EQ(dump.height(), 520u);
    const Rgb brand{COLOR_BRAND.r, COLOR_BRAND.g, COLOR_BRAND.b};
    const std::pair<std::uint32_t, std::uint32_t> edges[] = {{0, 0},   {719, 0},   {0, 519},  {719, 519},
                                                             {360, 0}, {360, 519}, {0, 6},    {719, 6}};
    for (const auto& [x, y] : edges) EXPECT_EQ(dump.at(x, y), panel) << x << "," << y;
    const std::pair<std::uint32_t, std::uint32_t> header[] = {{8, 50}, {200, 20}, {250, 60}};
    for (const auto& [x, y] : header) EXPECT_EQ(dump.at(x, y), brand) << x << "," << y;
}

TEST_F(RealWindow, ClickOnRefreshRunsDiscoveryAgain) {
    click_at(button("Обновить"));
    EXPECT_EQ(program_->wait_for_line("detect", soon()), "detect 2");
}

TEST_F(RealWindow, SignInButtonShowsTheOutcomeOfTheExchange) {
    ASSERT_EQ(fields_.size(), 2u);
    // An emptied server address fails in the HTTP client itself: no network is involved.
    click_at(fields_[0]);
    ASSERT_EQ(program_->wait_for_line("editing", soon()), "editing 0");
    // Plain keys only: a synthetic Ctrl sent to one window is not reliably seen on a loaded machine.
    std::vector<std::string> keys = {"xdotool", "key", "--window", window_, "End"};
    keys.insert(keys.end(), std::string_view("https://vendralix.example").size(), "BackSpace");
    ASSERT_EQ(tool(keys).wait_status, 0);
    std::optional<std::string> field;
    do field = program_->wait_for_line("field 0", soon());
    while (field && *field != "field 0 ");
    ASSERT_EQ(field, "field 0 ");
    click_at(button("Войти с USB-ключом"));
    EXPECT_EQ(program_->wait_for_line("status", soon()), "status Не удалось связаться с сервером: builder error");
}

// The HTTP library and the thirty it brings in cost start-up time: the window starts without
// them, and the first sign-in loads them.
TEST_F(RealWindow, TheHttpLibraryIsLoadedAtTheFirstSignInNotAtStart) {
    const auto has_libcurl = [&] {
        std::ifstream maps("/proc/" + std::to_string(program_->pid()) + "/maps");
        const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(text.empty());
        return text.find("/libcurl") != std::string::npos;
    };
    EXPECT_FALSE(has_libcurl());
    // A loopback port that nothing listens on: the connection is refused at once.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(probe);
    const std::string server = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    click_at(fields_.at(0));
    ASSERT_EQ(program_->wait_for_line("editing", soon()), "editing 0");
    std::vector<std::string> keys = {"xdotool", "key", "--window", window_, "End"};
    keys.insert(keys.end(), std::string_view("https://vendralix.example").size(), "BackSpace");
    ASSERT_EQ(tool(keys).wait_status, 0);
    ASSERT_TRUE(wait_for_field(0, ""));
    ASSERT_EQ(tool({"xdotool", "type", "--window", window_, server}).wait_status, 0);
    ASSERT_TRUE(wait_for_field(0, server));
    EXPECT_FALSE(has_libcurl());
    click_at(button("Войти с USB-ключом"));
    EXPECT_EQ(program_->wait_for_line("status", soon()),
              "status Не удалось связаться с сервером: error sending request for url (" + server +
                  "/auth/device-login/request)");
    EXPECT_TRUE(has_libcurl());
}

TEST_F(RealWindow, KeyPressAndReleaseInOneBatchStillCounts) {
    ASSERT_EQ(fields_.size(), 2u);
    click_at(fields_[1]);
    ASSERT_EQ(program_->wait_for_line("editing", soon()), "editing 1");
    // xdotool sends each key's press and release back to back.
    ASSERT_EQ(tool({"xdotool", "key", "--window", window_, "End", "BackSpace", "BackSpace"}).wait_status, 0);
    EXPECT_EQ(program_->wait_for_line("field 1", soon()), "field 1 /Dashboar");
    EXPECT_EQ(program_->wait_for_line("field 1", soon()), "field 1 /Dashboa");
}

// Text comes from the font texture as coverage over the background: the title's pixels lie
// between the brand colour and white, mostly partly covered, and the gaps between a letter's
// strokes stay unfilled.
TEST_F(RealWindow, TitleGlyphsAreBlendedByTheirCoverage) {
    const Rgb brand{COLOR_BRAND.r, COLOR_BRAND.g, COLOR_BRAND.b};
    const WindowDump dump = screenshot_once([&](const WindowDump& d) { return d.at(8, 50) == brand; });
    ASSERT_TRUE(dump.valid());
    // "Vendralix": 12 points down to the card, 18 of margin, 24 high, well inside the card.
    std::uint32_t left = 720, right = 0, top = 520, bottom = 0, inked = 0, white = 0, off_blend = 0;
    std::ostringstream first_off_blend;
    for (std::uint32_t y = 30; y < 54; ++y) {
        for (std::uint32_t x = 0; x < 250; ++x) {
            const Rgb c = dump.at(x, y);
            if (c == brand) continue;
            ++inked;
            white += c == Rgb{255, 255, 255};
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            // One coverage for all three channels.
            const double t = (c.r - brand.r) / double(255 - brand.r);
            if (std::abs(c.g - (brand.g + t * (255 - brand.g))) > 3.0 ||
                std::abs(c.b - (brand.b + t * (255 - brand.b))) > 3.0) {
                if (off_blend++ == 0) first_off_blend << x << "," << y << " " << c;
            }
        }
    }
    ASSERT_GT(inked, 100u) << "no title drawn";
    EXPECT_EQ(off_blend, 0u) << "not white over the brand colour, first at " << first_off_blend.str();
    EXPECT_LT(white, inked / 2) << "glyphs drawn without their coverage";
    EXPECT_LT(inked / (double(right - left + 1) * (bottom - top + 1)), 0.6) << "glyphs drawn as filled boxes";
}

// Typed into a field, each of these is drawn with a glyph of its own: never as the "?" that
// stands for a character the font lacks.
TEST_F(RealWindow, TypedLettersAndMarksOfLatinAndCyrillicTextAreNotTheMissingGlyph) {
    const std::vector<std::string> TYPED = {"Ł", "ź", "Ǆ", "ẞ", "№", "—", "–", "„", "“", "…", "₽", "€", "⅓", "Ґ", "Ӧ", "Ԁ"};
    std::u32string keys;
    for (const std::string& text : TYPED) {
        std::size_t at = 0;
        keys += decode_utf8(text, at).value();
    }
    ASSERT_TRUE(add_keys_for(server_.display(), keys));
    ASSERT_EQ(fields_.size(), 2u);
    const ItemPlace field = fields_[1];
    click_at(field);
    ASSERT_EQ(program_->wait_for_line("editing", soon()), "editing 1");
    std::vector<std::string> clear = {"xdotool", "key", "--window", window_, "End"};
    clear.insert(clear.end(), std::string_view("/Dashboard").size(), "BackSpace");
    ASSERT_EQ(tool(clear).wait_status, 0);
    ASSERT_TRUE(wait_for_field(1, ""));
    std::optional<WindowDump> shown = settled_field(field, std::nullopt);
    const auto show = [&](const std::string& text) -> WindowDump {
        EXPECT_EQ(tool({"xdotool", "type", "--window", window_, text}).wait_status, 0);
        EXPECT_TRUE(wait_for_field(1, text)) << text;
        WindowDump typed = settled_field(field, shown);
        EXPECT_EQ(tool({"xdotool", "key", "--window", window_, "BackSpace"}).wait_status, 0);
        EXPECT_TRUE(wait_for_field(1, ""));
        shown = settled_field(field, typed);
        return typed;
    };
    const WindowDump missing = show("?");
    for (const std::string& text : TYPED) {
        EXPECT_FALSE(same_in(show(text), missing, field)) << text << " is drawn as the missing glyph";
    }
}

TEST_F(RealWindow, ClosingEndsWithStatusZeroAndNothingWritten) {
    // As a window manager's close button does.
    ASSERT_TRUE(request_window_close(server_.display(), std::stoul(window_)));
    const auto status = program_->wait(soon());
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_EQ(program_->standard_error(), "");
}

// A desktop that scales text to 192 dpi: sizes are in points, so the window has twice the pixels.
class RealWindowAtDoubleScale : public RealWindow {
protected:
    int scale() const override { return 2; }
};

TEST_F(RealWindowAtDoubleScale, SizesFollowTheScaleAndClicksStillLand) {
    const ToolResult info = tool({"xwininfo", "-id", window_});
    EXPECT_NE(info.output.find("Width: 1440\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Height: 1040\n"), std::string::npos) << info.output;
    const ToolResult props = tool({"xprop", "-id", window_, "WM_NORMAL_HINTS"});
    EXPECT_NE(props.output.find("program specified minimum size: 1280 by 840"), std::string::npos) << props.output;
    const Rgb brand{COLOR_BRAND.r, COLOR_BRAND.g, COLOR_BRAND.b};
    const WindowDump dump = screenshot_once([&](const WindowDump& d) { return d.at(16, 100) == brand; });
    EXPECT_EQ(dump.at(16, 100), brand);
    EXPECT_EQ(dump.at(16, 20), (Rgb{COLOR_PANEL_BG.r, COLOR_PANEL_BG.g, COLOR_PANEL_BG.b})) << "12 points are 24 pixels";
    click_at(button("Обновить"));
    EXPECT_EQ(program_->wait_for_line("detect", soon()), "detect 2");
}

class NoDisplay : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(NoDisplay, WritesOneErrorLineAndEndsWithStatusOne) {
    Child program({VX_WINDOW_HARNESS}, environment_without_display(GetParam()));
    const auto status = program.wait(soon());
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    const std::string error = program.standard_error();
    EXPECT_EQ(error.rfind("Error: ", 0), 0u) << error;
    EXPECT_GT(error.size(), std::string("Error: \n").size()) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    EXPECT_EQ(program.rest_of_output(), "") << "no window, so no discovery";
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplay,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"DISPLAY=:4093"},
                                           std::vector<std::string>{"SDL_VIDEODRIVER=offscreen"}));

}  // namespace
}  // namespace vx::testing
