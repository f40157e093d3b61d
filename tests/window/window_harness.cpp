// The real window with a stand-in for discovery, for the tests that drive it under an X server
// and for the idle measurement. On standard output it reports:
//   "detect <n>"            each discovery call, n counting from 1; call n finds n keys
//   "first-frame <ns>"      CLOCK_REALTIME when the first frame has been laid out
//   "item <x> <y> <w> <h> <text>"  every button of the first frame, in points
//   "frame <n>"             every frame, with --print-frames
#include <time.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/master_token_client_app.hpp"
#include "app/program.hpp"

namespace {

std::vector<vx::UsbTokenDevice> stand_in_discovery() {
    static int calls = 0;
    ++calls;
    std::printf("detect %d\n", calls);
    std::fflush(stdout);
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

    void update(vx::platform::Ui& ui, vx::platform::ShellFrame& frame) override {
        app_->update(ui, frame);
        ++frames_;
        if (frames_ == 1) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("first-frame %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            for (const auto& item : ui.items()) {
                if (item.kind != vx::platform::ItemKind::Button) continue;
                std::printf("item %.1f %.1f %.1f %.1f %s\n", item.rect.x, item.rect.y, item.rect.width,
                            item.rect.height, item.text.c_str());
            }
        }
        if (print_frames_) std::printf("frame %ld\n", frames_);
        std::fflush(stdout);
    }

private:
    std::unique_ptr<vx::MasterTokenClientApp> app_;
    bool print_frames_;
    long frames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const bool print_frames = argc > 1 && std::strcmp(argv[1], "--print-frames") == 0;
    return vx::run_program([print_frames](vx::platform::CreationContext& context) {
        return std::make_unique<Probe>(vx::create_app(context, stand_in_discovery), print_frames);
    });
}
