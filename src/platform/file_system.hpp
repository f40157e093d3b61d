#pragma once
// The few file-system questions the program asks. Paths are byte strings: they need not be UTF-8.
#include <cstddef>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "platform/os_error.hpp"

namespace vx::platform {

// Symbolic links are followed; a path that cannot be looked up is neither.
bool is_directory(const std::string& path);
bool is_regular_file(const std::string& path);

// Entry names in the file system's own order, hidden ones included, without "." and "..". An
// error part-way ends the listing there.
Result<std::vector<std::string>, OsError> list_directory(const std::string& path);

// The whole content of `path` (links followed) when it is a regular file of at most `max_bytes`:
// EINVAL when it is anything else, EFBIG when it holds more. Never blocks on a FIFO or a device.
Result<std::string, OsError> read_regular_file(const std::string& path, std::size_t max_bytes);

}  // namespace vx::platform
