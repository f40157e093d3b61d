#pragma once
// Outcome of reading a JSON record: the record, or the reader's error with its position.
#include <cstddef>
#include <string>
#include <utility>
#include <variant>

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

template <class T>
class ReadResult {
public:
    ReadResult(T value) : state_(std::move(value)) {}
    ReadResult(ReadError error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    const ReadError& error() const { return std::get<1>(state_); }

private:
    std::variant<T, ReadError> state_;
};

}  // namespace vx::json
