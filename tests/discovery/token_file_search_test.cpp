/*
 * Tests is_token_file_name, which decides whether a directory entry name marks a master token
 * file, and find_token_file, which looks in one directory and gives the path of the first matching
 * entry that is a regular file, or nothing. Per the table, the plain name vx-master-token.json
 * matches in any letter case, while longer names must keep the lower-case prefix vx-master-token-
 * and the suffix .json exactly. The search tests compare with the file system's own listing order
 * and cover entries that must be passed over.
 */
#include "discovery/token_file_search.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_tree.hpp"

namespace vx {
namespace {

using test::TempTree;

TEST(IsTokenFileName, PlainNameInAnyCasePrefixAndSuffixExact) {
    struct Case {
        std::string name;
        bool matches;
    };
    // The prefix of 16 bytes plus the suffix of 5 make the 21 bytes of the shortest accepted long
    // name; an embedded NUL, blanks around the name or a changed byte in the fixed part make a
    // name fail.
    const std::vector<Case> cases = {
        {"vx-master-token.json", true},
        {"VX-MASTER-TOKEN.JSON", true},
        {"Vx-Master-tokEN.Json", true},
        {"vx-master-token-.json", true},  // prefix directly followed by suffix: 21 bytes
        {"vx-master-token-office.json", true},
        {"vx-master-token-Ключ.json", true},
        {"vx-master-token-.json.json", true},
        {"VX-MASTER-TOKEN-office.json", false},
        {"vx-master-token-office.JSON", false},
        {"vx-master-token.json.bak", false},
        {"vx-master-token.jsonx", false},
        {"vx-master-token.json ", false},
        {" vx-master-token.json", false},
        {"vx_master_token.json", false},
        {"vx-master-token-json", false},  // 20 bytes, but not the plain name
        {"vx-master-token-", false},
        {"vx-master-token", false},
        {".json", false},
        {"", false},
        {std::string("vx-master-token.json\0", 21), false},
        {"vx-master-t\xc3\xb6ken.json", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_token_file_name(c.name), c.matches) << testing::PrintToString(c.name);
    }
}

// Names as the file system lists them, to know which of two entries comes first.
std::vector<std::string> listing_order(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Every entry first made here has a matching name but fails another rule (a directory, a FIFO, a
// dangling link, a link to a directory, a name that is not valid UTF-8), or has a name that does
// not match. A link to a regular file is then accepted, and the path given is the link's, not its
// target's.
TEST(FindTokenFile, PassesOverWhatIsNotARegularFileWithAValidName) {
    const TempTree tree;
    const std::string key = tree.dir("key");
    tree.dir("key/vx-master-token.json");                 // a directory
    tree.fifo("key/VX-MASTER-TOKEN.JSON");                // a FIFO: looking must not block
    tree.link("missing", "key/vx-master-token-broken.json");
    tree.link(tree.dir("elsewhere"), "key/vx-master-token-dir.json");
    tree.file("key/vx-master-token-\xff.json", "{}");      // name not valid UTF-8
    tree.file("key/notes.txt", "{}");
    EXPECT_EQ(find_token_file(key), std::nullopt);

    const std::string target = tree.file("elsewhere/real.json", "{}");
    const std::string link = tree.link(target, "key/vx-master-token-link.json");
    EXPECT_EQ(find_token_file(key), link);
}

// Which of a and b is listed first depends on the file system, so the expected path is the first
// matching name in listing order.
TEST(FindTokenFile, FirstMatchInListingOrderWins) {
    const TempTree tree;
    const std::string key = tree.dir("key");
    tree.file("key/vx-master-token-a.json", "a");
    tree.file("key/vx-master-token-b.json", "b");
    tree.file("key/other", "");
    std::optional<std::string> first;
    for (const std::string& name : listing_order(key)) {
        if (name != "other" && !first) first = key + "/" + name;
    }
    EXPECT_EQ(find_token_file(key), first);
}

// A missing path or a plain file gives nothing rather than an error.
TEST(FindTokenFile, DirectoryThatCannotBeListed) {
    const TempTree tree;
    EXPECT_EQ(find_token_file(tree.path("missing")), std::nullopt);
    const std::string file = tree.file("plain", "");
    EXPECT_EQ(find_token_file(file), std::nullopt);
}

}  // namespace
}  // namespace vx
