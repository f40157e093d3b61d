#pragma once
// Strict JSON pull reader over bytes: one forward pass, no document tree, no recursion.
// The caller drives it token by token; every failing call records one ReadError with the
// position where reading stopped and returns false.
#include <cstddef>
#include <string>
#include <string_view>

#include "common/json_read_error.hpp"

namespace vx::json {

class Reader {
public:
    explicit Reader(std::string_view input) : in_(input) {}

    // Advances over JSON's four white-space bytes only: space, tab, line feed, carriage return.
    void skip_white_space();
    bool at_end() const { return pos_ == in_.size(); }
    char peek() const { return in_[pos_]; }  // only when !at_end()
    void advance() { ++pos_; }

    // The next byte is the opening quotation mark. Decodes the escapes; the text must be valid
    // UTF-8 without an unpaired surrogate escape. `text` views the input in place when the string
    // holds no escape, else `scratch`, which then holds the decoded text.
    bool read_string(std::string& scratch, std::string_view& text);

    // The next byte begins `word` (null, true or false), which must follow exactly.
    bool read_literal(std::string_view word);

    // Checks one value of any kind for syntax and discards it. Strings in it are checked for
    // escapes and raw control bytes only; numbers are never converted. Open arrays and objects are
    // kept on an explicit stack, so the depth is bounded by memory, not by the call stack.
    bool skip_value();

    // For a value where `expected` was wanted: reads the value when it is a scalar (so a malformed
    // one reports its own syntax error) and then fails with WrongType naming what was found.
    bool fail_wrong_type(std::string_view expected);

    bool fail(ReadErrorKind kind, std::string description);
    const ReadError& error() const { return error_; }

private:
    bool decode_escape(std::string& out);
    bool read_hex4(char32_t& value);
    bool skip_string();
    bool skip_number();
    bool skip_member_key();

    std::string_view in_;
    std::size_t pos_ = 0;
    ReadError error_;
};

}  // namespace vx::json
