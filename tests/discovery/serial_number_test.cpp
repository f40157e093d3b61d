/*
 * Tests sanitize_serial on worked input and output pairs, feeding each result back in to check
 * that it comes out unchanged, and tests map_serial_char on single code points at the edges of the
 * kept ranges.
 */
#include "discovery/serial_number.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace vx {
namespace {

struct SerialCase {
    std::string input;
    std::string expected;
};

// Per the pairs: letters are upper-cased, any other character outside A-Z, a-z, 0-9, '-', '_' and
// '.' becomes one '-', runs are not merged ("ab  cd" gives "AB--CD"), and dashes are cut from both
// ends while underscores and dots stay ("-_-" gives "_").
const std::vector<SerialCase> worked_examples = {
    {"4C53A0012301B", "4C53A0012301B"},
    {" aa00:bb11 ", "AA00-BB11"},
    {"--x/y--", "X-Y"},
    {"usb 2.0 disk", "USB-2.0-DISK"},
    {"ab  cd", "AB--CD"},
    {"x\u00e9y", "X-Y"},
    {"xe\u0301y", "XE-Y"},
    {"Ключ-12", "12"},
    {"Ключ", ""},
    {"..x..", "..X.."},
    {"_abc_", "_ABC_"},
    {"\u00a0AB12\u3000", "AB12"},
    {"a\x1f" "b", "A-B"},
    {"Flash Disk 8E1F23A0-0:0", "FLASH-DISK-8E1F23A0-0-0"},
    {"", ""},
    {"---", ""},
    // Beyond the worked examples: four-byte code points and stray bytes are one character each.
    {"a\U0001F600b", "A-B"},
    {"a\xff\xfe" "b", "A--B"},
    {"\t-\n", ""},
    {"-_-", "_"},
};

TEST(SanitizeSerial, WorkedExamplesAndIdempotence) {
    for (const SerialCase& c : worked_examples) {
        const std::string once = sanitize_serial(c.input);
        EXPECT_EQ(once, c.expected) << testing::PrintToString(c.input);
        EXPECT_EQ(sanitize_serial(once), once) << testing::PrintToString(c.input);
    }
}

// Lower-case letters map to themselves here, so the upper-casing seen in sanitize_serial does not
// come from this mapping.
TEST(MapSerialChar, KeepsOnlyTheSerialAlphabet) {
    // The neighbours of every kept range, and characters that look like kept ones.
    const std::vector<std::pair<char32_t, char32_t>> cases = {
        {U'A', U'A'}, {U'Z', U'Z'}, {U'a', U'a'}, {U'z', U'z'}, {U'0', U'0'}, {U'9', U'9'},
        {U'-', U'-'}, {U'_', U'_'}, {U'.', U'.'}, {U'@', U'-'}, {U'[', U'-'}, {U'`', U'-'},
        {U'{', U'-'}, {U'/', U'-'}, {U':', U'-'}, {U',', U'-'}, {U' ', U'-'}, {U'\0', U'-'},
        {U'\x7f', U'-'}, {U'\u00c9', U'-'}, {U'\u0410', U'-'}, {U'\uff21', U'-'}, {U'\u2010', U'-'},
        {U'\U0010FFFF', U'-'},
    };
    // The code point is printed as a number on failure, since a char32_t does not print readably.
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(map_serial_char(in), out) << static_cast<unsigned>(in);
    }
}

}  // namespace
}  // namespace vx
