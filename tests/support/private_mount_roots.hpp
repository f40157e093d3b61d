#pragma once
// A mount namespace of the test's own in which the mount roots are empty file systems.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace vx::test {

// Moves the calling single-threaded process into a mount namespace of its own, its propagation
// private so that nothing reaches the machine's, and mounts empty tmpfs file systems on /media,
// /run/media and /mnt there. Nothing is created outside: where /run/media does not exist, /run
// itself gets a tmpfs that holds an empty "media". Gives why not when that cannot be done.
inline std::optional<std::string> enter_private_mount_roots() {
    const auto failed = [](const std::string& what) { return what + ": " + std::strerror(errno); };
    const auto is_directory = [](const char* path) {
        struct stat info{};
        return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
    };
    const auto empty_tmpfs = [](const char* path) {
        return ::mount("vx-test", path, "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") == 0;
    };
    if (::unshare(CLONE_NEWNS) != 0) return failed("unshare(CLONE_NEWNS)");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return failed("making / private");
    for (const char* root : {"/media", "/mnt"}) {
        if (!is_directory(root)) return std::string(root) + " is not a directory on this machine";
        if (!empty_tmpfs(root)) return failed(std::string("tmpfs on ") + root);
    }
    if (is_directory("/run/media")) {
        if (!empty_tmpfs("/run/media")) return failed("tmpfs on /run/media");
    } else {
        if (!empty_tmpfs("/run")) return failed("tmpfs on /run");
        if (::mkdir("/run/media", 0755) != 0) return failed("mkdir /run/media");
    }
    return std::nullopt;
}

}  // namespace vx::test
