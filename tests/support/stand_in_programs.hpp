#pragma once
// Programs that stand in for the machine's own, in a directory of their own. Each notes its
// runs in one log, a line a run: its name and its arguments, each after a "|".
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scoped_env.hpp"
#include "temp_tree.hpp"

namespace vx::test {

class StandInPrograms {
public:
    StandInPrograms();

    std::string bin_dir() const { return dir_.path("bin"); }
    // A shell script that notes its run and then runs `body`. PATH may hold nothing but the
    // stand-ins, so `body` names any other program by its absolute path.
    void script(const std::string& name, const std::string& body,
                std::filesystem::perms mode = std::filesystem::perms::owner_all) const;
    // A copy of the program file at `path`, under its own name. A copy, not a link into the
    // checkout: a child running as another user must reach it wherever the checkout lies.
    void copy(const std::string& path) const;
    // Takes a program away, as on a machine without it.
    void remove(const std::string& name) const;
    // Takes every program and the log away.
    void clear() const;
    std::vector<std::string> calls() const;

    // Where the stand-ins keep their log, and a test its own files.
    const TempTree& files() const { return dir_; }
    // What a program needs in its environment to use them, and only them.
    std::vector<std::string> environment() const { return environment_; }
    // Makes that this process's environment for as long as they live, so that the machine's
    // own programs are never reached.
    void put_on_path();

protected:
    void add_to_environment(const std::string& entry) { environment_.push_back(entry); }

private:
    TempTree dir_;
    std::vector<std::string> environment_;
    std::optional<ScopedEnv> on_path_;
};

}  // namespace vx::test
