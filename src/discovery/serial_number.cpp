#include "discovery/serial_number.hpp"

#include <cstddef>

#include "common/ascii.hpp"
#include "common/unicode_space.hpp"
#include "common/utf8.hpp"

namespace vx {

char32_t map_serial_char(char32_t c) {
    const bool kept = ascii::is_alpha(c) || ascii::is_digit(c) || c == U'-' || c == U'_' || c == U'.';
    return kept ? c : U'-';
}

std::string sanitize_serial(std::string_view text) {
    const std::string_view trimmed = trim_unicode_white_space(text);
    std::string mapped;
    mapped.reserve(trimmed.size());
    for (std::size_t pos = 0; pos < trimmed.size();) {
        const auto cp = decode_utf8(trimmed, pos);
        if (!cp) ++pos;  // a stray byte counts as one character outside the kept set
        const char32_t c = map_serial_char(cp.value_or(U'-'));
        // Every mapped character is ASCII, so one byte each.
        mapped.push_back(ascii::upper(static_cast<char>(c)));
    }
    const std::size_t first = mapped.find_first_not_of('-');
    if (first == std::string::npos) return {};
    const std::size_t last = mapped.find_last_not_of('-');
    return mapped.substr(first, last - first + 1);
}

}  // namespace vx
