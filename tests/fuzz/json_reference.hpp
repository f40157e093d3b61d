#pragma once
// What an independent JSON reader (nlohmann) finds at the top level of a text, so the record
// readers can be held against it. Our readers are stricter or more lenient than plain JSON in a
// few documented places; the text is brought into a form where nlohmann judges it the same way:
// - numbers are never converted by us, so every digit run is cut to its first two digits (which
//   keeps the leading-zero rule) and nlohmann cannot overflow on it;
// - strings in skipped values may hold lone surrogate escapes (and, for the answer reader, bytes
//   that are not UTF-8); each such piece becomes the marker U+FDD0, and a top-level key or field
//   value that holds the marker is one our readers must reject;
// - nlohmann takes a NUL byte for the end of the input, so each becomes 0x01, which both reject
//   wherever it stands.
// The rules of the records themselves (a known key at most once, the array form's length, the
// fields' types) and the byte-order mark, which nlohmann skips, each target applies to this reading.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_read_error.hpp"
#include "common/result.hpp"
#include "fuzz_check.hpp"

namespace vx::fuzz {

enum class JsonType : std::uint8_t { Null, Boolean, Number, String, Array, Object };

struct JsonElement {
    JsonType type = JsonType::Null;
    std::string text;     // decoded, for strings
    bool marked = false;  // a string that held a lone surrogate escape or a byte that is not UTF-8
};

struct JsonMember {
    std::string key;
    bool key_marked = false;
    JsonElement value;
};

struct JsonTopLevel {
    JsonType type = JsonType::Null;
    std::vector<JsonMember> members;    // an object's, in order, repeats included
    std::vector<JsonElement> elements;  // an array's
};

// Whether input may be judged at all: false when it holds the marker in any spelling.
bool free_of_marker(std::string_view input);

// Nothing when nlohmann finds the brought-in text invalid. Only for input free of the marker.
std::optional<JsonTopLevel> reference_top_level(std::string_view input);

// Our readers take no byte-order mark; nlohmann skips one.
bool starts_with_byte_order_mark(std::string_view input);

// Where a reader's (line, column) points, as a byte offset, or nothing when it is outside the text.
std::optional<std::size_t> offset_of(std::string_view input, std::size_t line, std::size_t column);

// A reader's error points into the text it read.
template <class Record>
void check_error_position(std::string_view input, const Result<Record, json::ReadError>& read) {
    if (read) return;
    require(offset_of(input, read.error().line, read.error().column).has_value(), "the error points into the text");
}

// The reader accepts exactly where `expected_from` makes a record of nlohmann's reading, and then
// gives that record. A text with a byte-order mark is rejected.
template <class Record, class ExpectedFrom>
void check_against_reference(std::string_view input, const Result<Record, json::ReadError>& read,
                             ExpectedFrom expected_from) {
    if (!free_of_marker(input)) return;
    std::optional<Record> expected;
    if (!starts_with_byte_order_mark(input)) {
        if (const auto top = reference_top_level(input)) expected = expected_from(*top);
    }
    require(read.has_value() == expected.has_value(),
            read.has_value() ? "accepted a text it must reject" : "rejected a text it must accept");
    if (read) require(read.value() == *expected, "the record holds what nlohmann reads");
}

}  // namespace vx::fuzz
