#pragma once
// A private X server for the real-window tests.
#include <memory>
#include <string>
#include <vector>

#include "child_process.hpp"

namespace vx::test {

// Xvfb on a display number it picks itself; it keeps its settings when clients leave, and is
// stopped cleanly, so that it leaves no socket or lock file behind.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":<n>", or empty when the server did not start.
    const std::string& display() const { return display_; }
    // This process's environment with only this display, plus `extra` ("NAME=value").
    std::vector<std::string> env(const std::vector<std::string>& extra = {}) const;
    // Ends the server while its clients still run, as a crash or a logout would.
    void stop();

private:
    std::unique_ptr<Child> server_;
    std::string display_;
};

// This process's environment without the display variables, plus `extra` ("NAME=value"), which
// replaces what the environment holds under the same names.
std::vector<std::string> environment_without_display(const std::vector<std::string>& extra);

}  // namespace vx::test
