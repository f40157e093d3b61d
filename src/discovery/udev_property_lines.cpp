/*
 * Scans udevadm's NAME=value lines for one property, taking the first whose value is a usable
 * serial.
 */
#include "discovery/udev_property_lines.hpp"

#include <cstddef>

#include "discovery/serial_number.hpp"

namespace vx {

std::optional<std::string> find_udev_property(std::string_view lines, std::string_view property) {
    const std::string prefix = std::string(property) + "=";
    // Using <= checks a final line with no line feed, even the empty one after a trailing feed.
    // start then becomes size+1 and the loop ends.
    for (std::size_t start = 0; start <= lines.size();) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string_view::npos) end = lines.size();
        std::string_view line = lines.substr(start, end - start);
        // A carriage return is dropped only when a line feed follows. In "ID_SERIAL=AB\r\n" the
        // value is "AB", while a final unterminated line keeps its "\r".
        if (end < lines.size() && line.ends_with('\r')) line.remove_suffix(1);
        if (line.starts_with(prefix)) {
            std::string value = sanitize_serial(line.substr(prefix.size()));
            // A value that normalises to nothing does not end the search; later lines may still
            // match.
            if (!value.empty()) return value;
        }
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace vx
