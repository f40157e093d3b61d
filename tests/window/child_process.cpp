/*
 * Forks and supervises test programs: Child runs one with stdin on /dev/null and stdout and stderr
 * on pipes, reads stdout line by line, waits for it or stops it, and collects what is left of
 * either stream. Every read goes through poll against a deadline, and a stream's descriptor is
 * closed and set to -1 at its end. run_tool runs a tool to its end, and
 * environment_without_display builds a child's environment.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <thread>

extern char** environ;

namespace vx::testing {

namespace {

// The pointers point into `strings`, which must outlive the result; the trailing null ends the
// list for exec.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const auto& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// Clamped at zero so that poll never waits for a deadline already past; 1.5 s ahead gives 1500.
int remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keep_fd) {
    int out_pipe[2];
    int err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) return;
    auto args = c_strings(argv);
    auto vars = c_strings(env);
    pid_ = fork();
    if (pid_ == 0) {
        const int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // Clearing FD_CLOEXEC lets keep_fd survive exec, which closes the close-on-exec pipe ends.
        if (keep_fd >= 0) fcntl(keep_fd, F_SETFD, 0);
        execvpe(args[0], args.data(), vars.data());
        // Reached only when exec failed; 127 gives the wait status 32512.
        _exit(127);
    }
    // The parent drops its write ends so that reads see end of file once the child closes its
    // copies.
    close(out_pipe[1]);
    close(err_pipe[1]);
    out_ = out_pipe[0];
    err_ = err_pipe[0];
}

Child::~Child() {
    // A child already reaped by wait or stop has pid_ -1 and is left alone.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

std::optional<std::string> Child::read_line(Clock::time_point deadline) {
    for (;;) {
        const auto end = out_buffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = out_buffer_.substr(0, end);
            out_buffer_.erase(0, end + 1);
            return line;
        }
        // A last line without a newline stays in out_buffer_ for rest_of_output.
        if (out_ < 0 || !read_some(out_, out_buffer_, deadline)) return std::nullopt;
    }
}

std::optional<std::string> Child::wait_for_line(const std::string& prefix, Clock::time_point deadline) {
    while (auto line = read_line(deadline)) {
        if (line->rfind(prefix, 0) == 0) return line;
    }
    return std::nullopt;
}

std::optional<int> Child::wait(Clock::time_point deadline) {
    if (pid_ <= 0) return std::nullopt;
    for (;;) {
        int status = 0;
        // Polling with WNOHANG lets the deadline be checked; a past deadline still gets one check.
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            return status;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Child::stop(Clock::time_point deadline) {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // SIGKILL when SIGTERM has not ended it by the deadline; the blocking waitpid then reaps it.
    if (!wait(deadline)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

bool Child::read_some(int& fd, std::string& into, Clock::time_point deadline) {
    pollfd p{fd, POLLIN, 0};
    // False only on a timeout or a poll error; end of file or a read error returns true with fd
    // closed.
    if (poll(&p, 1, remaining_ms(deadline)) <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) {
        close(fd);
        fd = -1;
    } else {
        into.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

void Child::drain(int& fd, std::string& into, Clock::time_point deadline) {
    while (fd >= 0 && read_some(fd, into, deadline)) {
    }
}

std::string Child::rest_of_output() {
    drain(out_, out_buffer_, Clock::now() + std::chrono::seconds(5));
    // The buffer is emptied, so each call returns only output not returned before.
    return std::exchange(out_buffer_, {});
}

std::string Child::standard_error() {
    drain(err_, err_buffer_, Clock::now() + std::chrono::seconds(5));
    // Unlike stdout, the buffer is kept, so each call returns all of stderr so far.
    return err_buffer_;
}

ToolResult run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    Child child(argv, env);
    ToolResult result;
    // Read while it runs, so that a large output cannot block it.
    while (Clock::now() < deadline) {
        result.output += child.rest_of_output();
        if (auto status = child.wait(Clock::now() + std::chrono::milliseconds(20))) {
            result.wait_status = *status;
            result.output += child.rest_of_output();
            return result;
        }
    }
    return result;
}

std::vector<std::string> environment_without_display(const std::vector<std::string>& extra) {
    // Compares up to and including the first '=', so "HOME=/a" replaces "HOME=/b" but not
    // "HOMEDIR=/c"; an extra without '=' matches nothing.
    const auto same_name = [](const std::string& a, const std::string& b) {
        const auto end = a.find('=');
        return end != std::string::npos && b.compare(0, end + 1, a, 0, end + 1) == 0;
    };
    std::vector<std::string> env;
    for (char** var = environ; *var != nullptr; ++var) {
        const std::string entry(*var);
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0) continue;
        if (std::any_of(extra.begin(), extra.end(), [&](const std::string& e) { return same_name(e, entry); })) {
            continue;
        }
        env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

}  // namespace vx::testing
