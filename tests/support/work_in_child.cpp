/*
 * Runs setup and then work in a forked child and returns the lines the work wrote to stdout, using
 * the child's exit code to tell a refused setup from other failures. The child writes the refusal
 * text, or each line followed by a newline, and exits with 0, with 4 when not prepared, or with 3
 * when the write fell short.
 */
#include "work_in_child.hpp"

#include <grp.h>
#include <unistd.h>

#include "child_process.hpp"
#include "file_contents.hpp"
#include "wait_status.hpp"

namespace vx::test {

ChildLines lines_from_child(const std::function<std::optional<std::string>()>& prepare,
                            const std::function<std::vector<std::string>()>& work) {
    constexpr int not_prepared = 4;
    Child child([&] {
        std::string out;
        const std::optional<std::string> why_not = prepare();
        if (why_not) {
            out = *why_not;
        } else {
            for (const std::string& line : work()) out += line + "\n";
        }
        const bool written = ::write(STDOUT_FILENO, out.data(), out.size()) == static_cast<ssize_t>(out.size());
        return !written ? 3 : why_not ? not_prepared : 0;
    });
    if (child.pid() < 0) return Failure{"fork failed"};
    const ToolResult result = child.run_to_end(Clock::now() + std::chrono::minutes(2));
    const int status = result.wait_status;
    // With code 4 the child's output is the refusal text itself.
    if (exit_code_of(status) == not_prepared) return Failure{result.output};
    if (exit_code_of(status) != 0) {
        return Failure{"the child ended with wait status " + std::to_string(status) + ": " + child.standard_error()};
    }
    return split_lines(result.output);
}

std::optional<std::vector<std::string>> run_where_permissions_apply(
    const std::function<std::vector<std::string>()>& work) {
    // Without root, permission bits already apply in this process, so no child is needed.
    if (::geteuid() != 0) return work();
    const auto become_nobody = []() -> std::optional<std::string> {
        const gid_t nobody = 65534;
        // Groups are dropped before setgid and setgid runs before setuid, because once the user is
        // nobody the process may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            return std::string("cannot become nobody");
        }
        return std::nullopt;
    };
    ChildLines outcome = lines_from_child(become_nobody, work);
    if (!outcome) return std::nullopt;
    return std::move(outcome).value();
}

}  // namespace vx::test
