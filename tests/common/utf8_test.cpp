/*
 * Checks vx::is_valid_utf8 against a table of named byte strings, each marked valid or invalid,
 * and checks that vx::append_utf8 and vx::decode_utf8 round-trip code points and how decode_utf8
 * moves its position argument. The table runs as a parameterized suite, and each row becomes one
 * test named after its name field.
 */
#include "common/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// One table row; bytes is a std::string so that embedded NUL bytes survive, which is why
// ascii_with_nul is built with an explicit length of 3.
struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;

    // Lets gtest print only the row name in failure messages instead of the raw bytes.
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class Utf8Validity : public testing::TestWithParam<Utf8Case> {};

// Each row is a single yes-or-no check: the validator's answer must equal the row's valid flag.
TEST_P(Utf8Validity, MatchesStrictDefinition) {
    EXPECT_EQ(vx::is_valid_utf8(GetParam().bytes), GetParam().valid);
}

// The last argument names each generated test after its row, so row names must stay unique and
// made only of letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Validity,
    testing::Values(
        Utf8Case{"empty", "", true},
        Utf8Case{"ascii_with_nul", std::string("a\0b", 3), true},
        Utf8Case{"cyrillic", "\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87", true},
        Utf8Case{"three_byte_max", "\xEF\xBF\xBF", true},
        Utf8Case{"four_byte_max", "\xF4\x8F\xBF\xBF", true},
        Utf8Case{"lone_continuation", "\x80", false},
        Utf8Case{"overlong_slash", "\xC0\xAF", false},
        Utf8Case{"overlong_c1", "\xC1\xBF", false},
        Utf8Case{"overlong_three", "\xE0\x80\xAF", false},
        Utf8Case{"overlong_four", "\xF0\x80\x80\xAF", false},
        Utf8Case{"surrogate_high", "\xED\xA0\x80", false},
        Utf8Case{"surrogate_low", "\xED\xBF\xBF", false},
        Utf8Case{"above_max", "\xF4\x90\x80\x80", false},
        Utf8Case{"f5_lead", "\xF5\x80\x80\x80", false},
        Utf8Case{"ff_byte", "a\xFF", false},
        Utf8Case{"cut_off_two", "\xD0", false},
        Utf8Case{"cut_off_four", "\xF0\x9F\x98", false},
        Utf8Case{"bad_continuation", "\xE2\x28\xA1", false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Utf8, DecodeAdvancesAndRoundTripsThroughAppend) {
    // The code points sit at the edges of each encoded length, from U+0000 to U+10FFFF; each is
    // encoded, decoded from position 0, and must come back equal with pos moved past every
    // appended byte.
    for (char32_t cp : {U'\0', U'A', U'\u00E9', U'\u0416', U'\u20AC', U'\uFFFF', U'\U0001F600', U'\U0010FFFF'}) {
        std::string encoded;
        vx::append_utf8(encoded, cp);
        std::size_t pos = 0;
        auto decoded = vx::decode_utf8(encoded, pos);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, cp);
        EXPECT_EQ(pos, encoded.size());
    }
}

// A failed decode must leave pos untouched: at position 1 the lead byte's sequence is cut off by
// the end of the string, and at position 2, which equals the size, there is nothing left to
// decode.
TEST(Utf8, DecodeLeavesPositionOnInvalidInput) {
    std::string bytes = "a\xC3";
    std::size_t pos = 1;
    EXPECT_FALSE(vx::decode_utf8(bytes, pos).has_value());
    EXPECT_EQ(pos, 1u);
    pos = 2;
    EXPECT_FALSE(vx::decode_utf8(bytes, pos).has_value());
}

}  // namespace
