#include "discovery/mount_walk.hpp"

#include "platform/file_system.hpp"

namespace vx {

void collect_mount_candidates(const std::string& path, unsigned max_depth, unsigned depth,
                              std::vector<std::string>& candidates, std::unordered_set<std::string>& seen) {
    if (!platform::is_directory(path)) return;
    if (seen.insert(path).second) candidates.push_back(path);
    if (depth >= max_depth) return;
    const auto names = platform::list_directory(path);
    if (!names) return;
    // The call itself passes over what is not a directory, so each entry is looked up once.
    // The depth limit also bounds a walk through looping links.
    for (const std::string& name : *names) {
        collect_mount_candidates(path + "/" + name, max_depth, depth + 1, candidates, seen);
    }
}

}  // namespace vx
