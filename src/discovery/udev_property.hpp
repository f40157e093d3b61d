#pragma once
// One udev property of a block device, asked of udevadm.
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// `device` is a device path as findmnt prints it (such as /dev/sdb1). The value of the first
// line "PROPERTY=value" whose value normalises to a non-empty serial, normalised; otherwise
// nothing. The name is compared byte for byte from the start of the line.
std::optional<std::string> read_udev_property(const std::string& device, std::string_view property);

}  // namespace vx
