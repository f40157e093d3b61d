/*
 * Tests the JSON writer: string escaping byte by byte, escapes mixed with plain runs, and compact
 * object output. A helper wraps append_string on an empty string, so each result is exactly one
 * quoted JSON string.
 */
#include "common/json_writer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string written(std::string_view text) {
    std::string out;
    vx::json::append_string(out, text);
    return out;
}

// Every single byte below 0x80 against the escape table, and every byte above it unchanged.
TEST(JsonWriter, EscapesExactlyTheTableForEveryByte) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        std::string expected;
        switch (b) {
            case '"': expected = "\\\""; break;
            case '\\': expected = "\\\\"; break;
            case '\b': expected = "\\b"; break;
            case '\t': expected = "\\t"; break;
            case '\n': expected = "\\n"; break;
            case '\f': expected = "\\f"; break;
            case '\r': expected = "\\r"; break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                expected = b < 0x20 ? std::string("\\u00") + hex[b >> 4] + hex[b & 15] : byte;
            }
        }
        EXPECT_EQ(written(byte), '"' + expected + '"') << "byte " << b;
    }
}

TEST(JsonWriter, KeepsRunsAroundEscapesInOrder) {
    EXPECT_EQ(written(""), "\"\"");
    // The slash, DEL and UTF-8 sequences are copied untouched, so multibyte text is never split or
    // escaped.
    EXPECT_EQ(written("a\"b\\c\x1b" "d/\x7f\xD0\x96\xF0\x9F\x98\x80"),
              "\"a\\\"b\\\\c\\u001bd/\x7f\xD0\x96\xF0\x9F\x98\x80\"");
    // The length-taking constructor keeps the embedded NULs, which a C string would cut off.
    EXPECT_EQ(written(std::string("\0\0", 2)), "\"\\u0000\\u0000\"");
}

TEST(JsonWriter, ObjectIsCompactInCallOrder) {
    std::string out = "x";  // appends, never replaces
    vx::json::CompactObjectWriter object(out);
    object.string_member("a", "1");
    object.string_member("b", "");
    object.finish();
    // Members come out in call order with no spaces, after the existing "x".
    EXPECT_EQ(out, R"(x{"a":"1","b":""})");
}

}  // namespace
