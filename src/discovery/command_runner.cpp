/*
 * Runs one external program under time and output limits, without a shell. On success its standard
 * output is returned as trimmed UTF-8. Every kind of failure comes back as the same empty result.
 */
#include "discovery/command_runner.hpp"

#include "common/unicode_space.hpp"
#include "common/utf8.hpp"
#include "platform/process.hpp"

namespace vx {

std::optional<std::string> run_command(const std::string& program, const std::vector<std::string>& arguments,
                                       std::chrono::milliseconds time_limit) {
    std::vector<std::string> argv;
    argv.reserve(arguments.size() + 1);
    // The program name goes first, as argv[0], ahead of the arguments.
    argv.push_back(program);
    argv.insert(argv.end(), arguments.begin(), arguments.end());

    platform::ProcessOptions options;
    options.time_limit = time_limit;
    options.output_limit = COMMAND_OUTPUT_LIMIT;
    // A tool's helpers (a hung udevadm's children) die with it.
    options.own_process_group = true;
    const auto exit = platform::run_process(argv, options);
    // Failing to start, timing out, printing too much and a non-zero exit are not told apart.
    if (!exit || exit->timed_out || exit->output_over_limit || exit->status.exit_code != 0) return std::nullopt;
    if (!is_valid_utf8(exit->standard_output)) return std::nullopt;
    const std::string_view trimmed = trim_unicode_white_space(exit->standard_output);
    // Output that was all white space counts as no answer.
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

}  // namespace vx
