#include "common/ascii.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vx::ascii {
namespace {

TEST(Ascii, BytesAboveAsciiAreNoLettersOrDigitsAndKeepTheirCase) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_FALSE(is_alpha(c) || is_digit(c) || is_hex(c)) << b;
        EXPECT_EQ(hex_value(c), -1) << b;
        EXPECT_EQ(lower(c), c) << b;
        EXPECT_EQ(upper(c), c) << b;
    }
}

TEST(Ascii, CaseInsensitiveCompareFoldsOnlyAsciiLetters) {
    EXPECT_TRUE(iequals("Content-TYPE", "content-type"));
    EXPECT_FALSE(iequals("content-type", "content-typ"));
    // "É" and "é" differ in one bit of their second byte, as "A" and "a" do: still not the same.
    EXPECT_FALSE(iequals("\xC3\x89", "\xC3\xA9"));
    // Neighbours of the letters that differ from each other by that same bit.
    EXPECT_FALSE(iequals("@[", "`{"));
    EXPECT_EQ(lowered("VX-Master-ÄÖ.JSON"), "vx-master-ÄÖ.json");
}

TEST(Ascii, HexDigitsAndTheirValues) {
    const std::string digits = "0123456789abcdefABCDEF";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        EXPECT_EQ(hex_value(digits[i]), static_cast<int>(i < 16 ? i : i - 6)) << digits[i];
    }
    for (const char c : std::string("/:@G`g")) EXPECT_EQ(hex_value(c), -1) << c;
    EXPECT_EQ(std::string(LOWER_HEX_DIGITS) + std::string(UPPER_HEX_DIGITS).substr(10), digits);
}

}  // namespace
}  // namespace vx::ascii
