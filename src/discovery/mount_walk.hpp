#pragma once
// Collecting the candidate directories under the mount roots.
#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vx {

struct MountRoot {
    std::string_view path;
    unsigned max_depth;  // the root itself is depth 0
};

// Walked in this order.
inline constexpr std::array<MountRoot, 3> MOUNT_ROOTS = {{
    {"/media", 2},
    {"/run/media", 2},
    {"/mnt", 1},
}};

// Appends `path` and, while depth < max_depth, the directories below it (links followed)
// in depth-first pre-order and listing order. Paths are compared by their exact text in
// `seen`, so a directory reached under two paths is a candidate under each; a path already
// seen is not appended again but is still walked.
void collect_mount_candidates(const std::string& path, unsigned max_depth, unsigned depth,
                              std::vector<std::string>& candidates, std::unordered_set<std::string>& seen);

}  // namespace vx
