#pragma once
// Work run in a forked child process, for what must not touch this process: another user's
// rights, a mount namespace of its own.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace vx::test {

// The lines that a child process produced, or why it could not be set up.
using ChildLines = Result<std::vector<std::string>, std::string>;

// Runs `prepare` and then `work` in a child process; `prepare` gives why not when the child
// cannot be set up, and `work` then does not run.
ChildLines lines_from_child(const std::function<std::optional<std::string>()>& prepare,
                            const std::function<std::vector<std::string>()>& work);

// Runs `work` where permission bits apply: when the tests run as root, who may list any
// directory, in a child process as the user nobody. The lines `work` produced, or nothing
// when that child could not run it.
std::optional<std::vector<std::string>> run_where_permissions_apply(
    const std::function<std::vector<std::string>()>& work);

}  // namespace vx::test
