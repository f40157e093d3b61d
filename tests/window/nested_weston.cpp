/*
 * Starts weston nested on an X server and waits until it is usable. Each instance gets its own
 * runtime directory and a socket name built from the process id and a counter. It counts as ready
 * once that socket exists and xdotool finds the compositor's window, whose id is kept. If weston
 * ends or the deadline passes first, failure_ holds the reason together with weston's log.
 */
#include "nested_weston.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "file_contents.hpp"

namespace vx::test {

NestedWeston::NestedWeston(const XServer& x, Clock::time_point deadline) {
    static std::atomic<int> sessions{0};
    // The counter keeps names apart within one process: the third instance in pid 4242 uses
    // vx-wayland-4242-2.
    socket_ = "vx-wayland-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
    const std::string log = runtime_.root() + "/weston.log";
    // The CPU renderer: the GL one does not repaint its window on a virtual X server.
    weston_ = std::make_unique<Child>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman", "--no-config",
                                 "--idle-time=0", "--width=1024", "--height=768", "--socket=" + socket_,
                                 "--log=" + log},
        environment_without_display({"DISPLAY=" + x.display(), "XDG_RUNTIME_DIR=" + runtime_.root()}));
    const std::string socket_path = runtime_.root() + "/" + socket_;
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
        // Waiting until now checks once without blocking; 32512 is the exit code 127 of a failed
        // exec, times 256.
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
    stop();
}

void NestedWeston::stop() {
    // Called by a test and again by the destructor; the reset makes the second call do nothing.
    if (weston_) weston_->stop(Clock::now() + std::chrono::seconds(10));
    weston_.reset();
}

std::vector<std::string> NestedWeston::client_env(const std::vector<std::string>& extra) const {
    // Passed as extras, these replace any inherited values of the same names, while DISPLAY is
    // dropped.
    std::vector<std::string> env{"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_.root()};
    env.insert(env.end(), extra.begin(), extra.end());
    return environment_without_display(env);
}

}  // namespace vx::test
