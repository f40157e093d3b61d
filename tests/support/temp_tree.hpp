#pragma once
// A fresh directory under the temporary directory, removed with everything in it.
#include <sys/types.h>

#include <string>

namespace vx::test {

class TempTree {
public:
    // Open to every user by default, for the cases run without root's rights.
    explicit TempTree(mode_t mode = 0755);
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    ~TempTree();

    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return relative.empty() ? root_ : root_ + "/" + relative; }

    // Each makes what it names, with the directories above it, and returns its path.
    std::string dir(const std::string& relative) const;
    std::string file(const std::string& relative, const std::string& content) const;
    std::string link(const std::string& target, const std::string& relative) const;
    std::string fifo(const std::string& relative) const;

private:
    std::string parent_made(const std::string& relative) const;

    std::string root_;
};

}  // namespace vx::test
