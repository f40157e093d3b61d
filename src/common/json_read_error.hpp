#pragma once
// Why the reader stopped, and where: what a failed read of a JSON record gives.
#include <cstddef>
#include <string>

namespace vx::json {

// What went wrong, so callers and tests can tell the failures apart without parsing words.
enum class ReadErrorKind {
    EndOfInputValue,   // where a value was expected
    EndOfInputObject,  // inside an object
    EndOfInputList,    // inside an array
    EndOfInputString,  // inside a string
    ExpectedValue,
    ExpectedColon,
    ExpectedCommaOrBrace,
    ExpectedCommaOrBracket,
    KeyMustBeString,
    TrailingComma,
    InvalidEscape,
    InvalidNumber,
    InvalidLiteral,
    ControlCharacter,  // a raw byte below 0x20 inside a string
    LoneSurrogate,
    InvalidUtf8,
    WrongType,
    DuplicateField,
    MissingField,
    InvalidLength,     // positional form with the wrong element count
    TrailingCharacters,
};

struct ReadError {
    std::string description;  // in the reader's own words
    std::size_t line = 1;     // 1-based, where reading stopped
    std::size_t column = 1;   // 1-based byte column
    ReadErrorKind kind = ReadErrorKind::ExpectedValue;
};

}  // namespace vx::json
