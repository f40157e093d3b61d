#pragma once
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

bool is_valid_utf8(std::string_view bytes);

// Decodes the code point that starts at `pos` and advances `pos` past it.
// Returns nothing (and leaves `pos` unchanged) on an invalid or cut-off sequence.
std::optional<char32_t> decode_utf8(std::string_view bytes, std::size_t& pos);

// Appends the UTF-8 form of a Unicode scalar value (not a surrogate, at most U+10FFFF).
void append_utf8(std::string& out, char32_t code_point);

}  // namespace vx
