#include "discovery/udev_property.hpp"

#include <cstddef>

#include "discovery/command_runner.hpp"
#include "discovery/serial_number.hpp"

namespace vx {

std::optional<std::string> read_udev_property(const std::string& device, std::string_view property) {
    const auto output = run_command("udevadm", {"info", "--query=property", "--name", device});
    if (!output) return std::nullopt;
    const std::string prefix = std::string(property) + "=";
    const std::string_view text = *output;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (end < text.size() && line.ends_with('\r')) line.remove_suffix(1);
        if (line.starts_with(prefix)) {
            std::string value = sanitize_serial(line.substr(prefix.size()));
            if (!value.empty()) return value;
        }
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace vx
