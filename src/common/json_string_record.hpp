#pragma once
// Maps a whole JSON text onto a record whose fields are all strings: as an object keyed by the
// field names, or as an array of exactly the fields' count in declaration order. All or nothing.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_read_error.hpp"
#include "common/result.hpp"

namespace vx::json {

// Appends the phrase that names the record ("struct ...") to an error description.
using DescribeRecord = void (*)(std::string& out);

struct StringField {
    std::string_view key;
    bool required;  // must be present and may not be null; otherwise missing or null is absent
};

struct StringRecordShape {
    std::span<const StringField> fields;  // declaration order
    DescribeRecord describe;
};

// One slot per field, in declaration order; absent fields are empty. Required ones always hold
// a text on success.
using StringFields = std::vector<std::optional<std::string>>;

// Keys match after their escapes are decoded; unknown keys are skipped with their values at any
// depth; a known key may come once. Only JSON white space may surround the value.
Result<StringFields, ReadError> read_string_record(std::string_view input, const StringRecordShape& shape);

}  // namespace vx::json
