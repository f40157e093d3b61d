// How the shell splits a batch of window events over frames, and what the toolkit's frames then see.
#include "platform/event_batch.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/headless_gui.hpp"

namespace vx::platform {
namespace {

// The modifier mask defaults to none, so an event made without one carries no held modifiers.
SDL_Event down(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
    return key_event(SDL_KEYDOWN, code, mod);
}

SDL_Event up(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
    return key_event(SDL_KEYUP, code, mod);
}

// SDL_strlcpy cuts the text to fit the event's fixed buffer and always ends it with a NUL.
SDL_Event text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
    return event;
}

// A left-button event of the given type; the position stays zero, which these splits do not look
// at.
SDL_Event mouse(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    return event;
}

SDL_Event motion() {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    return event;
}

// The number of events each frame takes until the batch is used up.
std::vector<std::size_t> frames_for(const std::vector<SDL_Event>& batch) {
    // Each round asks events_for_next_frame how many events from the front make the next frame,
    // then drops them. A count of 0 ends the loop, so a splitter that stops advancing gives the
    // frames so far instead of looping forever.
    std::deque<SDL_Event> pending(batch.begin(), batch.end());
    std::vector<std::size_t> frames;
    while (!pending.empty()) {
        const std::size_t count = events_for_next_frame(pending);
        if (count == 0) break;
        frames.push_back(count);
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
    }
    return frames;
}

struct SplitCase {
    std::string name;
    std::vector<SDL_Event> batch;
    std::vector<std::size_t> frames;
};

// Worked example from "typed letters": A down with its text "a" make frame 1 (2 events), A up with
// B down and "b" make frame 2 (3), and B up is frame 3 (1). Likewise Ctrl up after A's press gets
// a later frame than the press.
TEST(EventBatch, SplitsABatchSoThatEachPressKeepsItsOwnModifiers) {
    const SplitCase cases[] = {
        {"empty", {}, {}},
        {"other events only", {motion(), motion(), text("ab")}, {3}},
        // xdotool, like a fast typist, lets go of Ctrl before the letter.
        {"ctrl chord, ctrl released first",
         {down(SDL_SCANCODE_LCTRL, KMOD_LCTRL), down(SDL_SCANCODE_A, KMOD_LCTRL), up(SDL_SCANCODE_LCTRL),
          up(SDL_SCANCODE_A)},
         {1, 1, 2}},
        {"ctrl released in the batch of the letter's press",
         {down(SDL_SCANCODE_A, KMOD_LCTRL), up(SDL_SCANCODE_LCTRL), up(SDL_SCANCODE_A)},
         {1, 2}},
        {"press and release of one key", {down(SDL_SCANCODE_A), up(SDL_SCANCODE_A)}, {1, 1}},
        {"typed letters keep their text with their press",
         {down(SDL_SCANCODE_A), text("a"), up(SDL_SCANCODE_A), down(SDL_SCANCODE_B), text("b"), up(SDL_SCANCODE_B)},
         {2, 3, 1}},
        {"releases of different keys share a frame",
         {up(SDL_SCANCODE_A), up(SDL_SCANCODE_LSHIFT), up(SDL_SCANCODE_B)}, {3}},
        {"ctrl held over a click", {mouse(SDL_MOUSEBUTTONDOWN), up(SDL_SCANCODE_LCTRL)}, {1, 1}},
        {"click press and release", {mouse(SDL_MOUSEBUTTONDOWN), motion(), mouse(SDL_MOUSEBUTTONUP)}, {2, 1}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(frames_for(c.batch), c.frames) << c.name;
}

// Each frame's newly pressed keys, each with the modifiers that frame saw.
struct Press {
    // The scancode is held as an int, so the printer casts it back to get its name.
    int key;
    bool shift, ctrl, alt;
    friend bool operator==(const Press&, const Press&) = default;
};

std::ostream& operator<<(std::ostream& out, const Press& p) {
    return out << SDL_GetScancodeName(static_cast<SDL_Scancode>(p.key)) << (p.shift ? "+shift" : "")
               << (p.ctrl ? "+ctrl" : "") << (p.alt ? "+alt" : "");
}

struct ChordCase {
    const char* name;
    SDL_Scancode modifier;
    Uint16 mod;
    Press seen;
};

// gtest prints the case's name in failure messages instead of its raw bytes.
void PrintTo(const ChordCase& c, std::ostream* out) {
    *out << c.name;
}

class Chords : public ::testing::TestWithParam<ChordCase> {};

// The sequence that lost chords: the modifier went down in an earlier batch, and goes up in the
// batch of the key's press.
TEST_P(Chords, TheKeyIsSeenPressedWithTheModifierReleasedAfterItInTheSameBatch) {
    const ChordCase& c = GetParam();
    HeadlessGui gui;
    std::vector<Press> presses;
    // Only A's fresh press counts, since repeats are off, and it is recorded with the modifier
    // flags ImGui holds in that frame. Exactly one entry with the modifier set shows that the
    // release in the same batch reached ImGui only after the frame of the press.
    const auto probe = [&](Ui&) {
        const ImGuiIO& io = ImGui::GetIO();
        if (ImGui::IsKeyPressed(SDL_SCANCODE_A, false)) {
            presses.push_back({SDL_SCANCODE_A, io.KeyShift, io.KeyCtrl, io.KeyAlt});
        }
    };
    // The modifier goes down in a batch of its own; the next batch holds A's press, then the
    // modifier's release, then A's release.
    gui.deliver({down(c.modifier, c.mod)}, probe);
    gui.deliver({down(SDL_SCANCODE_A, c.mod), up(c.modifier), up(SDL_SCANCODE_A)}, probe);
    EXPECT_EQ(presses, std::vector<Press>{c.seen});
}

INSTANTIATE_TEST_SUITE_P(
    Modifiers, Chords,
    ::testing::Values(ChordCase{"Ctrl", SDL_SCANCODE_LCTRL, KMOD_LCTRL, {SDL_SCANCODE_A, false, true, false}},
                      ChordCase{"Shift", SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, {SDL_SCANCODE_A, true, false, false}},
                      ChordCase{"Alt", SDL_SCANCODE_LALT, KMOD_LALT, {SDL_SCANCODE_A, false, false, true}}),
    [](const ::testing::TestParamInfo<ChordCase>& p) { return std::string(p.param.name); });

TEST(Chords, CtrlASelectsTheWholeFieldWhenCtrlGoesUpFirst) {
    // The same keys are delivered in two ways: all in one batch, and with Ctrl's press in an
    // earlier batch than the rest.
    const std::vector<std::vector<SDL_Event>> deliveries[] = {
        {{down(SDL_SCANCODE_LCTRL, KMOD_LCTRL), down(SDL_SCANCODE_A, KMOD_LCTRL), up(SDL_SCANCODE_LCTRL),
          up(SDL_SCANCODE_A)}},
        {{down(SDL_SCANCODE_LCTRL, KMOD_LCTRL)},
         {down(SDL_SCANCODE_A, KMOD_LCTRL), up(SDL_SCANCODE_LCTRL), up(SDL_SCANCODE_A)}},
    };
    for (const auto& batches : deliveries) {
        HeadlessGui gui;
        std::string value = "https://vendralix.example";
        const auto body = [&](Ui& ui) { ui.central_panel({}, [&](Ui& panel) { panel.text_field(value); }); };
        gui.click(gui.frame(body).at(1), body);
        for (const auto& batch : batches) gui.deliver(batch, body);
        // Typing "x" leaves the value as just "x" only if Ctrl+A selected the field's whole text
        // before it.
        gui.type_text("x", body);
        // The batch count tells which of the two deliveries failed.
        EXPECT_EQ(value, "x") << batches.size() << " batches";
    }
}

}  // namespace
}  // namespace vx::platform
