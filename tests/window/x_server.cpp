/*
 * Starts Xvfb with -displayfd, so the server picks a free display number and writes it to a pipe.
 * The constructor reads that number up to the newline to form the display name. stop, which the
 * destructor also calls, ends the child within ten seconds, and env builds environments that point
 * clients at this display.
 */
#include "x_server.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace vx::test {

XServer::XServer() {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return;
    // Room for the window at twice the scale, wherever the server places it.
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(report[1]), "-screen", "0", "2560x1600x24",
                                 "-nolisten", "tcp", "-noreset"},
        environment_without_display({}), report[1]);
    // Dropping this process's write end lets read see end of file if Xvfb exits without writing,
    // rather than block forever.
    close(report[1]);
    std::string number;
    char c = 0;
    while (read(report[0], &c, 1) == 1 && c != '\n') number += c;
    close(report[0]);
    // If nothing was read, display_ stays empty, which is how display() reports that the server
    // did not start.
    if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() {
    stop();
}

void XServer::stop() {
    if (server_) server_->stop(Clock::now() + std::chrono::seconds(10));
    server_.reset();
}

std::vector<std::string> XServer::env(const std::vector<std::string>& extra) const {
    std::vector<std::string> env = {"DISPLAY=" + display_};
    env.insert(env.end(), extra.begin(), extra.end());
    return environment_without_display(env);
}

std::vector<std::string> environment_without_display(const std::vector<std::string>& extra) {
    return environment_with(extra, {"DISPLAY", "WAYLAND_DISPLAY"});
}

}  // namespace vx::test
