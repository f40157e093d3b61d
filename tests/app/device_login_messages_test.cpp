/*
 * Checks DeviceLoginRequest::serialize byte for byte, and checks parse_device_login_response
 * against a table of bodies. The request body is fixed key text plus each field as append_string
 * writes it. The response parser accepts an object whose loginUrl is a string, null or absent, or
 * an array of exactly one such value. It skips every other key's value and reports each failure as
 * a ReadErrorKind with a description, line and column. A last test nests a skipped value 100000
 * levels deep.
 */
#include "app/device_login_messages.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "common/json_writer.hpp"

namespace vx::json {
// Prints the kind as its number, so gtest can show it in failures.
void PrintTo(ReadErrorKind kind, std::ostream* os) { *os << "kind " << static_cast<int>(kind); }
}  // namespace vx::json

namespace {

using vx::DeviceLoginRequest;
using Kind = vx::json::ReadErrorKind;

struct RequestCase {
    const char* name;
    DeviceLoginRequest request;
    std::string body;
    friend void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }
};

class RequestBody : public testing::TestWithParam<RequestCase> {};

// The length of text as append_string writes it, without the quotes. a"b (3 bytes) comes out as
// a\"b, which is 4.
std::size_t written_length(const std::string& text) {
    std::string out;
    vx::json::append_string(out, text);
    return out.size() - 2;  // without the quotation marks
}

TEST_P(RequestBody, IsByteExactAndOfTheFixedLength) {
    const auto& c = GetParam();
    std::string out;
    c.request.serialize(out);
    EXPECT_EQ(out, c.body);
    // 48 is the length of {"token":"","usbSerialNumber":"","returnUrl":""}, so the body is that
    // plus each field's written length.
    EXPECT_EQ(out.size(), 48 + written_length(c.request.token) + written_length(c.request.usbSerialNumber) +
                              written_length(c.request.returnUrl));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RequestBody,
    testing::Values(
        RequestCase{"all_empty", {"", "", ""}, R"({"token":"","usbSerialNumber":"","returnUrl":""})"},
        RequestCase{"default_return_url_slash_unescaped",
                    {"tok", "AA04012700013", "/Dashboard"},
                    R"({"token":"tok","usbSerialNumber":"AA04012700013","returnUrl":"/Dashboard"})"},
        RequestCase{"quote_backslash_tab",
                    {"t", "S", "a\"b\\c\td"},
                    R"({"token":"t","usbSerialNumber":"S","returnUrl":"a\"b\\c\td"})"},
        RequestCase{"other_controls_lower_hex",
                    {std::string("\x1f\x1b\x01\0\x7f", 5), "S", "\b\f\n\r"},
                    "{\"token\":\"\\u001f\\u001b\\u0001\\u0000\x7f\",\"usbSerialNumber\":\"S\","
                    "\"returnUrl\":\"\\b\\f\\n\\r\"}"},
        RequestCase{"cyrillic_and_outside_bmp_raw",
                    {"\xD0\x96", "S", "/\xF0\x9F\x98\x80"},
                    "{\"token\":\"\xD0\x96\",\"usbSerialNumber\":\"S\",\"returnUrl\":\"/\xF0\x9F\x98\x80\"}"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(RequestBody, AppendsToTheBuffer) {
    std::string out = "prefix";
    DeviceLoginRequest{"a", "B", "/"}.serialize(out);
    EXPECT_EQ(out, R"(prefix{"token":"a","usbSerialNumber":"B","returnUrl":"/"})");
    // 13-character serial, the 10-byte default return URL, a token of n plain bytes: 71 + n.
    std::string sized;
    DeviceLoginRequest{std::string(40, 'x'), "ABCDEFGHIJKLM", "/Dashboard"}.serialize(sized);
    // 71 is 48 plus the 13 bytes of the serial plus the 10 of "/Dashboard".
    EXPECT_EQ(sized.size(), 71u + 40u);
}

struct AnswerCase {
    const char* name;
    std::string body;
    bool ok;
    std::optional<std::string> login_url;  // when ok
    Kind kind;                             // when not ok
    const char* phrase;                    // a phrase the error description must hold
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

// Builds a case that must parse; its kind and phrase are not read.
AnswerCase url(const char* name, std::string body, std::optional<std::string> login_url) {
    return {name, std::move(body), true, std::move(login_url), Kind::ExpectedValue, ""};
}
// Builds a case that must fail. The default phrase "" is found at position 0 of any description,
// so it checks nothing about the wording.
AnswerCase error(const char* name, std::string body, Kind kind, const char* phrase = "") {
    return {name, std::move(body), false, std::nullopt, kind, phrase};
}

class Answer : public testing::TestWithParam<AnswerCase> {};

TEST_P(Answer, GivesTheRecordOrTheErrorKind) {
    const auto& c = GetParam();
    const auto result = vx::parse_device_login_response(c.body);
    if (c.ok) {
        // Shows the parser's description if a body that should parse does not.
        ASSERT_TRUE(result.has_value()) << result.error().description;
        EXPECT_EQ(result.value().loginUrl, c.login_url);
        return;
    }
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, c.kind) << result.error().description;
    EXPECT_NE(result.error().description.find(c.phrase), std::string::npos) << result.error().description;
}

const std::string u = "https://x.example/l?a=1";

// Key matching is exact and case-sensitive after escapes are decoded. A second loginUrl fails even
// when the first was null, while other repeated keys pass. Inside skipped values, invalid UTF-8
// and lone surrogate escapes pass. Raw control characters, bad escapes, malformed numbers and
// misspelt literals still fail there.
INSTANTIATE_TEST_SUITE_P(
    Table, Answer,
    testing::Values(
        url("only_key", R"({"loginUrl":"https:\/\/x.example\/l?a=1"})", u),
        url("white_space_everywhere", " \r\n{\t\"loginUrl\"\n:\r\n\"" + u + "\" \t}\r\n ", u),
        url("null_is_absent", R"({"loginUrl":null})", std::nullopt),
        url("empty_object", "{}", std::nullopt),
        url("other_keys_only", R"({"a":[{"b":[1,-2.5e3,true,false,null,"s"]}],"c":{}})", std::nullopt),
        url("other_keys_around", R"({"a":[[{}]],"loginUrl":")" + u + R"(","b":{"c":[{"d":null}]}})", u),
        url("other_key_twice", R"({"a":1,"a":"x","loginUrl":"u"})", "u"),
        url("capital_l_is_another_key", R"({"LoginUrl":"u"})", std::nullopt),
        url("lower_case_is_another_key", R"({"loginurl":"u"})", std::nullopt),
        url("underscore_is_another_key", R"({"login_url":"u"})", std::nullopt),
        url("escaped_letter_matches", R"({"login\u0055rl":"u"})", "u"),
        url("empty_string", R"({"loginUrl":""})", ""),
        url("escapes_decoded_nothing_trimmed", R"({"loginUrl":" a\u00e9\ud83d\ude00\n "})",
            " a\xC3\xA9\xF0\x9F\x98\x80\n "),
        url("array_string", R"(["u"])", "u"),
        url("array_null", "[ null ]", std::nullopt),
        url("line_break_after", "{}\n", std::nullopt),
        url("invalid_utf8_in_skipped_string", "{\"a\":[\"\xFF\xC0\xAF\"],\"b\":{\"\xFE\":1},\"loginUrl\":\"u\"}",
            "u"),
        url("lone_surrogate_in_skipped_string", R"({"a":"\udc00\ud800","loginUrl":"u"})", "u"),
        url("thousand_digit_skipped_number", "{\"n\":" + std::string(1000, '9') + ",\"loginUrl\":\"u\"}", "u"),
        error("duplicate_first_null", R"({"loginUrl":null,"loginUrl":"u"})", Kind::DuplicateField, "`loginUrl`"),
        error("duplicate_first_string", R"({"loginUrl":"u","x":1,"loginUrl":null})", Kind::DuplicateField,
              "`loginUrl`"),
        error("duplicate_escaped", R"({"loginUrl":"u","\u006coginUrl":"v"})", Kind::DuplicateField, "`loginUrl`"),
        // Reported before the colon: what follows the repeated key does not matter.
        error("duplicate_before_colon", R"({"loginUrl":"u","loginUrl")", Kind::DuplicateField, "`loginUrl`"),
        error("url_number", R"({"loginUrl":1})", Kind::WrongType, "a string"),
        error("url_true", R"({"loginUrl":true})", Kind::WrongType, "a string"),
        error("url_false", R"({"loginUrl":false})", Kind::WrongType, "a string"),
        error("url_array", R"({"loginUrl":["u"]})", Kind::WrongType, "a string"),
        error("url_object", R"({"loginUrl":{}})", Kind::WrongType, "a string"),
        error("url_malformed_number", R"({"loginUrl":01})", Kind::InvalidNumber),
        error("array_element_number", "[1]", Kind::WrongType, "a string"),
        error("empty_array", "[]", Kind::InvalidLength, "struct DeviceLoginResponse with 1 element"),
        error("array_of_two", R"(["u","v"])", Kind::TrailingCharacters),
        error("array_comma_then_bracket", R"(["u",])", Kind::TrailingComma),
        error("array_comma_at_end", R"(["u",)", Kind::TrailingCharacters),
        error("array_other_byte", R"(["u"})", Kind::TrailingCharacters),
        error("array_unclosed", R"(["u")", Kind::EndOfInputList),
        error("array_open_only", "[ ", Kind::EndOfInputList),
        error("bare_string", R"("u")", Kind::WrongType, "struct DeviceLoginResponse"),
        error("bare_number", "-1.5", Kind::WrongType, "struct DeviceLoginResponse"),
        error("bare_true", "true", Kind::WrongType, "struct DeviceLoginResponse"),
        error("bare_false", "false", Kind::WrongType, "struct DeviceLoginResponse"),
        error("bare_null", "null", Kind::WrongType, "struct DeviceLoginResponse"),
        error("bare_malformed_literal", "nulL", Kind::InvalidLiteral),
        error("empty_body", "", Kind::EndOfInputValue),
        error("white_space_only", " \n\t\r", Kind::EndOfInputValue),
        error("byte_order_mark", "\xEF\xBB\xBF{}", Kind::ExpectedValue),
        error("second_object", "{}{}", Kind::TrailingCharacters),
        error("nul_after", std::string("{}\0", 3), Kind::TrailingCharacters),
        error("object_not_closed", R"({"loginUrl":"u")", Kind::EndOfInputObject),
        error("object_open_only", "{", Kind::EndOfInputObject),
        error("eof_before_colon", R"({"loginUrl")", Kind::EndOfInputObject),
        error("eof_after_colon", R"({"loginUrl":)", Kind::EndOfInputValue),
        error("eof_after_comma", R"({"a":1,)", Kind::EndOfInputValue),
        error("eof_inside_key", R"({"login)", Kind::EndOfInputString),
        error("eof_inside_url", R"({"loginUrl":"ht)", Kind::EndOfInputString),
        error("eof_inside_skipped", R"({"a":[1,{"b":)", Kind::EndOfInputValue),
        error("trailing_comma", R"({"loginUrl":"u",})", Kind::TrailingComma),
        error("first_key_not_string", "{loginUrl:1}", Kind::KeyMustBeString),
        error("later_key_not_string", R"({"a":1, 2:3})", Kind::KeyMustBeString),
        error("missing_comma", R"({"a":1 "loginUrl":"u"})", Kind::ExpectedCommaOrBrace),
        error("missing_colon", R"({"loginUrl" "u"})", Kind::ExpectedColon),
        error("missing_colon_other_key", R"({"a"=1})", Kind::ExpectedColon),
        error("skipped_missing_bracket_comma", R"({"a":[1 2]})", Kind::ExpectedCommaOrBracket),
        error("skipped_object_close_in_array", R"({"a":[1}})", Kind::ExpectedCommaOrBracket),
        error("invalid_utf8_in_url", "{\"loginUrl\":\"a\xFF\"}", Kind::InvalidUtf8, "invalid code point"),
        error("overlong_utf8_in_key", "{\"\xC0\xAF\":1}", Kind::InvalidUtf8, "invalid code point"),
        error("raw_tab_in_url", "{\"loginUrl\":\"a\tb\"}", Kind::ControlCharacter),
        error("raw_tab_in_key", "{\"a\tb\":1}", Kind::ControlCharacter),
        error("raw_tab_in_skipped", "{\"a\":{\"b\":\"\t\"}}", Kind::ControlCharacter),
        error("lone_high_surrogate_in_url", R"({"loginUrl":"\ud83d"})", Kind::LoneSurrogate),
        error("low_surrogate_first_in_url", R"({"loginUrl":"\ude00\ud83d"})", Kind::LoneSurrogate),
        error("lone_surrogate_in_key", R"({"\ud83dx":1})", Kind::LoneSurrogate),
        error("invalid_escape_in_url", R"({"loginUrl":"\U0041"})", Kind::InvalidEscape),
        error("invalid_escape_in_skipped", R"({"a":"\'"})", Kind::InvalidEscape),
        error("skipped_leading_zero", R"({"a":00})", Kind::InvalidNumber),
        error("skipped_bare_fraction", R"({"a":.5})", Kind::ExpectedValue),
        error("skipped_misspelt_literal", R"({"a":[tru]})", Kind::InvalidLiteral),
        error("skipped_capital_literal", R"({"a":True})", Kind::ExpectedValue)),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(AnswerErrors, CarryThePosition) {
    const auto bom = vx::parse_device_login_response("\xEF\xBB\xBF{}");
    ASSERT_FALSE(bom.has_value());
    EXPECT_EQ(bom.error().line, 1u);
    EXPECT_EQ(bom.error().column, 1u);
    // Right after the repeated key, before its colon.
    const auto duplicate = vx::parse_device_login_response("{\"loginUrl\":null,\r\n \"loginUrl\" :1}");
    ASSERT_FALSE(duplicate.has_value());
    EXPECT_EQ(duplicate.error().line, 2u);
    EXPECT_EQ(duplicate.error().column, 12u);
    std::string phrase;
    // Appends the text that WrongType descriptions use for the whole expected value, as in
    // bare_string.
    vx::describe_expected_login_response(phrase);
    EXPECT_EQ(phrase, "struct DeviceLoginResponse");
}

// No recursion while skipping: run this under the sanitizer build too.
TEST(AnswerSkipping, HundredThousandLevelsAreSkipped) {
    constexpr std::size_t depth = 100'000;
    std::string mixed;
    // Even levels open an array and odd levels an object with key "k", starting with an array
    // outside.
    for (std::size_t i = 0; i < depth; ++i) mixed += i % 2 ? "{\"k\":" : "[";
    mixed += "0";
    // Closes in reverse order: level 99999 is odd and closes first with "}", and level 0 closes
    // last with "]".
    for (std::size_t i = depth; i-- > 0;) mixed += i % 2 ? "}" : "]";
    const auto result = vx::parse_device_login_response("{\"deep\":" + mixed + ",\"loginUrl\":\"u\"}");
    ASSERT_TRUE(result.has_value()) << result.error().description;
    EXPECT_EQ(result.value().loginUrl, "u");
    const auto one_short =
        vx::parse_device_login_response("{\"deep\":" + mixed.substr(0, mixed.size() - 1) + "}");
    ASSERT_FALSE(one_short.has_value());
    EXPECT_EQ(one_short.error().kind, Kind::ExpectedCommaOrBracket);
}

}  // namespace
