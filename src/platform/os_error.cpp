/*
 * Formats an OsError as the system's message for its errno, followed by the number itself.
 */
#include "platform/os_error.hpp"

#include <system_error>

namespace vx::platform {

std::string describe(const OsError& error) {
    return std::system_category().message(error.error_number) + " (os error " + std::to_string(error.error_number) +
           ")";
}

}  // namespace vx::platform
