/*
 * Creates a uniquely named directory with mkdtemp and builds directories, files, symbolic links
 * and FIFOs inside it, each making the missing directories above it first; the destructor removes
 * the whole tree.
 */
#include "temp_tree.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vx::test {

TempTree::TempTree(mode_t mode) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vx-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern then holds the path it created.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    // mkdtemp creates the directory with mode 0700, so the requested mode is applied afterwards.
    root_ = pattern;
    ::chmod(root_.c_str(), mode);
}

TempTree::~TempTree() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root_, ignored);
}

std::string TempTree::parent_made(const std::string& relative) const {
    std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
    return path(relative);
}

std::string TempTree::dir(const std::string& relative) const {
    std::filesystem::create_directories(path(relative));
    return path(relative);
}

std::string TempTree::file(const std::string& relative, const std::string& content) const {
    const std::string made = parent_made(relative);
    // The stream truncates, so writing an existing file replaces its content.
    std::ofstream(made, std::ios::binary) << content;
    return made;
}

std::string TempTree::link(const std::string& target, const std::string& relative) const {
    const std::string made = parent_made(relative);
    // create_symlink throws when something already exists at that path.
    std::filesystem::create_symlink(target, made);
    return made;
}

std::string TempTree::fifo(const std::string& relative) const {
    const std::string made = parent_made(relative);
    if (::mkfifo(made.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    return made;
}

}  // namespace vx::test
