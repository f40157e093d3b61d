#include "discovery/usb_serial.hpp"

#include "common/unicode_space.hpp"
#include "discovery/command_runner.hpp"
#include "discovery/serial_number.hpp"
#include "discovery/udev_property.hpp"

namespace vx {

std::optional<std::string> resolve_usb_serial(const std::string& path) {
    // The whole trimmed output is the source, even if it spans lines.
    const auto source = run_command("findmnt", {"-n", "-o", "SOURCE", "--target", path});
    if (!source) return std::nullopt;
    for (const char* property : {"ID_SERIAL_SHORT", "ID_SERIAL"}) {
        if (auto value = read_udev_property(*source, property)) return value;
    }
    // "--": a source that begins with "-" (a FUSE mount can name itself so) is still the device,
    // not an option that would list every drive.
    const auto listing = run_command("lsblk", {"-n", "-o", "SERIAL,UUID", "--", *source});
    if (!listing) return std::nullopt;
    // The first column with a usable value wins: without a serial, the file system's UUID.
    for (const std::string_view piece : split_unicode_white_space(*listing)) {
        std::string value = sanitize_serial(piece);
        if (!value.empty()) return value;
    }
    return std::nullopt;
}

}  // namespace vx
