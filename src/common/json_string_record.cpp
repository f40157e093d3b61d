/*
 * Reads a JSON record whose fields are all strings into one optional slot per field of a shape,
 * where each field has a key and a required flag. An object is matched by key in any order, and an
 * array by position with exactly one element per field. StringRecordReader drives the pull Reader
 * over the whole input and marks each field as seen. It rejects duplicates, missing required
 * fields and trailing characters, then returns the filled slots or the reader's error.
 */
#include "common/json_string_record.hpp"

#include <cstddef>
#include <utility>

#include "common/json_reader.hpp"

namespace vx::json {
namespace {

// Stands for a key the shape does not name; such members are validated and dropped.
constexpr std::size_t no_field = static_cast<std::size_t>(-1);

class StringRecordReader {
public:
    StringRecordReader(std::string_view input, const StringRecordShape& shape)
        : reader_(input), shape_(shape), slots_(shape.fields.size()), seen_(shape.fields.size(), false) {}

    Result<StringFields, ReadError> read() {
        if (!read_document()) return Failure{reader_.error()};
        return std::move(slots_);
    }

private:
    bool read_document() {
        reader_.skip_white_space();
        if (reader_.at_end()) {
            return reader_.fail(ReadErrorKind::EndOfInputValue, "end of input where a value was expected");
        }
        bool ok;
        switch (reader_.peek()) {
            case '{': ok = read_object(); break;
            case '[': ok = read_array(); break;
            // Anything but an object or an array is a wrong type, with the shape's own description
            // as the expected kind.
            default: {
                std::string expected;
                shape_.describe(expected);
                ok = reader_.fail_wrong_type(expected);
                break;
            }
        }
        if (!ok) return false;
        reader_.skip_white_space();
        // Only white space may follow the record.
        if (!reader_.at_end()) return reader_.fail(ReadErrorKind::TrailingCharacters, "trailing characters");
        return true;
    }

    // First match wins, compared byte for byte, so the case of a key matters.
    std::size_t find_field(std::string_view key) const {
        for (std::size_t i = 0; i < shape_.fields.size(); ++i) {
            if (shape_.fields[i].key == key) return i;
        }
        return no_field;
    }

    bool read_object() {
        reader_.advance();
        for (bool first = true;; first = false) {
            reader_.skip_white_space();
            if (reader_.at_end()) {
                return reader_.fail(ReadErrorKind::EndOfInputObject, "end of input inside an object");
            }
            if (reader_.peek() == '}') {
                reader_.advance();
                break;
            }
            // From the second member on, a comma must come first, and a comma directly before } is
            // a trailing comma.
            if (!first) {
                if (reader_.peek() != ',') {
                    return reader_.fail(ReadErrorKind::ExpectedCommaOrBrace, "\",\" or \"}\" was expected");
                }
                reader_.advance();
                reader_.skip_white_space();
                if (reader_.at_end()) {
                    return reader_.fail(ReadErrorKind::EndOfInputValue, "end of input where a value was expected");
                }
                if (reader_.peek() == '}') return reader_.fail(ReadErrorKind::TrailingComma, "trailing comma");
            }
            if (reader_.peek() != '"') return reader_.fail(ReadErrorKind::KeyMustBeString, "a key must be a string");
            std::string_view key;
            if (!reader_.read_string(key_scratch_, key)) return false;
            const std::size_t field = find_field(key);
            // Reported right after the key, before its colon.
            if (field != no_field && seen_[field]) {
                return reader_.fail(ReadErrorKind::DuplicateField,
                                    "duplicate field `" + std::string(shape_.fields[field].key) + "`");
            }
            reader_.skip_white_space();
            if (reader_.at_end()) {
                return reader_.fail(ReadErrorKind::EndOfInputObject, "end of input inside an object");
            }
            if (reader_.peek() != ':') return reader_.fail(ReadErrorKind::ExpectedColon, "\":\" was expected");
            reader_.advance();
            // Unknown keys are skipped whole, so an unknown member may hold any value, including
            // nested objects and arrays.
            if (!(field == no_field ? reader_.skip_value() : read_field(field))) return false;
        }
        // Checked after the closing brace in shape order, so the first missing required field is
        // the one named.
        for (std::size_t i = 0; i < shape_.fields.size(); ++i) {
            if (shape_.fields[i].required && !seen_[i]) {
                return reader_.fail(ReadErrorKind::MissingField,
                                    "missing field `" + std::string(shape_.fields[i].key) + "`");
            }
        }
        return true;
    }

    bool read_array() {
        reader_.advance();
        const std::size_t count = shape_.fields.size();
        // Reads exactly count elements, and a ] before that reports how many were found: with two
        // fields, ["a"] fails as length 1.
        for (std::size_t i = 0; i < count; ++i) {
            reader_.skip_white_space();
            if (reader_.at_end()) return reader_.fail(ReadErrorKind::EndOfInputList, "end of input inside a list");
            if (reader_.peek() == ']') return fail_length(i);
            if (i > 0) {
                if (reader_.peek() != ',') {
                    return reader_.fail(ReadErrorKind::ExpectedCommaOrBracket, "\",\" or \"]\" was expected");
                }
                reader_.advance();
                reader_.skip_white_space();
                if (!reader_.at_end() && reader_.peek() == ']') {
                    return reader_.fail(ReadErrorKind::TrailingComma, "trailing comma");
                }
            }
            if (!read_field(i)) return false;
        }
        reader_.skip_white_space();
        if (reader_.at_end()) return reader_.fail(ReadErrorKind::EndOfInputList, "end of input inside a list");
        if (reader_.peek() == ']') {
            reader_.advance();
            return true;
        }
        // An extra element is not read: a comma then ] is a trailing comma, and anything else is
        // reported as trailing characters, as in ["a","b","c"] with two fields.
        if (reader_.peek() == ',') {
            reader_.advance();
            reader_.skip_white_space();
            if (!reader_.at_end() && reader_.peek() == ']') {
                return reader_.fail(ReadErrorKind::TrailingComma, "trailing comma");
            }
        }
        return reader_.fail(ReadErrorKind::TrailingCharacters, "trailing characters");
    }

    bool fail_length(std::size_t found) {
        const std::size_t count = shape_.fields.size();
        std::string description = "invalid length " + std::to_string(found) + " where ";
        shape_.describe(description);
        // With two fields and one found, this gives "invalid length 1 where", then the shape, then
        // "with 2 elements was expected".
        description += " with " + std::to_string(count) + (count == 1 ? " element" : " elements");
        description += " was expected";
        return reader_.fail(ReadErrorKind::InvalidLength, std::move(description));
    }

    bool read_field(std::size_t field) {
        reader_.skip_white_space();
        if (reader_.at_end()) {
            return reader_.fail(ReadErrorKind::EndOfInputValue, "end of input where a value was expected");
        }
        // An explicit null on an optional field also counts as seen, so a repeated key after it is
        // still a duplicate.
        seen_[field] = true;
        if (reader_.peek() == '"') {
            std::string_view text;
            if (!reader_.read_string(value_scratch_, text)) return false;
            slots_[field].emplace(text);
            return true;
        }
        // null is allowed only for an optional field; for a required one it falls through to a
        // WrongType error naming null.
        if (reader_.peek() == 'n' && !shape_.fields[field].required) {
            slots_[field].reset();
            return reader_.read_literal("null");
        }
        return reader_.fail_wrong_type("a string");
    }

    Reader reader_;
    const StringRecordShape& shape_;
    StringFields slots_;
    std::vector<bool> seen_;
    // Reused across members for the decoded text of escaped keys and values respectively.
    std::string key_scratch_;
    std::string value_scratch_;
};

}  // namespace

Result<StringFields, ReadError> read_string_record(std::string_view input, const StringRecordShape& shape) {
    return StringRecordReader(input, shape).read();
}

}  // namespace vx::json
