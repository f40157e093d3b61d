#include "platform/file_system.hpp"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "print_result.hpp"
#include "temp_tree.hpp"

namespace vx::platform {
namespace {

using test::TempTree;

TEST(ReadRegularFile, GivesTheWholeFileOrSaysWhyNot) {
    const TempTree tree;
    const std::string text(40000, 'x');  // more than one read
    const std::string file = tree.file("a.json", text);
    EXPECT_EQ(read_regular_file(file, text.size()), text);
    EXPECT_EQ(read_regular_file(tree.link(file, "link.json"), text.size()), text);
    EXPECT_EQ(read_regular_file(tree.file("empty.json", ""), 0), "");
    struct Refused {
        std::string path;
        std::size_t max_bytes;
        int error_number;
    };
    const Refused refused[] = {
        {file, text.size() - 1, EFBIG},
        {tree.path("missing.json"), 10, ENOENT},
        {tree.fifo("fifo.json"), 10, EINVAL},  // no writer: must not wait for one
        {tree.dir("dir.json"), 10, EINVAL},
        {"/dev/zero", 10, EINVAL},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(read_regular_file(r.path, r.max_bytes), Failure{OsError{r.error_number}}) << r.path;
    }
}

TEST(ListDirectory, NamesEveryEntryButTheDotsOrSaysWhyNot) {
    const TempTree tree;
    tree.file("d/.hidden", "");
    tree.dir("d/sub");
    auto names = list_directory(tree.path("d"));
    ASSERT_TRUE(names.has_value());
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::string>{".hidden", "sub"}));
    EXPECT_EQ(list_directory(tree.path("missing")), Failure{OsError{ENOENT}});
    EXPECT_EQ(list_directory(tree.path("d/.hidden")), Failure{OsError{ENOTDIR}});
}

TEST(OsError, DescribedInTheSystemsWordsWithItsNumber) {
    EXPECT_EQ(describe(OsError{ENOENT}), "No such file or directory (os error 2)");
    EXPECT_EQ(describe(OsError{EACCES}), "Permission denied (os error 13)");
}

}  // namespace
}  // namespace vx::platform
