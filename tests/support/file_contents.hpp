#pragma once
// What a file holds, read whole or line by line; nothing when it cannot be read.
#include <string>
#include <vector>

namespace vx::test {

std::string read_file(const std::string& path);
// Without their line feeds.
std::vector<std::string> read_lines(const std::string& path);
std::vector<std::string> split_lines(const std::string& text);

}  // namespace vx::test
