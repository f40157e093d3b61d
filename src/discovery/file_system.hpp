#pragma once
// The few file-system questions discovery asks. Paths are byte strings: they need not be UTF-8.
#include <optional>
#include <string>
#include <vector>

namespace vx {

// Symbolic links are followed; a path that cannot be looked up is neither.
bool is_directory(const std::string& path);
bool is_regular_file(const std::string& path);

// Entry names in the file system's own order, hidden ones included, without "." and "..".
// Nothing when the directory cannot be opened; an error part-way ends the listing there.
std::optional<std::vector<std::string>> list_directory(const std::string& path);

}  // namespace vx
