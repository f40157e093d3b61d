#pragma once
// White space in the sense of the Unicode White_Space property (not only ASCII blanks).
// The information separators U+001C..U+001F are not white space.
#include <string_view>
#include <vector>

namespace vx {

bool is_unicode_white_space(char32_t code_point);

// Removes white space at both ends. Meant for valid UTF-8; on invalid bytes the
// trimming stops there, so nothing but white space is ever removed.
std::string_view trim_unicode_white_space(std::string_view text);

// Splits at runs of white space; empty pieces are dropped. Meant for valid UTF-8;
// invalid bytes are kept inside the pieces.
std::vector<std::string_view> split_unicode_white_space(std::string_view text);

}  // namespace vx
