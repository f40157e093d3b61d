#pragma once
// Reading a token file's whole text off a USB key.
#include <cstddef>
#include <optional>
#include <string>

namespace vx {

// A token file is a few hundred bytes; anything this large is not one.
inline constexpr std::size_t MAX_TOKEN_FILE_BYTES = std::size_t{1} << 20;

// The whole content when `path` (links followed) is a regular file of at most
// MAX_TOKEN_FILE_BYTES that is valid UTF-8; otherwise nothing. Never blocks on a FIFO or device.
std::optional<std::string> read_token_file_text(const std::string& path);

}  // namespace vx
