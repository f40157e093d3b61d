// The real window with a stand-in for discovery, for the tests that drive it under an X server
// and for the idle measurement. Options: --print-frames; --key LABEL NAME SERIAL, repeated,
// after which every discovery finds exactly those keys. On standard output it reports:
//   "detect <n>"            each discovery call, n counting from 1; without --key call n finds n keys
//   "first-frame <ns>"      CLOCK_REALTIME when the first frame has been laid out
//   "button|field <x> <y> <w> <h> <text>"  buttons and text fields of the first frame, in points
//   "card <x> <y> <w> <h>"  framed groups of the first frame, in points, from top to bottom
//   "field <i> <text>"      a text field whose text changed since the last frame
//   "editing <i>"           a text field that took the keyboard focus
//   "focus <text>"          a button or key choice that took the focus frame ("focus" alone: none)
//   "status <text>"         the status line, each time it changes after the first frame
//   "frame <n>"             every frame, with --print-frames
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/master_token_client_app.hpp"
#include "app/program.hpp"

namespace {

std::vector<vx::UsbTokenDevice> stand_in_discovery(const std::optional<std::vector<vx::UsbTokenDevice>>& keys) {
    static int calls = 0;
    ++calls;
    std::printf("detect %d\n", calls);
    std::fflush(stdout);
    if (keys) return *keys;
    std::vector<vx::UsbTokenDevice> devices;
    for (int i = 0; i < calls; ++i) {
        devices.push_back({"KEY" + std::to_string(i), "Key " + std::to_string(i), "token",
                           "SERIAL" + std::to_string(i), std::nullopt, std::nullopt});
    }
    return devices;
}

class Probe final : public vx::platform::App {
public:
    Probe(std::unique_ptr<vx::MasterTokenClientApp> app, bool print_frames)
        : app_(std::move(app)), print_frames_(print_frames) {}

    void update(vx::platform::Ui& ui) override {
        app_->update(ui);
        ++frames_;
        std::size_t field = 0;
        std::string focus;
        for (const auto& item : ui.items()) {
            if (item.focused && item.kind != vx::platform::ItemKind::TextField) focus = item.text;
            const bool is_field = item.kind == vx::platform::ItemKind::TextField;
            if (frames_ == 1 && item.kind == vx::platform::ItemKind::FramedGroup) {
                std::printf("card %.1f %.1f %.1f %.1f\n", item.rect.x, item.rect.y, item.rect.width, item.rect.height);
            }
            if (frames_ == 1 && (is_field || item.kind == vx::platform::ItemKind::Button)) {
                std::printf("%s %.1f %.1f %.1f %.1f %s\n", is_field ? "field" : "button", item.rect.x, item.rect.y,
                            item.rect.width, item.rect.height, item.text.c_str());
            }
            if (!is_field) continue;
            if (field >= fields_.size()) fields_.push_back(item.text);
            if (fields_[field] != item.text) {
                fields_[field] = item.text;
                std::printf("field %zu %s\n", field, item.text.c_str());
            }
            if (item.editing && editing_ != field) std::printf("editing %zu\n", field);
            if (item.editing) editing_ = field;
            ++field;
        }
        if (focus != focus_) std::printf("focus%s%s\n", focus.empty() ? "" : " ", focus.c_str());
        focus_ = focus;
        if (frames_ > 1 && app_->status != status_) std::printf("status %s\n", app_->status.c_str());
        status_ = app_->status;
        if (frames_ == 1) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("first-frame %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        }
        if (print_frames_) std::printf("frame %ld\n", frames_);
        std::fflush(stdout);
    }

private:
    std::unique_ptr<vx::MasterTokenClientApp> app_;
    bool print_frames_;
    long frames_ = 0;
    std::vector<std::string> fields_;
    std::size_t editing_ = SIZE_MAX;
    std::string status_;
    std::string focus_;
};

}  // namespace

int main(int argc, char** argv) {
    bool print_frames = false;
    std::optional<std::vector<vx::UsbTokenDevice>> keys;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--print-frames") == 0) {
            print_frames = true;
        } else if (std::strcmp(argv[i], "--key") == 0 && i + 3 < argc) {
            if (!keys) keys.emplace();
            keys->push_back({argv[i + 1], argv[i + 2], "token", argv[i + 3], std::nullopt, std::nullopt});
            i += 3;
        } else {
            std::fprintf(stderr, "window_harness: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    return vx::run_program([print_frames, keys] {
        return std::make_unique<Probe>(vx::create_app([keys] { return stand_in_discovery(keys); }), print_frames);
    });
}
