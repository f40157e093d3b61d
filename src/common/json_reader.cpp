/*
 * Implements the strict JSON pull reader: scanning white space, strings, escapes, numbers and
 * literals, and skipping whole values without recursion. Every step moves pos_ forward through the
 * input. On a problem it calls fail, which records one ReadError and returns false, so callers
 * simply pass false up. read_string decodes into a scratch buffer only once an escape appears,
 * while skip_string and skip_value only validate. fail_wrong_type reads a mismatching scalar
 * before reporting it, so that scalar's own syntax error takes precedence.
 */
#include "common/json_reader.hpp"

#include <utility>

#include "common/ascii.hpp"
#include "common/utf8.hpp"

namespace vx::json {
namespace {

bool is_high_surrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

// Stops at the first other byte or at the end; it never fails.
void Reader::skip_white_space() {
    while (pos_ < in_.size()) {
        const char c = in_[pos_];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
        ++pos_;
    }
}

bool Reader::fail(ReadErrorKind kind, std::string description) {
    // The position is only needed on failure, so it is counted here and not while reading.
    std::size_t line = 1;
    std::size_t line_start = 0;
    // Each line feed before pos_ bumps the line and moves line_start past it. For input {,
    // newline, two spaces, x, failing at pos_ 4, the line is 2 and the column is 4 - 2 + 1 = 3.
    for (std::size_t i = 0; i < pos_; ++i) {
        if (in_[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    // Each failure overwrites error_, so only the latest one is kept.
    error_ = ReadError{std::move(description), line, pos_ - line_start + 1, kind};
    return false;
}

// Reads exactly four hex digits, most significant first: 00e9 gives 0xE9. Running out of input
// counts as an unfinished string, since this is only reached inside one.
bool Reader::read_hex4(char32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at_end()) return fail(ReadErrorKind::EndOfInputString, "end of input inside a string");
        const int digit = ascii::hex_value(in_[pos_]);
        if (digit < 0) return fail(ReadErrorKind::InvalidEscape, "invalid escape");
        value = value * 16 + static_cast<char32_t>(digit);
        ++pos_;
    }
    return true;
}

bool Reader::decode_escape(std::string& out) {
    // On entry pos_ is at the backslash; the escape letter follows it.
    ++pos_;  // the backslash
    if (at_end()) return fail(ReadErrorKind::EndOfInputString, "end of input inside a string");
    const char c = in_[pos_];
    switch (c) {
        case '"': case '\\': case '/': out += c; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            ++pos_;
            char32_t unit;
            if (!read_hex4(unit)) return false;
            // A low surrogate cannot begin a pair.
            if (is_low_surrogate(unit)) {
                return fail(ReadErrorKind::LoneSurrogate, "low surrogate escape without a high one");
            }
            if (is_high_surrogate(unit)) {
                if (in_.substr(pos_, 2) != "\\u") {
                    return fail(ReadErrorKind::LoneSurrogate, "high surrogate escape without a low one");
                }
                pos_ += 2;
                char32_t low;
                if (!read_hex4(low)) return false;
                if (!is_low_surrogate(low)) {
                    return fail(ReadErrorKind::LoneSurrogate, "high surrogate escape without a low one");
                }
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
            append_utf8(out, unit);
            // Returns here because read_hex4 already moved past the digits; the shared ++pos_
            // below is only for one-letter escapes.
            return true;
        }
        default: return fail(ReadErrorKind::InvalidEscape, "invalid escape");
    }
    ++pos_;
    return true;
}

bool Reader::read_string(std::string& scratch, std::string_view& text) {
    ++pos_;  // the opening quotation mark
    const std::size_t start = pos_;
    // While no escape has appeared nothing is copied, and the result can view the input in place.
    std::size_t run = pos_;  // start of the bytes not yet copied to scratch
    bool escaped = false;
    for (;;) {
        if (at_end()) return fail(ReadErrorKind::EndOfInputString, "end of input inside a string");
        const auto b = static_cast<unsigned char>(in_[pos_]);
        if (b == '"') {
            if (escaped) {
                // After an escape, the plain tail since the last one is appended, so text views
                // scratch instead of the input.
                scratch.append(in_.substr(run, pos_ - run));
                text = scratch;
            } else {
                text = in_.substr(start, pos_ - start);
            }
            ++pos_;
            return true;
        }
        if (b == '\\') {
            // Scratch is cleared only at the first escape, so one buffer can serve many calls
            // while later escapes in the same string keep appending.
            if (!escaped) scratch.clear();
            escaped = true;
            // Copies the plain bytes before the backslash; decode_escape then appends the decoded
            // character and moves pos_ past the escape.
            scratch.append(in_.substr(run, pos_ - run));
            if (!decode_escape(scratch)) return false;
            run = pos_;
        } else if (b < 0x20) {
            return fail(ReadErrorKind::ControlCharacter, "control character in a string");
        } else if (b < 0x80) {
            ++pos_;
        } else if (!decode_utf8(in_, pos_)) {
            return fail(ReadErrorKind::InvalidUtf8, "invalid code point");
        }
    }
}

bool Reader::skip_string() {
    ++pos_;  // the opening quotation mark
    for (;;) {
        if (at_end()) return fail(ReadErrorKind::EndOfInputString, "end of input inside a string");
        const auto b = static_cast<unsigned char>(in_[pos_]);
        if (b == '"') {
            ++pos_;
            return true;
        }
        if (b < 0x20) return fail(ReadErrorKind::ControlCharacter, "control character in a string");
        if (b != '\\') {
            ++pos_;
            continue;
        }
        ++pos_;
        if (at_end()) return fail(ReadErrorKind::EndOfInputString, "end of input inside a string");
        const char c = in_[pos_];
        if (c == 'u') {
            ++pos_;
            char32_t ignored;
            if (!read_hex4(ignored)) return false;
        } else if (std::string_view("\"\\/bfnrt").find(c) != std::string_view::npos) {
            ++pos_;
        } else {
            return fail(ReadErrorKind::InvalidEscape, "invalid escape");
        }
    }
}

// Follows JSON's number grammar: an optional minus, a single 0 or a run starting with 1 to 9, an
// optional fraction with at least one digit, and an optional exponent with an optional sign and at
// least one digit. -0.5e+3 passes, while 01, 1. and 1e fail.
bool Reader::skip_number() {
    const auto digit_here = [this] { return !at_end() && ascii::is_digit(in_[pos_]); };
    const auto skip_digits = [&] {
        while (digit_here()) ++pos_;
    };
    // Both callers have already seen a minus or a digit here, so indexing is in range.
    if (in_[pos_] == '-') ++pos_;
    if (!digit_here()) return fail(ReadErrorKind::InvalidNumber, "invalid number");
    if (in_[pos_] == '0') {
        ++pos_;
        if (digit_here()) return fail(ReadErrorKind::InvalidNumber, "invalid number");
    } else {
        skip_digits();
    }
    if (!at_end() && in_[pos_] == '.') {
        ++pos_;
        if (!digit_here()) return fail(ReadErrorKind::InvalidNumber, "invalid number");
        skip_digits();
    }
    if (!at_end() && (in_[pos_] == 'e' || in_[pos_] == 'E')) {
        ++pos_;
        if (!at_end() && (in_[pos_] == '+' || in_[pos_] == '-')) ++pos_;
        if (!digit_here()) return fail(ReadErrorKind::InvalidNumber, "invalid number");
        skip_digits();
    }
    return true;
}

// Works byte by byte, so nul at the end reports end of input while nulx reports a misspelt
// literal. Bytes right after the word, as in truex, are left for the caller.
bool Reader::read_literal(std::string_view word) {
    for (const char expected : word) {
        if (at_end()) return fail(ReadErrorKind::EndOfInputValue, "end of input where a value was expected");
        if (in_[pos_] != expected) return fail(ReadErrorKind::InvalidLiteral, "misspelt literal");
        ++pos_;
    }
    return true;
}

// One member's key, white space and colon; the value after it is left to skip_value's loop.
bool Reader::skip_member_key() {
    if (at_end()) return fail(ReadErrorKind::EndOfInputValue, "end of input where a value was expected");
    if (in_[pos_] != '"') return fail(ReadErrorKind::KeyMustBeString, "a key must be a string");
    if (!skip_string()) return false;
    skip_white_space();
    if (at_end()) return fail(ReadErrorKind::EndOfInputObject, "end of input inside an object");
    if (in_[pos_] != ':') return fail(ReadErrorKind::ExpectedColon, "\":\" was expected");
    ++pos_;
    return true;
}

bool Reader::skip_value() {
    // For example, [{ means an object is open inside an array.
    std::string open;  // one byte per open level: '{' or '['
    for (;;) {
        // A value is expected here.
        skip_white_space();
        if (at_end()) return fail(ReadErrorKind::EndOfInputValue, "end of input where a value was expected");
        switch (in_[pos_]) {
            case '{':
                ++pos_;
                skip_white_space();
                if (at_end()) return fail(ReadErrorKind::EndOfInputObject, "end of input inside an object");
                // An empty object is a complete value, so it goes on to the closing loop like a
                // scalar.
                if (in_[pos_] == '}') {
                    ++pos_;
                    break;
                }
                // A non-empty object pushes a level and reads its first key before looping back
                // for the value.
                open += '{';
                if (!skip_member_key()) return false;
                continue;
            case '[':
                ++pos_;
                skip_white_space();
                if (at_end()) return fail(ReadErrorKind::EndOfInputList, "end of input inside a list");
                if (in_[pos_] == ']') {
                    ++pos_;
                    break;
                }
                open += '[';
                // A non-empty array pushes a level and loops back to read its first element.
                continue;
            case '"':
                if (!skip_string()) return false;
                break;
            case 't':
                if (!read_literal("true")) return false;
                break;
            case 'f':
                if (!read_literal("false")) return false;
                break;
            case 'n':
                if (!read_literal("null")) return false;
                break;
            default:
                if (in_[pos_] != '-' && !ascii::is_digit(in_[pos_])) {
                    return fail(ReadErrorKind::ExpectedValue, "a value was expected");
                }
                if (!skip_number()) return false;
                break;
        }
        // A value has ended: close the levels it ends, up to one that takes another member.
        for (;;) {
            // With nothing open, the value just read was the whole value; any bytes after it are
            // left to the caller.
            if (open.empty()) return true;
            skip_white_space();
            const bool in_object = open.back() == '{';
            const char close = in_object ? '}' : ']';
            if (at_end()) {
                return in_object ? fail(ReadErrorKind::EndOfInputObject, "end of input inside an object")
                                 : fail(ReadErrorKind::EndOfInputList, "end of input inside a list");
            }
            // Closing a container also ends a value of the level outside it, so the loop
            // continues. For [[1]], both levels close here after the 1.
            if (in_[pos_] == close) {
                ++pos_;
                open.pop_back();
                continue;
            }
            if (in_[pos_] != ',') {
                return in_object ? fail(ReadErrorKind::ExpectedCommaOrBrace, "\",\" or \"}\" was expected")
                                 : fail(ReadErrorKind::ExpectedCommaOrBracket, "\",\" or \"]\" was expected");
            }
            ++pos_;
            skip_white_space();
            // A comma directly before the closing bracket is rejected. In an object, the next key
            // is read here, so the outer loop reads only its value.
            if (!at_end() && in_[pos_] == close) return fail(ReadErrorKind::TrailingComma, "trailing comma");
            if (in_object && !skip_member_key()) return false;
            break;
        }
    }
}

// Fails with another kind only at the end of input or on a malformed scalar. Objects and arrays
// are named without being read.
bool Reader::fail_wrong_type(std::string_view expected) {
    if (at_end()) return fail(ReadErrorKind::EndOfInputValue, "end of input where a value was expected");
    const std::size_t start = pos_;
    std::string_view found;
    switch (in_[pos_]) {
        case '{': found = "an object"; break;
        case '[': found = "an array"; break;
        case '"': {
            std::string scratch;
            std::string_view ignored;
            if (!read_string(scratch, ignored)) return false;
            found = "a string";
            break;
        }
        case 't':
            if (!read_literal("true")) return false;
            found = "a boolean";
            break;
        case 'f':
            if (!read_literal("false")) return false;
            found = "a boolean";
            break;
        case 'n':
            if (!read_literal("null")) return false;
            found = "null";
            break;
        default:
            if (in_[pos_] != '-' && !ascii::is_digit(in_[pos_])) {
                return fail(ReadErrorKind::ExpectedValue, "a value was expected");
            }
            if (!skip_number()) return false;
            found = "a number";
            break;
    }
    // The column then marks where the value starts: for 12 where a string was wanted, the error
    // points at the 1, not past the 2.
    pos_ = start;  // point at the value that does not fit
    std::string description(found);
    description += " was found where ";
    description += expected;
    description += " was expected";
    return fail(ReadErrorKind::WrongType, std::move(description));
}

}  // namespace vx::json
