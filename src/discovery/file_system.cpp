/*
 * Answers file-type and directory-listing questions with POSIX stat and directory streams; results
 * carry no error detail.
 */
#include "discovery/file_system.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

namespace vx {
namespace {

bool has_kind(const std::string& path, mode_t kind) {
    struct stat info {};
    // stat follows symbolic links, and S_IFMT masks out all but the file-type bits, so permission
    // bits cannot affect the comparison.
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == kind;
}

}  // namespace

bool is_directory(const std::string& path) { return has_kind(path, S_IFDIR); }

bool is_regular_file(const std::string& path) { return has_kind(path, S_IFREG); }

std::optional<std::vector<std::string>> list_directory(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return std::nullopt;
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, so an error returns only the names
    // read so far.
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

}  // namespace vx
