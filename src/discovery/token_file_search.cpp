/*
 * Looks for the token file in one directory. Names are screened by UTF-8 validity and the name
 * pattern first, and the first match that is a regular file wins.
 */
#include "discovery/token_file_search.hpp"

#include "common/ascii.hpp"
#include "common/utf8.hpp"
#include "platform/file_system.hpp"

namespace vx {

bool is_token_file_name(std::string_view name) {
    if (ascii::iequals(name, TOKEN_FILE_NAME)) return true;
    // The prefix and suffix tests are exact bytes. "vx-master-token-2.json" matches and
    // "VX-MASTER-TOKEN-2.json" does not, while the plain name matches in any case.
    return name.size() >= TOKEN_FILE_PREFIX.size() && name.starts_with(TOKEN_FILE_PREFIX) &&
           name.ends_with(TOKEN_FILE_SUFFIX);
}

std::optional<std::string> find_token_file(const std::string& directory) {
    const auto names = platform::list_directory(directory);
    if (!names) return std::nullopt;
    for (const std::string& name : *names) {
        // The cheap tests first: only a matching name costs a metadata lookup.
        if (!is_valid_utf8(name) || !is_token_file_name(name)) continue;
        std::string path = directory + "/" + name;
        // A matching name that is not a regular file, such as a directory, is skipped and the
        // search goes on.
        if (platform::is_regular_file(path)) return path;
    }
    return std::nullopt;
}

}  // namespace vx
