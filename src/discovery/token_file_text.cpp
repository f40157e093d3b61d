/*
 * Reads a token file's whole text, bounded by MAX_TOKEN_FILE_BYTES, and keeps it only when it is
 * valid UTF-8.
 */
#include "discovery/token_file_text.hpp"

#include <utility>

#include "common/utf8.hpp"
#include "platform/file_system.hpp"

namespace vx {

std::optional<std::string> read_token_file_text(const std::string& path) {
    auto text = platform::read_regular_file(path, MAX_TOKEN_FILE_BYTES);
    if (!text || !is_valid_utf8(*text)) return std::nullopt;
    return std::move(text).value();
}

}  // namespace vx
