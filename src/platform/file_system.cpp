/*
 * Thin wrappers over POSIX stat, opendir/readdir and open/fstat/read that report errno in an
 * OsError on failure. read_regular_file checks the kind on the descriptor it opened, not on the
 * path, and then reads in chunks up to a byte limit.
 */
#include "platform/file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/unique_fd.hpp"

namespace vx::platform {
namespace {

bool has_kind(const std::string& path, mode_t kind) {
    struct stat info {};
    // Only the file-type bits are compared; a failed stat, for any reason, answers false.
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == kind;
}

}  // namespace

bool is_directory(const std::string& path) { return has_kind(path, S_IFDIR); }

bool is_regular_file(const std::string& path) { return has_kind(path, S_IFREG); }

Result<std::vector<std::string>, OsError> list_directory(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return Failure{OsError{errno}};
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, and the loop cannot tell them apart,
    // so a listing cut short still comes back as a success.
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

Result<std::string, OsError> read_regular_file(const std::string& path, std::size_t max_bytes) {
    // Non-blocking, so that a FIFO put in the file's place after a look at its kind cannot stall
    // the open; fstat then refuses anything but a regular file.
    int opened;
    do {
        opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) return Failure{OsError{errno}};
    // Closes the descriptor on each return below.
    const UniqueFd fd(opened);

    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return Failure{OsError{errno}};
    if (!S_ISREG(info.st_mode)) return Failure{OsError{EINVAL}};

    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Failure{OsError{errno}};
        }
        if (n == 0) break;
        // Written as a subtraction so it cannot overflow: text never grows past max_bytes. With
        // max 10, 8 held and 3 read, 3 > 2 gives EFBIG. A file of exactly max_bytes passes.
        if (static_cast<std::size_t>(n) > max_bytes - text.size()) return Failure{OsError{EFBIG}};
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace vx::platform
