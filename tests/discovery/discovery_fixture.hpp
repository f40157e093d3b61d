#pragma once
// Temporary directory trees and stand-ins for findmnt, udevadm and lsblk, put first on PATH.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vx::testing_support {

// A fresh directory under the temporary directory, removed with everything in it.
class TempTree {
public:
    TempTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vx-discovery-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        // Open to every user, for the cases run without root's rights.
        ::chmod(root_.c_str(), 0755);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    ~TempTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return relative.empty() ? root_ : root_ + "/" + relative; }

    std::string dir(const std::string& relative) const {
        std::filesystem::create_directories(path(relative));
        return path(relative);
    }
    std::string file(const std::string& relative, const std::string& content) const {
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        std::ofstream(path(relative), std::ios::binary) << content;
        return path(relative);
    }
    std::string link(const std::string& target, const std::string& relative) const {
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        std::filesystem::create_symlink(target, path(relative));
        return path(relative);
    }
    std::string fifo(const std::string& relative) const {
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        if (::mkfifo(path(relative).c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        return path(relative);
    }

private:
    std::string root_;
};

// Sets an environment variable for the fixture's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// PATH holds only the chosen stand-ins, so the machine's own tools are never reached.
class FakeTools {
public:
    explicit FakeTools(std::initializer_list<const char*> tools = {"findmnt", "udevadm", "lsblk"})
        : path_("PATH", bin_dir()), answers_("VX_FAKE_TOOLS", answer_dir()) {
        // Copies, not links into the checkout: a child running as another user must reach
        // them wherever the checkout lies.
        for (const char* tool : tools) {
            std::filesystem::copy_file(std::string(VX_FAKE_TOOLS_DIR) + "/" + tool, dir_.path("bin/") + tool);
        }
    }

    // Takes a tool off PATH, as on a machine without it.
    void remove(const char* tool) const { std::filesystem::remove(dir_.path("bin/") + tool); }

    // What udevadm prints for the device whose path ends in `name`, and its exit code.
    void udev(const std::string& name, const std::string& output, int exit_code = 0) const {
        dir_.file("answers/udev-" + name, output);
        if (exit_code != 0) dir_.file("answers/udev-" + name + ".exit", std::to_string(exit_code));
    }
    void lsblk(const std::string& name, const std::string& output) const { dir_.file("answers/lsblk-" + name, output); }

    // One line a run: the tool and its arguments, each after a "|".
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        std::ifstream in(dir_.path("answers/calls"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    std::string bin_dir() const { return dir_.dir("bin"); }
    std::string answer_dir() const { return dir_.dir("answers"); }

    TempTree dir_;  // first: the variables below point into it
    ScopedEnv path_;
    ScopedEnv answers_;
};

// Runs `work` where permission bits apply: when the tests run as root, who may list any
// directory, in a child process as the user nobody. The lines `work` produced, or nothing
// when that child could not run it.
inline std::optional<std::vector<std::string>> run_where_permissions_apply(
    const std::function<std::vector<std::string>()>& work) {
    if (::geteuid() != 0) return work();
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const gid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
        std::string out;
        for (const std::string& line : work()) out += line + "\n";
        const bool written = ::write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Tells findmnt (the stand-in) that `directory` and everything below it is on `source`.
inline void mount_source(const TempTree& tree, const std::string& directory, const std::string& source) {
    tree.file(directory.empty() ? ".vx-source" : directory + "/.vx-source", source);
}

}  // namespace vx::testing_support
