#pragma once
// The USB serial number of the drive that holds a directory.
#include <optional>
#include <string>

namespace vx {

// Asks findmnt for the directory's mount source, then udev for ID_SERIAL_SHORT and ID_SERIAL,
// then takes the first usable piece that lsblk prints for SERIAL,UUID. Normalised, never empty.
std::optional<std::string> resolve_usb_serial(const std::string& path);

}  // namespace vx
