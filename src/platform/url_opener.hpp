#pragma once
// Hands a URL to the desktop's default browser through the first launcher that starts.
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace vx::platform {

using LauncherCommand = std::vector<std::string>;  // program and leading arguments

// Windows Subsystem for Linux, and not inside a container. `root` is "/" but for tests;
// `container_variable` is the value of $container.
bool runs_under_wsl(const std::filesystem::path& root, const char* container_variable);

// wslview (only under WSL), xdg-open, gio open, gnome-open, kde-open.
std::vector<LauncherCommand> url_launchers(bool under_wsl);

// Each launcher gets the URL unchanged as its last argument and the null device for its
// standard streams. Fails with the description of the launcher that failed, or of why the last
// one could not start.
Result<void, std::string> open_url_with(const std::vector<LauncherCommand>& launchers, const std::string& url);
Result<void, std::string> open_url(const std::string& url);

}  // namespace vx::platform
