#pragma once
// Recognising the token file on a USB key by its name.
#include <optional>
#include <string>
#include <string_view>

namespace vx {

inline constexpr std::string_view TOKEN_FILE_NAME = "vx-master-token.json";  // any ASCII case
inline constexpr std::string_view TOKEN_FILE_PREFIX = "vx-master-token-";    // exact bytes
inline constexpr std::string_view TOKEN_FILE_SUFFIX = ".json";               // exact bytes

// `name` is one path component. The plain name in any ASCII case, or prefix + anything + suffix.
bool is_token_file_name(std::string_view name);

// The first entry of `directory`, in listing order, that is a regular file (links followed)
// with a valid UTF-8 token-file name.
std::optional<std::string> find_token_file(const std::string& directory);

}  // namespace vx
