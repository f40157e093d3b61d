/*
 * Reads a file's bytes whole and splits text into lines; read_lines is read_file followed by
 * split_lines, so a file that cannot be read gives an empty string and no lines.
 */
#include "file_contents.hpp"

#include <fstream>
#include <iterator>
#include <sstream>

namespace vx::test {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> read_lines(const std::string& path) { return split_lines(read_file(path)); }

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each line feed and keeps a last line that lacks one, so "a\nb" and "a\nb\n"
    // both give {"a", "b"}.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace vx::test
