/*
 * Checks read_token_file_text, which returns a file's whole text only when the path leads to a
 * regular file, directly or through a link, holding valid UTF-8 of at most MAX_TOKEN_FILE_BYTES,
 * and nullopt in every other case.
 */
#include "discovery/token_file_text.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "temp_tree.hpp"

namespace vx {
namespace {

using test::TempTree;

TEST(ReadTokenFileText, WholeRegularFileOfValidUtf8) {
    const TempTree tree;
    const std::string text = "{\"masterToken\":\"\xd0\x9a\"}\n";
    EXPECT_EQ(read_token_file_text(tree.file("a.json", text)), text);
    EXPECT_EQ(read_token_file_text(tree.link(tree.path("a.json"), "link.json")), text);
    // An empty regular file is valid, so it gives an empty string, not nullopt.
    EXPECT_EQ(read_token_file_text(tree.file("empty.json", "")), "");
    EXPECT_EQ(read_token_file_text(tree.file("bad.json", "{\"masterToken\":\"\xc3(\"}")), std::nullopt);
    EXPECT_EQ(read_token_file_text(tree.path("missing.json")), std::nullopt);
}

TEST(ReadTokenFileText, SizeLimit) {
    const TempTree tree;
    const std::string at_limit(MAX_TOKEN_FILE_BYTES, ' ');
    EXPECT_EQ(read_token_file_text(tree.file("limit.json", at_limit)), at_limit);
    EXPECT_EQ(read_token_file_text(tree.file("over.json", at_limit + " ")), std::nullopt);
}

TEST(ReadTokenFileText, NeitherBlocksNorReadsSpecialFiles) {
    const TempTree tree;
    EXPECT_EQ(read_token_file_text(tree.fifo("fifo.json")), std::nullopt);  // no writer: must not wait
    EXPECT_EQ(read_token_file_text(tree.dir("dir.json")), std::nullopt);
    // A character device: reading /dev/zero would never reach an end.
    EXPECT_EQ(read_token_file_text("/dev/zero"), std::nullopt);
    // The link leads to a device, so it is judged by its target, not by the link.
    EXPECT_EQ(read_token_file_text(tree.link("/dev/null", "null.json")), std::nullopt);
}

}  // namespace
}  // namespace vx
