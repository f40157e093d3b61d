/*
 * Opens a URL by trying launcher commands in turn until one can be started. runs_under_wsl judges
 * from files under `root` and a container variable, url_launchers puts wslview first only when
 * that judgement holds, and open_url_with runs each launcher with the URL appended and its output
 * discarded. A launcher that starts but exits non-zero ends the search with its command line
 * quoted in the message.
 */
#include "platform/url_opener.hpp"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/ascii.hpp"
#include "platform/process.hpp"

namespace vx::platform {
namespace {

// Quoted so that an argument holding quotes, blanks or line breaks reads unambiguously.
void append_quoted(std::string& out, const std::string& argument) {
    out += '"';
    for (unsigned char c : argument) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += ascii::LOWER_HEX_DIGITS[c >> 4];
            out += ascii::LOWER_HEX_DIGITS[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

bool file_contains_microsoft(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing or unreadable file reads as empty text and so counts as no match.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ascii::lowered(text).find("microsoft") != std::string::npos;
}

}  // namespace

bool runs_under_wsl(const std::filesystem::path& root, const char* container_variable) {
    // Errors from exists are ignored, so a path that cannot be checked counts as absent.
    std::error_code ignored;
    bool wsl = std::filesystem::exists(root / "proc/sys/fs/binfmt_misc/WSLInterop", ignored) ||
               file_contains_microsoft(root / "proc/sys/kernel/osrelease");
    bool container = std::filesystem::exists(root / ".dockerenv", ignored) ||
                     std::filesystem::exists(root / "run/.containerenv", ignored) ||
                     (container_variable && *container_variable);
    return wsl && !container;
}

std::vector<LauncherCommand> url_launchers(bool under_wsl) {
    std::vector<LauncherCommand> launchers;
    if (under_wsl) launchers.push_back({"wslview"});
    launchers.push_back({"xdg-open"});
    launchers.push_back({"gio", "open"});
    launchers.push_back({"gnome-open"});
    launchers.push_back({"kde-open"});
    return launchers;
}

Result<void, std::string> open_url_with(const std::vector<LauncherCommand>& launchers, const std::string& url) {
    ProcessOptions options;
    options.standard_output = ChildOutput::Discard;
    options.standard_error = ChildOutput::Discard;
    // Starts as ENOENT, so an empty launcher list still reports an error.
    OsError last_error{ENOENT};
    for (const LauncherCommand& launcher : launchers) {
        std::vector<std::string> argv = launcher;
        argv.push_back(url);
        const auto outcome = run_process(argv, options);
        // A launcher that could not be started at all lets the next one be tried; only the last
        // such error is kept.
        if (!outcome) {
            last_error = outcome.error();
            continue;
        }
        if (outcome->status.exit_code == 0) return {};
        std::string description = "Launcher";
        for (const std::string& argument : argv) {
            description += ' ';
            append_quoted(description, argument);
        }
        return Failure{description + " failed with " + describe(outcome->status)};
    }
    return Failure{describe(last_error)};
}

Result<void, std::string> open_url(const std::string& url) {
    return open_url_with(url_launchers(runs_under_wsl("/", std::getenv("container"))), url);
}

}  // namespace vx::platform
