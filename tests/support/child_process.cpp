#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

extern char** environ;

namespace vx::test {

namespace {

std::vector<char*> c_strings(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const auto& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

int remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The name of a "NAME=value" entry, with its "=".
std::string_view name_of(const std::string& entry) {
    const auto end = entry.find('=');
    return end == std::string::npos ? std::string_view() : std::string_view(entry).substr(0, end + 1);
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keep_fd) {
    auto args = c_strings(argv);
    auto vars = c_strings(env);
    start([&] {
        if (keep_fd >= 0) fcntl(keep_fd, F_SETFD, 0);
        execvpe(args[0], args.data(), vars.data());
        _exit(127);
    });
}

Child::Child(const std::function<int()>& work) {
    start([&] { _exit(work()); });
}

void Child::start(const std::function<void()>& in_child) {
    int out_pipe[2];
    int err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0) return;
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        const int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {null_fd, out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
            if (fd > 2) close(fd);
        }
        in_child();
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (pid_ < 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        return;
    }
    out_ = out_pipe[0];
    err_ = err_pipe[0];
}

Child::~Child() {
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
    const auto status = wait_for_exit(pid_, deadline);
    if (status) pid_ = -1;
    return status;
}

ToolResult Child::run_to_end(Clock::time_point deadline) {
    ToolResult result;
    while (Clock::now() < deadline) {
        result.output += rest_of_output();
        if (auto status = wait(Clock::now() + std::chrono::milliseconds(20))) {
            result.wait_status = *status;
            result.output += rest_of_output();
            return result;
        }
    }
    return result;
}

void Child::stop(Clock::time_point deadline) {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!wait(deadline)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

bool Child::read_some(int& fd, std::string& into, Clock::time_point deadline) {
    pollfd p{fd, POLLIN, 0};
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
    return std::exchange(out_buffer_, {});
}

std::string Child::standard_error() {
    drain(err_, err_buffer_, Clock::now() + std::chrono::seconds(5));
    return err_buffer_;
}

ToolResult run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    Child child(argv, env);
    return child.run_to_end(deadline);
}

std::optional<int> wait_for_exit(pid_t pid, Clock::time_point deadline) {
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (Clock::now() >= deadline) {
            errno = ETIMEDOUT;
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<std::string> environment_with(const std::vector<std::string>& extra, const std::vector<std::string>& without) {
    const auto replaced = [&](const std::string& entry) {
        const std::string_view name = name_of(entry);
        return !name.empty() &&
               (std::any_of(extra.begin(), extra.end(), [&](const std::string& e) { return name_of(e) == name; }) ||
                std::any_of(without.begin(), without.end(), [&](const std::string& w) { return name == w + "="; }));
    };
    std::vector<std::string> env;
    for (char** var = environ; *var != nullptr; ++var) {
        const std::string entry(*var);
        if (!replaced(entry)) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

}  // namespace vx::test
