/*
 * Asks udevadm for every property of one device. The requested property is then picked from its
 * lines and normalised as a serial.
 */
#include "discovery/udev_property.hpp"

#include "discovery/command_runner.hpp"
#include "discovery/udev_property_lines.hpp"

namespace vx {

std::optional<std::string> read_udev_property(const std::string& device, std::string_view property) {
    const auto output = run_command("udevadm", {"info", "--query=property", "--name", device});
    if (!output) return std::nullopt;
    return find_udev_property(*output, property);
}

}  // namespace vx
