#pragma once
// Finding one property in the "NAME=value" lines that udevadm prints.
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The first line that begins with "PROPERTY=" (byte for byte, from the line's first byte) and whose
// value normalises to a non-empty serial gives that serial; otherwise nothing. Lines end at line
// feeds, a carriage return just before one going with it.
std::optional<std::string> find_udev_property(std::string_view lines, std::string_view property);

}  // namespace vx
