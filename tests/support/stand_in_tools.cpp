#include "stand_in_tools.hpp"

namespace vx::test {

StandInTools::StandInTools(std::initializer_list<const char*> tools) {
    // The tools find their answers, and note their runs, in the stand-ins' own directory.
    add_to_environment("VX_FAKE_TOOLS=" + files().root());
    for (const char* tool : tools) copy(std::string(VX_FAKE_TOOLS_DIR) + "/" + tool);
}

void StandInTools::udev(const std::string& name, const std::string& output, int exit_code) const {
    files().file("udev-" + name, output);
    // An exit file is written only for a nonzero code, so its absence stands for exit 0.
    if (exit_code != 0) files().file("udev-" + name + ".exit", std::to_string(exit_code));
}

void StandInTools::lsblk(const std::string& name, const std::string& output) const {
    files().file("lsblk-" + name, output);
}

void mount_source(const TempTree& tree, const std::string& directory, const std::string& source) {
    // An empty directory puts the marker at the tree's root.
    tree.file(directory.empty() ? ".vx-source" : directory + "/.vx-source", source);
}

}  // namespace vx::test
