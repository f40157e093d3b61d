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
#include <variant>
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

// Stand-ins for findmnt, udevadm and lsblk in a directory of their own, with the answers they give.
class StandInTools {
public:
    explicit StandInTools(std::initializer_list<const char*> tools = {"findmnt", "udevadm", "lsblk"}) {
        dir_.dir("bin");
        dir_.dir("answers");
        // Copies, not links into the checkout: a child running as another user must reach
        // them wherever the checkout lies.
        for (const char* tool : tools) {
            std::filesystem::copy_file(std::string(VX_FAKE_TOOLS_DIR) + "/" + tool, dir_.path("bin/") + tool);
        }
    }

    std::string bin_dir() const { return dir_.path("bin"); }
    std::string answer_dir() const { return dir_.path("answers"); }
    // What a program needs in its environment to use them, and only them.
    std::vector<std::string> environment() const { return {"PATH=" + bin_dir(), "VX_FAKE_TOOLS=" + answer_dir()}; }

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
    TempTree dir_;
};

// The stand-ins, alone on this process's PATH, so the machine's own tools are never reached.
class FakeTools : public StandInTools {
public:
    explicit FakeTools(std::initializer_list<const char*> tools = {"findmnt", "udevadm", "lsblk"})
        : StandInTools(tools), path_("PATH", bin_dir()), answers_("VX_FAKE_TOOLS", answer_dir()) {}

private:
    ScopedEnv path_;
    ScopedEnv answers_;
};

// Why a child process could not be set up, or the lines that it produced.
using ChildLines = std::variant<std::string, std::vector<std::string>>;

// Runs `prepare` and then `work` in a child process; `prepare` gives why not when the child
// cannot be set up, and `work` then does not run.
inline ChildLines lines_from_child(const std::function<std::optional<std::string>()>& prepare,
                                   const std::function<std::vector<std::string>()>& work) {
    constexpr int not_prepared = 4;
    int fds[2];
    if (::pipe(fds) != 0) return std::string("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        const std::optional<std::string> why_not = prepare();
        if (why_not) {
            out = *why_not;
        } else {
            for (const std::string& line : work()) out += line + "\n";
        }
        const bool written = ::write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        ::_exit(!written ? 3 : why_not ? not_prepared : 0);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return std::string("fork failed");
    if (WIFEXITED(status) && WEXITSTATUS(status) == not_prepared) return out;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "the child ended with wait status " + std::to_string(status);
    }
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs `work` where permission bits apply: when the tests run as root, who may list any
// directory, in a child process as the user nobody. The lines `work` produced, or nothing
// when that child could not run it.
inline std::optional<std::vector<std::string>> run_where_permissions_apply(
    const std::function<std::vector<std::string>()>& work) {
    if (::geteuid() != 0) return work();
    const auto become_nobody = []() -> std::optional<std::string> {
        const gid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            return std::string("cannot become nobody");
        }
        return std::nullopt;
    };
    ChildLines outcome = lines_from_child(become_nobody, work);
    if (auto* lines = std::get_if<std::vector<std::string>>(&outcome)) return std::move(*lines);
    return std::nullopt;
}

// Tells findmnt (the stand-in) that `directory` and everything below it is on `source`.
inline void mount_source(const TempTree& tree, const std::string& directory, const std::string& source) {
    tree.file(directory.empty() ? ".vx-source" : directory + "/.vx-source", source);
}

}  // namespace vx::testing_support
