/*
 * Gives a reference reading of a JSON text for fuzzing, using nlohmann's SAX parser. bring_in
 * rewrites the input first: outside strings each run of digits is cut to two digits, NUL bytes
 * become 0x01, and inside strings ill-formed UTF-8 and unpaired surrogate escapes become the
 * marker. TopLevelSax then records the top-level type and its direct members or elements, and
 * reference_top_level flags the strings that hold the marker. free_of_marker tells whether an
 * input already holds the marker, and offset_of turns a 1-based line and column into a byte
 * offset.
 */
#include "json_reference.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <utility>

namespace vx::fuzz {
namespace {

constexpr std::string_view marker = "\xEF\xB7\x90";  // U+FDD0, a noncharacter

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the well-formed UTF-8 sequence at `i` (Unicode table 3-7), 0 when there is none.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = at(i);
    if (b < 0x80) return 1;
    std::size_t n;
    // After 0xE0 the second byte must be at least 0xA0 (no overlong forms), after 0xED at most
    // 0x9F (no surrogates), after 0xF0 at least 0x90, and after 0xF4 at most 0x8F (nothing past
    // U+10FFFF).
    unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b == 0xE0) n = 3, lo = 0xA0;
    else if (b == 0xED) n = 3, hi = 0x9F;
    else if (b >= 0xE1 && b <= 0xEF) n = 3;
    else if (b == 0xF0) n = 4, lo = 0x90;
    else if (b == 0xF4) n = 4, hi = 0x8F;
    else if (b >= 0xF1 && b <= 0xF3) n = 4;
    else return 0;
    // A sequence cut off by the end of the text is ill-formed.
    if (i + n > s.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    }
    return n;
}

// The code unit of a complete "\uXXXX" at `i`, if there is one.
std::optional<unsigned> unicode_escape(std::string_view s, std::size_t i) {
    if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return std::nullopt;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        if (!is_hex(s[k])) return std::nullopt;
    }
    // All four characters were checked as hex digits, so stoul cannot fail and the unit is at most
    // 0xFFFF.
    return static_cast<unsigned>(std::stoul(std::string(s.substr(i + 2, 4)), nullptr, 16));
}

bool is_high(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The text that nlohmann judges like our readers (see the header). Bytes outside strings other
// than digits pass unchanged, so every syntax error stays where it was.
std::string bring_in(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    bool in_string = false;
    for (std::size_t i = 0; i < in.size();) {
        // A NUL byte is read as 0x01, inside strings and out.
        const char c = in[i] == '\0' ? '\x01' : in[i];
        if (!in_string) {
            if (is_digit(c)) {
                std::size_t end = i;
                while (end < in.size() && is_digit(in[end])) ++end;
                // "12345" becomes "12"; a run of one or two digits is kept whole.
                out.append(in.substr(i, std::min<std::size_t>(end - i, 2)));
                i = end;
                continue;
            }
            in_string = c == '"';
            out += c;
            ++i;
            continue;
        }
        if (c == '"') {
            in_string = false;
            out += c;
            ++i;
        } else if (c == '\\') {
            const auto unit = unicode_escape(in, i);
            if (!unit) {
                // This branch also takes short escapes such as \" as their two bytes, so an
                // escaped quote never ends the string; a backslash as the last byte is copied
                // alone and the loop ends.
                out.append(in.substr(i, 2));  // a malformed escape stays malformed
                i += 2;
            } else if (is_high(*unit)) {
                const auto next = unicode_escape(in, i + 6);
                if (next && is_low(*next)) {
                    out.append(in.substr(i, 12));
                    i += 12;
                } else {
                    // Only the high surrogate's six bytes are replaced, so whatever follows is
                    // read on its own.
                    out += marker;
                    i += 6;
                }
            } else if (is_low(*unit)) {
                out += marker;
                i += 6;
            } else {
                out.append(in.substr(i, 6));
                i += 6;
            }
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            const std::size_t n = utf8_length(in, i);
            if (n == 0) {
                // Each ill-formed byte gets its own marker: two stray bytes give two markers.
                out += marker;
                ++i;
            } else {
                out.append(in.substr(i, n));
                i += n;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Records the top level and its direct members; deeper values only keep the depth.
class TopLevelSax : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonTopLevel result;

    bool null() override { return scalar(JsonType::Null); }
    bool boolean(bool) override { return scalar(JsonType::Boolean); }
    bool number_integer(number_integer_t) override { return scalar(JsonType::Number); }
    bool number_unsigned(number_unsigned_t) override { return scalar(JsonType::Number); }
    bool number_float(number_float_t, const string_t&) override { return scalar(JsonType::Number); }
    bool string(string_t& text) override {
        // Only strings directly inside the top-level container keep their text; deeper ones are
        // dropped.
        if (depth_ == 1) element(JsonType::String).text = text;
        if (depth_ == 0) result.type = JsonType::String;
        return true;
    }
    // Returning false stops sax_parse, which then reports failure, so reference_top_level gives
    // nullopt.
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(JsonType::Object); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(JsonType::Array); }
    bool end_array() override { return close(); }
    bool key(string_t& key) override {
        // Keys of the top-level object arrive at depth 1, because open has already raised depth_;
        // each starts a member whose value the next callback fills through element.
        if (depth_ == 1) {
            JsonMember member;
            member.key = key;
            member.key_marked = key.find(marker) != std::string::npos;
            result.members.push_back(std::move(member));
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    JsonElement& element(JsonType type) {
        // In an object the value belongs to the member that key just pushed, as the parser sends
        // each key before its value; otherwise a new array element is added.
        JsonElement& e = result.type == JsonType::Object ? result.members.back().value
                                                         : result.elements.emplace_back();
        e.type = type;
        return e;
    }
    bool scalar(JsonType type) {
        if (depth_ == 1) element(type);
        if (depth_ == 0) result.type = type;
        return true;
    }
    bool open(JsonType type) {
        if (depth_ == 1) element(type);
        if (depth_ == 0) result.type = type;
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }

    // Containers open so far: 0 at the top-level value, 1 inside the top-level container.
    std::size_t depth_ = 0;
};

}  // namespace

bool free_of_marker(std::string_view input) {
    // A raw or escaped marker already in the input would look the same as one that bring_in wrote,
    // so such input is refused.
    if (input.find(marker) != std::string_view::npos) return false;
    std::string lower(input);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("\\ufdd0") == std::string::npos;
}

std::optional<JsonTopLevel> reference_top_level(std::string_view input) {
    const std::string text = bring_in(input);
    TopLevelSax sax;
    if (!nlohmann::json::sax_parse(text, &sax)) return std::nullopt;
    // Mark the strings that held a piece brought in.
    for (JsonMember& m : sax.result.members) m.value.marked = m.value.text.find(marker) != std::string::npos;
    for (JsonElement& e : sax.result.elements) e.marked = e.text.find(marker) != std::string::npos;
    return std::move(sax.result);
}

bool starts_with_byte_order_mark(std::string_view input) { return input.starts_with("\xEF\xBB\xBF"); }

std::optional<std::size_t> offset_of(std::string_view input, std::size_t line, std::size_t column) {
    if (line == 0 || column == 0) return std::nullopt;
    std::size_t start = 0;
    for (std::size_t l = 1; l < line; ++l) {
        const std::size_t feed = input.find('\n', start);
        if (feed == std::string_view::npos) return std::nullopt;
        start = feed + 1;
    }
    const std::size_t offset = start + column - 1;
    if (offset > input.size()) return std::nullopt;
    const std::size_t feed = input.find('\n', start);
    if (feed != std::string_view::npos && offset > feed) return std::nullopt;  // past its own line
    return offset;
}

}  // namespace vx::fuzz
