#include "nested_weston.hpp"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace vx::testing {

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

NestedWeston::NestedWeston(const XServer& x, Clock::time_point deadline) {
    char dir[] = "/tmp/vx-weston-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        failure_ = "no runtime directory";
        return;
    }
    runtime_dir_ = dir;
    static std::atomic<int> sessions{0};
    socket_ = "vx-wayland-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
    const std::string log = runtime_dir_ + "/weston.log";
    // The CPU renderer: the GL one does not repaint its window on a virtual X server.
    weston_ = std::make_unique<Child>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman", "--no-config",
                                 "--idle-time=0", "--width=1024", "--height=768", "--socket=" + socket_,
                                 "--log=" + log},
        environment_without_display({"DISPLAY=" + x.display(), "XDG_RUNTIME_DIR=" + runtime_dir_}));
    const std::string socket_path = runtime_dir_ + "/" + socket_;
    for (;;) {
        struct stat info {};
        if (stat(socket_path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            const ToolResult search = run_tool({"xdotool", "search", "--class", "^Weston Compositor$"}, x.env());
            const std::string found = search.output.substr(0, search.output.find('\n'));
            if (search.wait_status == 0 && !found.empty()) {
                window_ = found;
                return;
            }
        }
        if (const auto status = weston_->wait(Clock::now())) {
            failure_ = "weston ended at start (wait status " + std::to_string(*status) + ", 32512 when it is not " +
                       "installed): " + read_file(log) + weston_->standard_error();
            return;
        }
        if (Clock::now() >= deadline) {
            failure_ = "weston did not come up in time: " + read_file(log);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

NestedWeston::~NestedWeston() {
    // First the compositor, which removes its socket and lock, then whatever is left.
    stop();
    std::error_code ignored;
    if (!runtime_dir_.empty()) std::filesystem::remove_all(runtime_dir_, ignored);
}

void NestedWeston::stop() {
    if (weston_) weston_->stop(Clock::now() + std::chrono::seconds(10));
    weston_.reset();
}

std::vector<std::string> NestedWeston::client_env(const std::vector<std::string>& extra) const {
    std::vector<std::string> env{"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_dir_};
    env.insert(env.end(), extra.begin(), extra.end());
    return environment_without_display(env);
}

}  // namespace vx::testing
