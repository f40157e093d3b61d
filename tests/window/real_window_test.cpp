// The program's window under a private X server: what the window system sees of it, what it
// paints, and how it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <thread>

#include "app/colors.hpp"
#include "common/utf8.hpp"
#include "child_process.hpp"
#include "file_contents.hpp"
#include "harness_report.hpp"
#include "stand_in_tools.hpp"
#include "temp_tree.hpp"
#include "test_server.hpp"
#include "wait_status.hpp"
#include "window_dump.hpp"
#include "window_under_test.hpp"
#include "x_requests.hpp"
#include "x_server.hpp"

namespace vx::test {
namespace {

using namespace std::chrono_literals;

constexpr float CARD_CORNER_RADIUS = 14.0f;

Rgb rgb(const platform::Color& c) {
    return {c.r, c.g, c.b};
}

// Checks the straight parts of a card's four edges, away from its rounded corners: from the
// edge inwards `outline_pixels` of the outline colour, then the fill (right inside and in the
// middle of the inner margin), with the panel right outside; and the panel at the corners,
// which the rounding cuts away. Returns the mismatches, at most a few an edge.
std::string card_edge_mismatches(const WindowDump& dump, const ItemPlace& card, int scale, int outline_pixels,
                                 Rgb outline, Rgb fill) {
    std::ostringstream out;
    const double box[] = {card.x * scale, card.y * scale, (card.x + card.width) * scale,
                          (card.y + card.height) * scale};
    for (double edge : box) {
        if (edge != std::floor(edge)) out << "the card does not end on whole pixels: " << edge << "\n";
    }
    const int left = int(box[0]), top = int(box[1]), right = int(box[2]) - 1, bottom = int(box[3]) - 1;
    const Rgb panel = rgb(COLOR_PANEL_BG);
    const auto check = [&](int x, int y, Rgb expected, const char* what, int& reported) {
        if (x < 0 || y < 0 || x >= int(dump.width()) || y >= int(dump.height())) return;
        const Rgb seen = dump.at(std::uint32_t(x), std::uint32_t(y));
        if (seen != expected && ++reported <= 3) {
            out << what << " at " << x << "," << y << ": " << seen << " instead of " << expected << "\n";
        }
    };
    const int straight = int((CARD_CORNER_RADIUS + 1) * scale);
    struct Edge {
        const char* name;
        int from, to;               // along the edge
        int x, y, dx, dy, ax, ay;   // first pixel of the edge, one step inwards, one step along
    };
    const Edge edges[] = {{"left", top + straight, bottom - straight, left, 0, 1, 0, 0, 1},
                          {"right", top + straight, bottom - straight, right, 0, -1, 0, 0, 1},
                          {"top", left + straight, right - straight, 0, top, 0, 1, 1, 0},
                          {"bottom", left + straight, right - straight, 0, bottom, 0, -1, 1, 0}};
    for (const Edge& e : edges) {
        int reported = 0;
        for (int along = e.from; along <= e.to; ++along) {
            const int x = e.x + e.ax * along, y = e.y + e.ay * along;
            const auto at_depth = [&](int depth, Rgb expected, const char* what) {
                check(x + e.dx * depth, y + e.dy * depth, expected, what, reported);
            };
            at_depth(-1, panel, e.name);
            for (int depth = 0; depth < outline_pixels; ++depth) at_depth(depth, outline, e.name);
            at_depth(outline_pixels, fill, e.name);
            at_depth(9 * scale, fill, e.name);
        }
        if (reported > 3) out << e.name << ": " << reported << " mismatches in all\n";
    }
    int corners = 0;
    for (int x : {left, right})
        for (int y : {top, bottom}) check(x, y, panel, "corner", corners);
    return out.str();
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
            if (line->rfind("card", 0) == 0) {
                cards_.push_back(*place);
            } else {
                (line->rfind("button", 0) == 0 ? buttons_ : fields_).push_back(*place);
            }
        }
        const ToolResult search = tool({"xdotool", "search", "--name", "^" + TITLE + "$"});
        ASSERT_EQ(search.wait_status, 0) << search.output;
        window_ = search.output.substr(0, search.output.find('\n'));
        ASSERT_FALSE(window_.empty());
    }

    ToolResult tool(const std::vector<std::string>& argv) { return run_tool(argv, server_.env()); }

    // The first frame's button with that text.
    ItemPlace button(const std::string& text) const { return place_with_text(buttons_, text); }

    void click_at(const ItemPlace& place) {
        const ToolResult click =
            tool({"xdotool", "mousemove", "--window", window_, std::to_string(int((place.x + place.width / 2) * scale())),
                  std::to_string(int((place.y + place.height / 2) * scale())), "click", "1"});
        ASSERT_EQ(click.wait_status, 0);
    }

    // Each card's edges as a screenshot shows them: the header card in its fill alone, the
    // white cards with a 1-point outline, which is `scale()` pixels wide.
    void expect_card_edges() {
        ASSERT_EQ(cards_.size(), 4u);
        const Rgb white{255, 255, 255};
        const ItemPlace& last = cards_.back();
        const WindowDump dump = screenshot_once([&](const WindowDump& d) {
            return d.height() >= (last.y + last.height) * scale() &&
                   d.at(std::uint32_t(9 * scale()), std::uint32_t((last.y + last.height / 2) * scale())) == white;
        });
        ASSERT_TRUE(dump.valid());
        ASSERT_GE(dump.width(), std::uint32_t(720 * scale())) << "the window must be on the screen in full";
        ASSERT_GE(dump.height(), std::uint32_t(520 * scale())) << "the window must be on the screen in full";
        const Rgb brand = rgb(COLOR_BRAND);
        EXPECT_EQ(card_edge_mismatches(dump, cards_[0], scale(), 0, brand, brand), "") << "header card";
        for (std::size_t i = 1; i < cards_.size(); ++i) {
            EXPECT_EQ(card_edge_mismatches(dump, cards_[i], scale(), scale(), rgb(COLOR_CARD_STROKE), white), "")
                << "card " << i;
        }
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
    std::vector<ItemPlace> cards_;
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

TEST_F(RealWindow, CardsHaveSharpOneStrokeOutlinesAndTheHeaderNone) {
    expect_card_edges();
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
        const std::string text = read_file("/proc/" + std::to_string(program_->pid()) + "/maps");
        EXPECT_FALSE(text.empty());
        return text.find("/libcurl") != std::string::npos;
    };
    EXPECT_FALSE(has_libcurl());
    // A loopback port that nothing listens on: the connection is refused at once.
    const RefusedPort refused;
    const std::string server = "http://127.0.0.1:" + std::to_string(refused.port());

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

// xdotool, like a fast typist, lets go of Ctrl 12 ms before the letter: the release may arrive
// together with the letter's press.
TEST_F(RealWindow, NoCtrlChordIsLost) {
    ASSERT_EQ(fields_.size(), 2u);
    click_at(fields_[0]);
    ASSERT_EQ(program_->wait_for_line("editing", soon()), "editing 0");
    int lost = 0;
    for (int i = 0; i < 50; ++i) {
        // Each select-all followed by a letter leaves the letter alone; consecutive letters differ.
        const std::string letter(1, static_cast<char>('a' + i % 26));
        ASSERT_EQ(tool({"xdotool", "key", "--window", window_, "ctrl+a", "type", "--window", window_, letter})
                      .wait_status,
                  0);
        const auto field = program_->wait_for_line("field 0", soon());
        ASSERT_TRUE(field) << "chord " << i;
        if (*field != "field 0 " + letter) {
            ++lost;
            ADD_FAILURE() << "chord " << i << " lost: " << *field;
        }
    }
    EXPECT_EQ(lost, 0);
}

TEST_F(RealWindow, CharactersBeyondSixteenBitsAreKeptAsTyped) {
    ASSERT_EQ(fields_.size(), 2u);
    ASSERT_TRUE(add_keys_for(server_.display(), U"\U0001F600\U0001D538"));
    click_at(fields_[1]);
    ASSERT_EQ(program_->wait_for_line("editing", soon()), "editing 1");
    ASSERT_EQ(tool({"xdotool", "key", "--window", window_, "End", "U1F600", "U1D538"}).wait_status, 0);
    // On a loaded machine both may land in one frame, so the first alone need not show.
    std::optional<std::string> field;
    do field = program_->wait_for_line("field 1", soon());
    while (field && (*field == "field 1 /Dashboard😀"));
    EXPECT_EQ(field, "field 1 /Dashboard😀𝔸");
}

// Whether a blue focus frame is drawn in the band just around `place`.
bool focus_frame_around(const WindowDump& dump, const ItemPlace& place) {
    const int left = int(place.x), top = int(place.y);
    const int right = int(place.x + place.width), bottom = int(place.y + place.height);
    for (int y = top - 5; y <= bottom + 5; ++y) {
        for (int x = left - 5; x <= right + 5; ++x) {
            const bool outside = x < left - 1 || x > right + 1 || y < top - 1 || y > bottom + 1;
            if (!outside || x < 0 || y < 0 || x >= int(dump.width()) || y >= int(dump.height())) continue;
            const Rgb c = dump.at(std::uint32_t(x), std::uint32_t(y));
            if (c.r < 140 && c.g < 200 && c.b > 200) return true;
        }
    }
    return false;
}

TEST_F(RealWindow, TabWalksTheControlsAndEnterPressesTheFocusedButton) {
    const ItemPlace refresh = button("Обновить");
    const WindowDump before = screenshot_once([](const WindowDump&) { return true; });
    ASSERT_TRUE(before.valid());
    EXPECT_FALSE(focus_frame_around(before, refresh));

    const auto press = [&](const std::string& key) {
        ASSERT_EQ(tool({"xdotool", "key", "--window", window_, key}).wait_status, 0);
    };
    press("Tab");
    EXPECT_EQ(program_->wait_for_line("editing", soon()), "editing 0");
    press("Tab");
    EXPECT_EQ(program_->wait_for_line("editing", soon()), "editing 1");
    press("Tab");
    EXPECT_EQ(program_->wait_for_line("focus", soon()), "focus Обновить");
    const WindowDump focused = screenshot_once([&](const WindowDump& d) { return focus_frame_around(d, refresh); });
    EXPECT_TRUE(focus_frame_around(focused, refresh));
    press("Return");
    EXPECT_EQ(program_->wait_for_line("detect", soon()), "detect 2");
    press("Tab");
    EXPECT_EQ(program_->wait_for_line("focus", soon()), "focus KEY0  |  Key 0  |  SERIAL0");
    press("shift+Tab");
    EXPECT_EQ(program_->wait_for_line("focus", soon()), "focus Обновить");
    press("space");
    EXPECT_EQ(program_->wait_for_line("detect", soon()), "detect 3");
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
    EXPECT_EQ(exit_code_of(*status), 0);
    EXPECT_EQ(program_->standard_error(), "");
}

// A display server that goes away is a failure of the shell, reported as the shell's own.
TEST_F(RealWindow, LosingTheXServerEndsWithOneErrorLineAndStatusOne) {
    server_.stop();
    const auto status = program_->wait(soon());
    ASSERT_TRUE(status);
    EXPECT_EQ(exit_code_of(*status), 1) << *status;
    EXPECT_EQ(program_->standard_error(), "Error: the connection to the X server was lost\n");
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

TEST_F(RealWindowAtDoubleScale, CardOutlinesAreTwoPixelsWideAndSharp) {
    expect_card_edges();
}

class NoDisplay : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(NoDisplay, WritesOneErrorLineAndEndsWithStatusOne) {
    Child program({VX_WINDOW_HARNESS}, environment_without_display(GetParam()));
    const auto status = program.wait(soon());
    ASSERT_TRUE(status);
    EXPECT_EQ(exit_code_of(*status), 1);
    const std::string error = program.standard_error();
    EXPECT_EQ(error.rfind("Error: ", 0), 0u) << error;
    EXPECT_GT(error.size(), std::string("Error: \n").size()) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    EXPECT_EQ(program.rest_of_output(), "") << "no window, so no discovery";
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplay,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"DISPLAY=:4093"},
                                           std::vector<std::string>{"SDL_VIDEODRIVER=offscreen"},
                                           // libwayland has a complaint of its own about this one
                                           std::vector<std::string>{"WAYLAND_DISPLAY=vx-none", "XDG_RUNTIME_DIR="},
                                           std::vector<std::string>{"WAYLAND_DISPLAY=vx-none", "DISPLAY=:4093"}));

// Empty when both dumps hold the same pixels; otherwise what differs.
std::string pixel_difference(const WindowDump& a, const WindowDump& b) {
    if (!a.valid() || !b.valid()) return "a dump is not valid";
    if (a.width() != b.width() || a.height() != b.height()) return "the sizes differ";
    std::size_t count = 0;
    std::ostringstream first;
    for (std::uint32_t y = 0; y < a.height(); ++y) {
        for (std::uint32_t x = 0; x < a.width(); ++x) {
            if (a.at(x, y) == b.at(x, y)) continue;
            if (count++ == 0) first << "first at " << x << "," << y << ": " << a.at(x, y) << " and " << b.at(x, y);
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ, " + first.str();
}

// The id of the window with the program's title, once there is one; nothing when none came.
std::optional<std::string> find_window(Child& program, const std::vector<std::string>& env) {
    const auto deadline = soon();
    while (Clock::now() < deadline) {
        const ToolResult search = run_tool({"xdotool", "search", "--name", "^" + TITLE + "$"}, env);
        if (search.wait_status == 0 && !search.output.empty()) return search.output.substr(0, search.output.find('\n'));
        if (program.wait(Clock::now() + 100ms)) return std::nullopt;
    }
    return std::nullopt;
}

// Closes the window as a window manager would; the raw wait status of the program's end.
std::optional<int> close_window(Child& program, const std::string& display, const std::string& window) {
    if (!request_window_close(display, std::stoul(window))) return std::nullopt;
    return program.wait(soon());
}

// The shipped program, its own discovery included, over mount roots of its own that hold one key,
// draws the same window as the harness told to find that key: the same device list and status.
TEST(ShippedProgram, FindsTheKeyOnTheMountRootsAndShowsItAsTheHarnessDoes) {
    const XServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    // Far from both windows, so that no control is hovered.
    ASSERT_EQ(run_tool({"xdotool", "mousemove", "1279", "1023"}, server.env()).wait_status, 0);

    // The harness first: it tells when it has drawn its last frame.
    Child harness({VX_WINDOW_HARNESS, "--print-frames", "--key", "STICK", "Office key", "4C53A0012301B"},
                  server.env());
    ASSERT_EQ(harness.read_line(soon()), "detect 1");
    ASSERT_TRUE(harness.wait_for_line("first-frame", soon())) << harness.standard_error();
    const auto harness_window = find_window(harness, server.env());
    ASSERT_TRUE(harness_window);
    for (const auto quiet_by = soon(); harness.read_line(Clock::now() + 2s) && Clock::now() < quiet_by;) {
    }
    const WindowDump expected(run_tool({"xwd", "-id", *harness_window, "-silent"}, server.env()).output);
    ASSERT_TRUE(expected.valid());
    ASSERT_TRUE(close_window(harness, server.display(), *harness_window));

    const TempTree roots;
    const std::string key = "media/tester/STICK";
    roots.file(key + "/vx-master-token.json", R"({"deviceName":"Office key","masterToken":"secret"})");
    mount_source(roots, key, "/dev/sdb1\n");
    const StandInTools tools;
    tools.udev("sdb1", "DEVNAME=/dev/sdb1\nID_SERIAL_SHORT=4c53a0012301b\n");

    Child program({VX_IN_PRIVATE_MOUNT_ROOTS, roots.root(), VX_PROGRAM}, server.env(tools.environment()));
    const auto window = find_window(program, server.env());
    if (!window) {
        const std::string error = program.standard_error();
        const auto status = program.wait(soon());
        if (status && exit_code_of(*status) == 77) {
            GTEST_SKIP() << "no private mount namespace with its own mount roots here: " << error;
        }
        FAIL() << "no window; stderr: " << error;
    }
    // It says nothing of its frames: look until it shows what the harness showed.
    std::string difference;
    for (const auto deadline = soon(); Clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
        difference = pixel_difference(WindowDump(run_tool({"xwd", "-id", *window, "-silent"}, server.env()).output),
                                      expected);
        if (difference.empty()) break;
    }
    EXPECT_EQ(difference, "");
    EXPECT_EQ(tools.calls(), (std::vector<std::string>{"findmnt|-n|-o|SOURCE|--target|/" + key,
                                                       "udevadm|info|--query=property|--name|/dev/sdb1"}));
    const auto status = close_window(program, server.display(), *window);
    ASSERT_TRUE(status);
    EXPECT_EQ(exit_code_of(*status), 0) << *status;
    EXPECT_EQ(program.standard_error(), "");
}

}  // namespace
}  // namespace vx::test
