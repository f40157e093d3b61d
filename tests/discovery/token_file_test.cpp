/*
 * Tests parse_usb_token_file, which reads JSON text into a UsbTokenFile record with a required
 * masterToken string and optional deviceName, email and companyName, or gives a read error
 * carrying a kind, a description, a line and a column. Accepted text is either an object with its
 * keys in any order, where extra keys are checked for well-formed JSON and skipped, or a
 * four-element array in field order. Rejected text is checked only for the error kind, while
 * separate tests check the description phrases, the error position, and that very deeply nested
 * skipped values still parse.
 */
#include "discovery/token_file.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vx {
// Prints a record in failure messages with absent optional fields as none and present ones quoted,
// so an empty string and a missing field look different.
void PrintTo(const UsbTokenFile& f, std::ostream* os) {
    const auto field = [os](const std::optional<std::string>& v) { *os << (v ? '"' + *v + '"' : "none"); };
    *os << "{";
    field(f.deviceName);
    *os << ", \"" << f.masterToken << "\", ";
    field(f.email);
    *os << ", ";
    field(f.companyName);
    *os << "}";
}
namespace json {
// Prints the error kind as its underlying number in failure messages.
void PrintTo(ReadErrorKind kind, std::ostream* os) { *os << "kind " << static_cast<int>(kind); }
}  // namespace json
}  // namespace vx

namespace {

using vx::UsbTokenFile;
using vx::json::ReadErrorKind;
using Kind = ReadErrorKind;

std::optional<std::string> none() { return std::nullopt; }

// The aggregate field order is deviceName, masterToken, email, companyName, so only the second
// slot is set here.
UsbTokenFile token_only(std::string token) { return UsbTokenFile{none(), std::move(token), none(), none()}; }

struct AcceptedCase {
    const char* name;
    std::string text;
    UsbTokenFile expected;
    friend void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }
};

class TokenFileAccepted : public testing::TestWithParam<AcceptedCase> {};

// On failure, prints the description and the line and column where reading stopped.
TEST_P(TokenFileAccepted, GivesTheRecord) {
    const auto result = vx::parse_usb_token_file(GetParam().text);
    ASSERT_TRUE(result.has_value()) << result.error().description << " at " << result.error().line << ":"
                             << result.error().column;
    // The whole record is compared with ==, and the PrintTo above shows both sides on a mismatch.
    EXPECT_EQ(result.value(), GetParam().expected);
}

// All four fields set; positional arrays give this record when their elements follow the same
// order.
const UsbTokenFile full{"Key", "T", "a@b.c", "Co"};

INSTANTIATE_TEST_SUITE_P(
    Table, TokenFileAccepted,
    testing::Values(
        AcceptedCase{"token_only", R"({"masterToken":"abc"})", token_only("abc")},
        AcceptedCase{"all_fields", R"({"deviceName":"Key","masterToken":"T","email":"a@b.c","companyName":"Co"})",
                     full},
        AcceptedCase{"reverse_order_with_all_white_space",
                     " \t\r\n{ \r\n\"companyName\"\t:\n\"Co\" ,\r\"email\" : \"a@b.c\"\n,\"masterToken\"\t:\"T\" , "
                     "\"deviceName\" :\"Key\"\t}\r\n",
                     full},
        AcceptedCase{"empty_token", R"({"masterToken":""})", token_only("")},
        AcceptedCase{"empty_device_name_is_present", R"({"deviceName":"","masterToken":"T"})",
                     UsbTokenFile{"", "T", none(), none()}},
        AcceptedCase{"nulls_are_none", R"({"deviceName":null,"masterToken":"T","email":null,"companyName":null})",
                     token_only("T")},
        AcceptedCase{"escaped_letter_in_key_matches", R"({"m\u0061sterToken":"T"})", token_only("T")},
        AcceptedCase{"other_case_and_underscore_are_extra_keys",
                     R"({"MasterToken":1,"master_token":2,"masterToken ":3,"masterToken":"T"})", token_only("T")},
        AcceptedCase{"extra_key_three_times_any_type",
                     R"({"x":[1,{"a":null}],"masterToken":"T","x":"s","x":-0.5e+10})", token_only("T")},
        AcceptedCase{"extra_values_of_every_kind",
                     R"({"a":true,"b":false,"c":null,"d":{},"e":[],"f":[[],{}],"g":{"k":[1,2,{"z":"y"}]},)"
                     R"("h":0,"i":-0,"j":1.25E-3,"k":"\"\\\/\b\f\n\r\t\u00e9","masterToken":"T"})",
                     token_only("T")},
        AcceptedCase{"lone_surrogate_in_skipped_string", R"({"x":"\ud800","y":["\uDC00x"],"masterToken":"T"})",
                     token_only("T")},
        AcceptedCase{"escapes_decoded", R"({"masterToken":"a\nb\tc\"d\\e\/f\b\f\r"})",
                     token_only("a\nb\tc\"d\\e/f\b\f\r")},
        AcceptedCase{"unicode_escapes_decoded", R"({"masterToken":"\u00E9\u0416\uD83D\uDE00\u0000"})",
                     token_only(std::string("\xC3\xA9\xD0\x96\xF0\x9F\x98\x80\0", 9))},
        AcceptedCase{"raw_utf8_kept", "{\"masterToken\":\"\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87 \xF0\x9F\x98\x80\"}",
                     token_only("\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87 \xF0\x9F\x98\x80")},
        AcceptedCase{"blanks_stay_in_value", R"({"masterToken":"  T \u00a0"})", token_only("  T \xC2\xA0")},
        AcceptedCase{"del_byte_allowed", "{\"masterToken\":\"a\x7f\"}", token_only("a\x7f")},
        AcceptedCase{"positional", R"([null,"T",null,null])", token_only("T")},
        AcceptedCase{"positional_full_with_white_space", "[ \"Key\" ,\n\"T\",\t\"a@b.c\" , \"Co\"\r\n]", full},
        AcceptedCase{"large_skipped_number", "{\"n\":-" + std::string(5000, '7') + ".0e-" + std::string(900, '9') +
                                                 ",\"masterToken\":\"T\"}",
                     token_only("T")}),
    [](const auto& param_info) { return param_info.param.name; });

struct RejectedCase {
    const char* name;
    std::string text;
    ReadErrorKind kind;
    friend void PrintTo(const RejectedCase& c, std::ostream* os) { *os << c.name; }
};

class TokenFileRejected : public testing::TestWithParam<RejectedCase> {};

// Only the kind is compared; the description is printed when it differs.
TEST_P(TokenFileRejected, GivesNoRecord) {
    const auto result = vx::parse_usb_token_file(GetParam().text);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, GetParam().kind) << result.error().description;
}

// Per the rows: empty or blank text ends before a value; a top-level value that is neither object
// nor array is the wrong type; a byte order mark, form feed, comments and non-ASCII blanks are not
// white space; masterToken must be present and a string; a field repeated, even after a null or
// through an escape, is a duplicate; errors inside skipped values count like any other; a misspelt
// null gives EndOfInputValue at the text's end but InvalidLiteral before a brace; arrays shorter
// than four are an invalid length, while a fifth element is trailing characters.
INSTANTIATE_TEST_SUITE_P(
    Table, TokenFileRejected,
    testing::Values(
        RejectedCase{"empty", "", Kind::EndOfInputValue},
        RejectedCase{"white_space_only", " \r\n\t", Kind::EndOfInputValue},
        RejectedCase{"top_string", R"("T")", Kind::WrongType},
        RejectedCase{"top_number", "12", Kind::WrongType},
        RejectedCase{"top_true", "true", Kind::WrongType},
        RejectedCase{"top_false", "false", Kind::WrongType},
        RejectedCase{"top_null", "null", Kind::WrongType},
        RejectedCase{"top_misspelt_literal", "nul", Kind::EndOfInputValue},
        RejectedCase{"byte_order_mark", "\xEF\xBB\xBF{\"masterToken\":\"T\"}", Kind::ExpectedValue},
        RejectedCase{"form_feed_before", "\f{\"masterToken\":\"T\"}", Kind::ExpectedValue},
        RejectedCase{"empty_object", "{}", Kind::MissingField},
        RejectedCase{"only_extra_keys", R"({"MasterToken":"T","master_token":"T"})", Kind::MissingField},
        RejectedCase{"token_null", R"({"masterToken":null})", Kind::WrongType},
        RejectedCase{"token_number", R"({"masterToken":1})", Kind::WrongType},
        RejectedCase{"token_true", R"({"masterToken":true})", Kind::WrongType},
        RejectedCase{"token_object", R"({"masterToken":{}})", Kind::WrongType},
        RejectedCase{"token_array", R"({"masterToken":["T"]})", Kind::WrongType},
        RejectedCase{"email_number", R"({"masterToken":"T","email":5})", Kind::WrongType},
        RejectedCase{"device_name_misspelt_null", R"({"masterToken":"T","deviceName":nul})", Kind::InvalidLiteral},
        RejectedCase{"device_name_capital_null", R"({"masterToken":"T","deviceName":Null})", Kind::ExpectedValue},
        RejectedCase{"email_twice_first_null", R"({"email":null,"masterToken":"T","email":"a"})",
                     Kind::DuplicateField},
        RejectedCase{"token_twice_once_escaped", R"({"masterToken":"T","master\u0054oken":"U"})",
                     Kind::DuplicateField},
        RejectedCase{"unterminated_extra_string", R"({"masterToken":"T","x":"abc)", Kind::EndOfInputString},
        RejectedCase{"leading_zero_number", R"({"masterToken":"T","x":012})", Kind::InvalidNumber},
        RejectedCase{"minus_alone", R"({"masterToken":"T","x":-})", Kind::InvalidNumber},
        RejectedCase{"fraction_without_digit", R"({"masterToken":"T","x":1.})", Kind::InvalidNumber},
        RejectedCase{"exponent_without_digit", R"({"masterToken":"T","x":1e+})", Kind::InvalidNumber},
        RejectedCase{"plus_sign", R"({"masterToken":"T","x":+1})", Kind::ExpectedValue},
        RejectedCase{"single_quotes", R"({"masterToken":"T","x":'a'})", Kind::ExpectedValue},
        RejectedCase{"single_quoted_key", R"({'masterToken':"T"})", Kind::KeyMustBeString},
        RejectedCase{"unquoted_key", R"({"masterToken":"T",x:1})", Kind::KeyMustBeString},
        RejectedCase{"lone_high_surrogate_in_token", R"({"masterToken":"\ud800"})", Kind::LoneSurrogate},
        RejectedCase{"high_then_high", R"({"masterToken":"\ud800\ud800"})", Kind::LoneSurrogate},
        RejectedCase{"low_surrogate_first", R"({"masterToken":"\udc00\ud800"})", Kind::LoneSurrogate},
        RejectedCase{"lone_surrogate_in_key", R"({"masterToken":"T","\udfff":1})", Kind::LoneSurrogate},
        RejectedCase{"raw_line_feed_in_token", "{\"masterToken\":\"a\nb\"}", Kind::ControlCharacter},
        RejectedCase{"raw_tab_in_skipped_string", "{\"masterToken\":\"T\",\"x\":[\"a\tb\"]}", Kind::ControlCharacter},
        RejectedCase{"bad_escape", R"({"masterToken":"\a"})", Kind::InvalidEscape},
        RejectedCase{"short_unicode_escape", R"({"masterToken":"\u12G4"})", Kind::InvalidEscape},
        RejectedCase{"bad_escape_in_skipped_string", R"({"masterToken":"T","x":"\x"})", Kind::InvalidEscape},
        RejectedCase{"trailing_comma", R"({"masterToken":"T",})", Kind::TrailingComma},
        RejectedCase{"trailing_comma_in_skipped_array", R"({"masterToken":"T","x":[1,]})", Kind::TrailingComma},
        RejectedCase{"trailing_comma_in_skipped_object", R"({"masterToken":"T","x":{"a":1,}})",
                     Kind::TrailingComma},
        RejectedCase{"comment", "{\"masterToken\":\"T\" // note\n}", Kind::ExpectedCommaOrBrace},
        RejectedCase{"block_comment", "/*x*/{\"masterToken\":\"T\"}", Kind::ExpectedValue},
        RejectedCase{"missing_colon", R"({"masterToken" "T"})", Kind::ExpectedColon},
        RejectedCase{"missing_comma", R"({"masterToken":"T" "email":null})", Kind::ExpectedCommaOrBrace},
        RejectedCase{"skipped_missing_comma", R"({"masterToken":"T","x":[1 2]})", Kind::ExpectedCommaOrBracket},
        RejectedCase{"skipped_missing_colon", R"({"masterToken":"T","x":{"a" 1}})", Kind::ExpectedColon},
        RejectedCase{"skipped_unclosed", R"({"masterToken":"T","x":[{"a":1})", Kind::EndOfInputList},
        RejectedCase{"unclosed_object", R"({"masterToken":"T")", Kind::EndOfInputObject},
        RejectedCase{"second_object", R"({"masterToken":"T"}{})", Kind::TrailingCharacters},
        RejectedCase{"nul_after", std::string("{\"masterToken\":\"T\"}\0", 20), Kind::TrailingCharacters},
        RejectedCase{"form_feed_after", "{\"masterToken\":\"T\"}\f", Kind::TrailingCharacters},
        RejectedCase{"no_break_space_after", "{\"masterToken\":\"T\"}\xC2\xA0", Kind::TrailingCharacters},
        RejectedCase{"stray_comma_after", "{\"masterToken\":\"T\"},", Kind::TrailingCharacters},
        RejectedCase{"positional_empty", "[]", Kind::InvalidLength},
        RejectedCase{"positional_three", R"([null,"T",null])", Kind::InvalidLength},
        RejectedCase{"positional_five", R"([null,"T",null,null,null])", Kind::TrailingCharacters},
        RejectedCase{"positional_trailing_comma", R"([null,"T",null,null,])", Kind::TrailingComma},
        RejectedCase{"positional_inner_trailing_comma", R"([null,"T",])", Kind::TrailingComma},
        RejectedCase{"positional_token_null", R"([null,null,null,null])", Kind::WrongType},
        RejectedCase{"positional_number", R"([null,"T",1,null])", Kind::WrongType},
        RejectedCase{"positional_missing_comma", R"([null "T",null,null])", Kind::ExpectedCommaOrBracket},
        RejectedCase{"positional_unclosed", R"([null,"T",null,null)", Kind::EndOfInputList}),
    [](const auto& param_info) { return param_info.param.name; });

// The fixed phrases and key names that the errors carry.
TEST(TokenFileErrors, NameTheRecordAndTheKey) {
    // Each row pairs input text with a phrase its description must contain: the expected-type
    // wording, the length message for a short array, and the key name in backticks for a missing
    // or repeated field.
    const struct {
        const char* text;
        const char* phrase;
    } cases[] = {
        {"true", "struct UsbTokenFile was expected"},
        {R"([null,"T",null])", "invalid length 3 where struct UsbTokenFile with 4 elements was expected"},
        {R"({"email":"x"})", "`masterToken`"},
        {R"({"masterToken":"T","companyName":null,"companyName":null})", "`companyName`"},
    };
    for (const auto& c : cases) {
        const auto result = vx::parse_usb_token_file(c.text);
        ASSERT_FALSE(result.has_value()) << c.text;
        EXPECT_NE(result.error().description.find(c.phrase), std::string::npos)
            << c.text << " gave: " << result.error().description;
    }
    // describe_expected_token_file writes into the string it is passed; starting from empty, the
    // result must be exactly the record name that the first row's message carries.
    std::string phrase;
    vx::describe_expected_token_file(phrase);
    EXPECT_EQ(phrase, "struct UsbTokenFile");
}

TEST(TokenFileErrors, PointAtTheLineAndColumnWhereReadingStopped) {
    const auto result = vx::parse_usb_token_file("{\n  \"masterToken\": \"T\",\n  \"email\": 7\n}");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().line, 3u);
    EXPECT_EQ(result.error().column, 12u);
}

// Deep skipped values must not grow the call stack: run this under the sanitizer build too.
TEST(TokenFileSkipping, DeeplyNestedExtraValueIsSkipped) {
    // The extra value comes before masterToken, so the parser must skip all 100000 levels to reach
    // the field.
    constexpr std::size_t depth = 100'000;
    std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    std::string objects;
    // Each level opens an object whose only key holds the next level, and the innermost holds 0
    // before all the braces close.
    for (std::size_t i = 0; i < depth; ++i) objects += "{\"k\":";
    objects += "0" + std::string(depth, '}');
    for (const std::string* nested : {&arrays, &objects}) {
        const auto result = vx::parse_usb_token_file("{\"x\":" + *nested + ",\"masterToken\":\"T\"}");
        ASSERT_TRUE(result.has_value()) << result.error().description;
        EXPECT_EQ(result.value().masterToken, "T");
    }
    // An unclosed skipped array at the same depth must give the list end-of-input kind.
    const auto unclosed = vx::parse_usb_token_file("{\"masterToken\":\"T\",\"x\":" + std::string(depth, '['));
    ASSERT_FALSE(unclosed.has_value());
    EXPECT_EQ(unclosed.error().kind, Kind::EndOfInputList);
}

}  // namespace
