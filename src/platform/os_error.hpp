#pragma once
// A system call that failed, told by its errno: the one error of the platform's calls into the
// operating system.
#include <string>

namespace vx::platform {

struct OsError {
    int error_number = 0;

    friend bool operator==(const OsError&, const OsError&) = default;
};

// The system's words for it and its number: "No such file or directory (os error 2)".
std::string describe(const OsError& error);

}  // namespace vx::platform
