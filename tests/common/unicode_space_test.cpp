/*
 * Tests Unicode white-space handling: the White_Space classifier on single code points, trimming
 * of UTF-8 strings, and splitting into non-empty pieces. Trim and split must decode UTF-8, since
 * multi-byte spaces count as spaces. Bytes that are not white space, including invalid ones, stay
 * in the result.
 */
#include "common/unicode_space.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(UnicodeSpace, ExactlyTheWhiteSpaceProperty) {
    const std::vector<char32_t> white = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680,
                                         0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    // Hex output shows which code point failed.
    for (char32_t c : white) EXPECT_TRUE(vx::is_unicode_white_space(c)) << std::hex << static_cast<unsigned>(c);
    // Look-alikes that are not White_Space.
    const std::vector<char32_t> not_white = {0x00, 0x08, 0x0E, 0x1C, 0x1D, 0x1E, 0x1F, 0x7F, 0x84, 0x86,
                                             0x180E, 0x200B, 0x200C, 0x2060, 0xFEFF, 'a'};
    // Control characters, format characters and zero-width marks must all be rejected.
    for (char32_t c : not_white) EXPECT_FALSE(vx::is_unicode_white_space(c)) << std::hex << static_cast<unsigned>(c);
}

struct TrimCase {
    const char* name;
    std::string in;
    std::string out;

    // Prints the case name in gtest failure messages.
    friend void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }
};

class Trim : public testing::TestWithParam<TrimCase> {};

TEST_P(Trim, RemovesOnlyOuterWhiteSpace) {
    // The trimmed view is copied into a string so it compares with the expected text.
    EXPECT_EQ(std::string(vx::trim_unicode_white_space(GetParam().in)), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Trim,
    testing::Values(
        TrimCase{"empty", "", ""},
        TrimCase{"only_blanks", " \t\r\n\v\f", ""},
        TrimCase{"ascii", "  /dev/sdb1\n", "/dev/sdb1"},
        TrimCase{"inner_kept", "a\nb\n", "a\nb"},
        TrimCase{"no_break_space", "\xC2\xA0" "AB12" "\xE3\x80\x80", "AB12"},
        TrimCase{"nel_and_line_separator", "\xC2\x85x\xE2\x80\xA8", "x"},
        TrimCase{"unit_separator_kept", "x\x1F", "x\x1F"},
        TrimCase{"zero_width_space_kept", "\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},
        TrimCase{"multibyte_content_at_end", " \xD0\x9A", "\xD0\x9A"},
        TrimCase{"invalid_byte_stops_trim", "\xFF ", "\xFF"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(UnicodeSpace, SplitDropsEmptyPiecesAndSplitsAtUnicodeSpace) {
    // Spaces here are ASCII space, newline, no-break space and an em space; runs of several count
    // as one gap.
    auto pieces = vx::split_unicode_white_space("  a\n\nbb\xC2\xA0" "c\xE2\x80\x83 d ");
    std::vector<std::string> got(pieces.begin(), pieces.end());
    EXPECT_EQ(got, (std::vector<std::string>{"a", "bb", "c", "d"}));
    // Input made only of spaces, or empty input, yields no pieces.
    EXPECT_TRUE(vx::split_unicode_white_space(" \n\t").empty());
    EXPECT_TRUE(vx::split_unicode_white_space("").empty());
}

}  // namespace
