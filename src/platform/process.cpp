#include "platform/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <utility>

#include "platform/unique_fd.hpp"

extern char** environ;

namespace vx::platform {
namespace {

using Clock = std::chrono::steady_clock;

// When the caller runs with one of 0..2 closed, a new descriptor can land there, and the
// child's dup2 onto 0..2 would then overwrite one of its own sources. Keep ours above them.
int move_above_stdio(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return moved;
}

int open_null(int flags) {
    int fd;
    do {
        fd = ::open("/dev/null", flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return move_above_stdio(fd);
}

// Read end first, write end second; both close-on-exec.
bool make_pipe(UniqueFd& read_end, UniqueFd& write_end) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read_end = UniqueFd(move_above_stdio(fds[0]));
    write_end = UniqueFd(move_above_stdio(fds[1]));
    return read_end && write_end;
}

class SpawnSetup {
public:
    SpawnSetup() {
        actions_ok_ = ::posix_spawn_file_actions_init(&actions_) == 0;
        attr_ok_ = ::posix_spawnattr_init(&attr_) == 0;
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        if (actions_ok_) ::posix_spawn_file_actions_destroy(&actions_);
        if (attr_ok_) ::posix_spawnattr_destroy(&attr_);
    }

    // Returns 0 or an error number.
    int prepare(int in_fd, int out_fd, int err_fd, bool own_process_group) {
        if (!actions_ok_ || !attr_ok_) return ENOMEM;
        int rc = ::posix_spawn_file_actions_adddup2(&actions_, in_fd, STDIN_FILENO);
        if (rc == 0) rc = ::posix_spawn_file_actions_adddup2(&actions_, out_fd, STDOUT_FILENO);
        if (rc == 0) rc = ::posix_spawn_file_actions_adddup2(&actions_, err_fd, STDERR_FILENO);
        // The child starts with no blocked signals and with SIGPIPE at its default, whatever
        // the caller chose for itself: tools expect that.
        sigset_t empty;
        sigset_t pipe_only;
        sigemptyset(&empty);
        sigemptyset(&pipe_only);
        sigaddset(&pipe_only, SIGPIPE);
        if (rc == 0) rc = ::posix_spawnattr_setsigmask(&attr_, &empty);
        if (rc == 0) rc = ::posix_spawnattr_setsigdefault(&attr_, &pipe_only);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (own_process_group) {
            // Group id 0: the child's own pid, so the group lives as long as the unreaped child.
            if (rc == 0) rc = ::posix_spawnattr_setpgroup(&attr_, 0);
            flags |= POSIX_SPAWN_SETPGROUP;
        }
        if (rc == 0) rc = ::posix_spawnattr_setflags(&attr_, flags);
        return rc;
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attr() const { return &attr_; }

private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attr_{};
    bool actions_ok_ = false;
    bool attr_ok_ = false;
};

int remaining_ms(const std::optional<Clock::time_point>& deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

enum class DrainEnd {
    BothClosed,
    DeadlinePassed,
    OverLimit,
};

// Reads both pipes together until both are closed, the deadline passes, or either stream would
// pass `limit` bytes; never keeps more than `limit` bytes.
DrainEnd drain(UniqueFd& out, UniqueFd& err, std::string& captured, const std::optional<Clock::time_point>& deadline,
               const std::optional<std::size_t>& limit) {
    std::array<char, 65536> buffer;
    std::size_t err_bytes = 0;
    while (out || err) {
        std::array<pollfd, 2> fds{};
        nfds_t count = 0;
        UniqueFd* owners[2] = {nullptr, nullptr};
        for (UniqueFd* fd : {&out, &err}) {
            if (!*fd) continue;
            fds[count] = pollfd{fd->get(), POLLIN, 0};
            owners[count] = fd;
            ++count;
        }
        const int timeout = remaining_ms(deadline);
        if (deadline && timeout == 0) return DrainEnd::DeadlinePassed;
        const int ready = ::poll(fds.data(), count, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            // poll itself failing leaves nothing to wait on; treat the pipes as closed.
            out.reset();
            err.reset();
            break;
        }
        if (ready == 0) continue;  // the deadline is checked at the top
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
            if (n > 0) {
                const auto got = static_cast<std::size_t>(n);
                const std::size_t before = owners[i] == &out ? captured.size() : err_bytes;
                if (limit && got > *limit - before) return DrainEnd::OverLimit;
                if (owners[i] == &out) {
                    captured.append(buffer.data(), got);
                } else {
                    err_bytes += got;
                }
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                owners[i]->reset();
            }
        }
    }
    return DrainEnd::BothClosed;
}

void sleep_briefly(int max_ms) {
    timespec ts{0, static_cast<long>(std::min(max_ms, 5)) * 1000000L};
    ::nanosleep(&ts, nullptr);
}

// Waits until the child has ended. Returns false when the deadline passed first.
bool wait_until_ended(pid_t pid, const std::optional<Clock::time_point>& deadline) {
    if (!deadline) return true;  // the blocking reap follows
    // A descriptor that becomes readable when the child ends; without it, a short sleep loop.
    UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    for (;;) {
        siginfo_t info{};
        int rc = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (rc < 0 && errno == EINTR) continue;
        if (rc < 0 || info.si_pid != 0) return true;  // ended, or nothing left to wait for
        const int timeout = remaining_ms(deadline);
        if (timeout == 0) return false;
        if (pidfd) {
            pollfd fd{pidfd.get(), POLLIN, 0};
            ::poll(&fd, 1, timeout);
        } else {
            sleep_briefly(timeout);
        }
    }
}

// Returns 0 and the status, or an error number.
int reap(pid_t pid, int& status) {
    for (;;) {
        if (::waitpid(pid, &status, 0) == pid) return 0;
        if (errno != EINTR) return errno;
    }
}

}  // namespace

ExitStatus decode_wait_status(int wait_status) {
    ExitStatus status;
    status.wait_status = wait_status;
    if (WIFEXITED(wait_status)) {
        status.exit_code = WEXITSTATUS(wait_status);
    } else if (WIFSIGNALED(wait_status)) {
        status.signal = WTERMSIG(wait_status);
        status.core_dumped = WCOREDUMP(wait_status);
    }
    return status;
}

std::string describe(const ExitStatus& status) {
    std::string text;
    if (status.exit_code) {
        text = "exit status " + std::to_string(*status.exit_code);
    } else if (status.signal) {
        text = "signal " + std::to_string(*status.signal);
        if (status.core_dumped) text += ", core dumped";
    } else {
        text = "abnormal end";
    }
    return text + " (wait status " + std::to_string(status.wait_status) + ")";
}

Result<ProcessExit, OsError> run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
    if (argv.empty()) return Failure{OsError{EINVAL}};
    for (const std::string& arg : argv) {
        if (arg.find('\0') != std::string::npos) return Failure{OsError{EINVAL}};
    }

    UniqueFd null_in(open_null(O_RDONLY));
    if (!null_in) return Failure{OsError{errno}};
    UniqueFd null_out;
    if (options.standard_output == ChildOutput::Discard || options.standard_error == ChildOutput::Discard) {
        null_out = UniqueFd(open_null(O_WRONLY));
        if (!null_out) return Failure{OsError{errno}};
    }
    UniqueFd out_read, out_write, err_read, err_write;
    if (options.standard_output == ChildOutput::Capture && !make_pipe(out_read, out_write)) {
        return Failure{OsError{errno}};
    }
    if (options.standard_error == ChildOutput::Capture && !make_pipe(err_read, err_write)) {
        return Failure{OsError{errno}};
    }

    SpawnSetup setup;
    const int out_fd = options.standard_output == ChildOutput::Capture ? out_write.get() : null_out.get();
    const int err_fd = options.standard_error == ChildOutput::Capture ? err_write.get() : null_out.get();
    if (const int rc = setup.prepare(null_in.get(), out_fd, err_fd, options.own_process_group); rc != 0) {
        return Failure{OsError{rc}};
    }

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    const auto started = Clock::now();
    pid_t pid = -1;
    if (const int rc = ::posix_spawnp(&pid, args[0], setup.actions(), setup.attr(), args.data(), environ);
        rc != 0) {
        return Failure{OsError{rc}};
    }
    // Only the child keeps the write ends, so the pipes close when it (and its heirs) finish.
    null_in.reset();
    null_out.reset();
    out_write.reset();
    err_write.reset();

    std::optional<Clock::time_point> deadline;
    if (options.time_limit) deadline = started + *options.time_limit;

    ProcessExit result;
    const DrainEnd drained = drain(out_read, err_read, result.standard_output, deadline, options.output_limit);
    result.output_over_limit = drained == DrainEnd::OverLimit;
    result.timed_out = drained == DrainEnd::DeadlinePassed ||
                       (drained == DrainEnd::BothClosed && !wait_until_ended(pid, deadline));
    if (result.timed_out || result.output_over_limit) {
        // Before the reap: until then the child's pid still names its group.
        ::kill(options.own_process_group ? -pid : pid, SIGKILL);
    }
    // Whatever still holds the pipes open after a kill no longer concerns us.
    out_read.reset();
    err_read.reset();
    int wait_status = 0;
    if (const int rc = reap(pid, wait_status); rc != 0) return Failure{OsError{rc}};
    result.status = decode_wait_status(wait_status);
    return result;
}

}  // namespace vx::platform
