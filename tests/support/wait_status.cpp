/*
 * Reads an exit code or an ending signal from a raw wait status; a negative status yields neither.
 */
#include "wait_status.hpp"

#include <sys/wait.h>

namespace vx::test {

std::optional<int> exit_code_of(int wait_status) {
    if (wait_status < 0 || !WIFEXITED(wait_status)) return std::nullopt;
    return WEXITSTATUS(wait_status);
}

std::optional<int> signal_of(int wait_status) {
    if (wait_status < 0 || !WIFSIGNALED(wait_status)) return std::nullopt;
    return WTERMSIG(wait_status);
}

}  // namespace vx::test
