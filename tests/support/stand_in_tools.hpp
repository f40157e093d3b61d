#pragma once
// Stand-ins for findmnt, udevadm and lsblk, with the answers they give.
#include <initializer_list>
#include <string>

#include "stand_in_programs.hpp"
#include "temp_tree.hpp"

namespace vx::test {

class StandInTools : public StandInPrograms {
public:
    explicit StandInTools(std::initializer_list<const char*> tools = {"findmnt", "udevadm", "lsblk"});

    // What udevadm prints for the device whose path ends in `name`, and its exit code.
    void udev(const std::string& name, const std::string& output, int exit_code = 0) const;
    void lsblk(const std::string& name, const std::string& output) const;
};

// The stand-ins, alone on this process's PATH, so the machine's own tools are never reached.
class FakeTools : public StandInTools {
public:
    explicit FakeTools(std::initializer_list<const char*> tools = {"findmnt", "udevadm", "lsblk"})
        : StandInTools(tools) {
        put_on_path();
    }
};

// Tells findmnt (the stand-in) that `directory` and everything below it is on `source`.
void mount_source(const TempTree& tree, const std::string& directory, const std::string& source);

}  // namespace vx::test
