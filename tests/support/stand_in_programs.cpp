#include "stand_in_programs.hpp"

#include <fstream>

#include "file_contents.hpp"

namespace vx::test {

namespace {

const char* const LOG = "calls";

}  // namespace

// dir_ is declared before environment_, so it is built first and bin exists when PATH is formed.
StandInPrograms::StandInPrograms() : environment_{"PATH=" + dir_.dir("bin")} {}

void StandInPrograms::script(const std::string& name, const std::string& body, std::filesystem::perms mode) const {
    const std::string file = dir_.path("bin/" + name);
    // A run as "mount -t x" appends the line "mount|-t|x"; the name and the log path sit inside
    // single quotes in the script.
    std::ofstream(file) << "#!/bin/sh\n"
                        << "{ printf '%s' '" << name << "'; for a in \"$@\"; do printf '|%s' \"$a\"; done; echo; } >> '"
                        << dir_.path(LOG) << "'\n"
                        << body << "\n";
    // Set after writing, since the stream creates the file without execute rights; the default
    // owner_all lets the owner run it.
    std::filesystem::permissions(file, mode);
}

void StandInPrograms::copy(const std::string& path) const {
    std::filesystem::copy_file(path, dir_.path("bin/" + std::filesystem::path(path).filename().string()));
}

void StandInPrograms::remove(const std::string& name) const { std::filesystem::remove(dir_.path("bin/" + name)); }

void StandInPrograms::clear() const {
    std::filesystem::remove_all(bin_dir());
    std::filesystem::remove(dir_.path(LOG));
    // Recreates an empty bin so that later scripts and the PATH entry still find it.
    dir_.dir("bin");
}

std::vector<std::string> StandInPrograms::calls() const { return read_lines(dir_.path(LOG)); }

void StandInPrograms::put_on_path() { on_path_.emplace(environment_); }

}  // namespace vx::test
