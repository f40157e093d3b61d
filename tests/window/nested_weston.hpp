#pragma once
// Weston as a real Wayland compositor, shown in a window of its own on an X server.
#include <memory>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "temp_tree.hpp"
#include "x_server.hpp"

namespace vx::test {

// Runs with a private runtime directory (mode 0700) and a socket name of its own, so that
// tests can run side by side; stopped cleanly and its directory removed at the end.
class NestedWeston {
public:
    // Starts it and waits until it listens and its window is on the X server.
    NestedWeston(const XServer& x, Clock::time_point deadline);
    ~NestedWeston();
    NestedWeston(const NestedWeston&) = delete;
    NestedWeston& operator=(const NestedWeston&) = delete;

    bool ready() const { return !window_.empty(); }
    // Why it is not ready.
    const std::string& failure() const { return failure_; }
    // The compositor's output window on the X server, where its screen is drawn and input goes.
    const std::string& window() const { return window_; }
    const std::string& runtime_dir() const { return runtime_.root(); }
    // This process's environment for a client of this compositor only: no X display.
    std::vector<std::string> client_env(const std::vector<std::string>& extra = {}) const;
    // Ends the compositor while its clients still run.
    void stop();

private:
    const TempTree runtime_{0700};  // outlives the compositor, which removes its socket and lock first
    std::unique_ptr<Child> weston_;
    std::string socket_;
    std::string window_;
    std::string failure_;
};

}  // namespace vx::test
