#pragma once
// The normalised form of a USB serial number: only A-Z, 0-9, "-", "_" and ".", no "-" at
// either end. It is what the system stores and sends.
#include <string>
#include <string_view>

namespace vx {

// ASCII letters and digits, "-", "_" and "." stay; every other code point becomes "-".
char32_t map_serial_char(char32_t code_point);

// Trims white space, maps each code point, strips "-" at both ends and upper-cases.
// Possibly empty; applying it to its own result changes nothing.
std::string sanitize_serial(std::string_view text);

}  // namespace vx
