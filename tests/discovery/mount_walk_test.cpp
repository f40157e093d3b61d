/*
 * Tests collect_mount_candidates, which walks a directory tree from a root down to a depth limit
 * and appends each directory path it reaches to a candidate list, using a set of seen paths to
 * avoid adding one twice. Trees are built under a TempTree, and expected lists follow the order in
 * which the file system itself lists entries, since that order is not sorted. The cases cover
 * depth limits, roots that are missing, plain files or links, looping links, a seen set reused
 * across calls, and a directory that can be entered but not listed.
 */
#include "discovery/mount_walk.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "temp_tree.hpp"
#include "work_in_child.hpp"

namespace vx {
namespace {

using test::TempTree;

// Starts at depth 0 with an empty list and an empty seen set, so each call sees the tree fresh.
std::vector<std::string> walk(const std::string& root, unsigned max_depth) {
    std::vector<std::string> candidates;
    std::unordered_set<std::string> seen;
    collect_mount_candidates(root, max_depth, 0, candidates, seen);
    return candidates;
}

// Subdirectory names of `directory` as the file system lists them.
std::vector<std::string> subdirectories(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(CollectMountCandidates, PreOrderInListingOrderWithinTheDepth) {
    const TempTree tree;
    const std::string root = tree.dir("root");
    for (const char* name : {"a", "b", "c"}) {
        tree.dir(std::string("root/") + name + "/inner/deeper");
        tree.file(std::string("root/") + name + "/file", "");
    }
    tree.link("missing", "root/broken");

    // With a limit of 2 the walk gives root, then for each of a, b and c the directory and its
    // inner directory, but never inner/deeper, which is at depth 3; files and the broken link add
    // nothing.
    std::vector<std::string> depth2 = {root};
    std::vector<std::string> depth1 = {root};
    for (const std::string& name : subdirectories(root)) {
        depth2.push_back(root + "/" + name);
        depth2.push_back(root + "/" + name + "/inner");  // a subtree ends before its next sibling
        depth1.push_back(root + "/" + name);
    }
    EXPECT_EQ(walk(root, 2), depth2);
    EXPECT_EQ(walk(root, 1), depth1);
    EXPECT_EQ(walk(root, 0), std::vector<std::string>{root});
}

// A missing root, a plain file or a dangling link gives nothing, while a link to a directory is
// walked under the link's own path rather than the resolved one.
TEST(CollectMountCandidates, RootsThatGiveNothingOrFollowLinks) {
    const TempTree tree;
    EXPECT_TRUE(walk(tree.path("missing"), 2).empty());
    EXPECT_TRUE(walk(tree.file("plain", ""), 2).empty());
    EXPECT_TRUE(walk(tree.link("missing", "dangling"), 2).empty());
    tree.dir("real/sub");
    const std::string linked = tree.link(tree.path("real"), "linked");
    EXPECT_EQ(walk(linked, 1), (std::vector<std::string>{linked, linked + "/sub"}));
}

// Only the count and membership are checked, because key and alias may be listed in either order;
// both appear although they lead to one directory, since seen holds path strings.
TEST(CollectMountCandidates, LinkedDirectoryIsACandidateUnderEachPath) {
    const TempTree tree;
    const std::string root = tree.dir("root");
    tree.dir("root/key");
    tree.link(root + "/key", "root/alias");
    const auto found = walk(root, 1);
    EXPECT_EQ(found.size(), 3u);
    EXPECT_NE(std::find(found.begin(), found.end(), root + "/key"), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), root + "/alias"), found.end());
}

TEST(CollectMountCandidates, LoopingLinksEndAtTheDepthLimit) {
    const TempTree tree;
    const std::string root = tree.dir("root");
    tree.link("..", "root/up");
    tree.link("self", "root/self");  // resolves to nothing: skipped
    const std::string up = root + "/up";
    // up points at the root's parent, so the walk goes root, up, up/root, up/root/up and stops
    // there at depth 3; self points at itself, resolves to nothing and never appears.
    EXPECT_EQ(walk(root, 3), (std::vector<std::string>{root, up, up + "/root", up + "/root/up"}));
}

// The second call, with a limit of 2, walks root and a again without adding them, and adds only
// a/b, which the first call's limit of 1 did not reach.
TEST(CollectMountCandidates, SeenPathIsNotAddedAgainButStillWalked) {
    const TempTree tree;
    const std::string root = tree.dir("root");
    tree.dir("root/a/b");
    std::vector<std::string> candidates;
    std::unordered_set<std::string> seen;
    collect_mount_candidates(root, 1, 0, candidates, seen);
    collect_mount_candidates(root, 2, 0, candidates, seen);
    EXPECT_EQ(candidates, (std::vector<std::string>{root, root + "/a", root + "/a/b"}));
}

TEST(CollectMountCandidates, DirectoryThatCannotBeListedStaysACandidate) {
    const TempTree tree;
    const std::string root = tree.dir("root");
    tree.dir("root/closed/below");
    ASSERT_EQ(::chmod(tree.path("root/closed").c_str(), 0311), 0);  // entered, never listed
    // The mode is put back right after the walk, before any check can end the test, so TempTree
    // can remove everything below; closed stays a candidate while below is never found.
    const auto found = test::run_where_permissions_apply([&] { return walk(root, 2); });
    ::chmod(tree.path("root/closed").c_str(), 0755);
    if (!found) GTEST_SKIP() << "running as root, and the rights of another user cannot be taken here";
    EXPECT_EQ(*found, (std::vector<std::string>{root, root + "/closed"}));
}

}  // namespace
}  // namespace vx
