/*
 * Turns typed request text into a normalised URL, plus a copy with any password masked, and says
 * whether it can be sent. classify_request_url strips the text and reads the scheme. The five
 * schemes with a default port go through parse_special, which splits the authority, userinfo,
 * host, port, path, query and fragment. Any other scheme only has its control and non-ASCII bytes
 * percent-encoded. parse_host picks an IPv6 literal, a numeric IPv4 form or a domain, and a
 * failure anywhere gives the default result: NotAbsolute with empty strings.
 */
#include "platform/request_url.hpp"

#include <idn2.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/ascii.hpp"
#include "common/utf8.hpp"

namespace vx::platform {
namespace {

using Bytes = std::string_view;
using ascii::hex_value;
using ascii::is_alpha;
using ascii::is_digit;
using ascii::is_hex;

// Stands for a non-empty password in the shown form; href keeps the real one.
constexpr std::string_view password_mask = "***";

// Percent-encode sets, each a superset of the one before.
enum class EncodeSet { C0, Fragment, Query, SpecialQuery, Path, Userinfo };

// Bytes below 0x20 or above 0x7E (DEL and every non-ASCII UTF-8 byte) are encoded in every set;
// Query and SpecialQuery differ only in the apostrophe, Path and Userinfo only in the second list.
bool needs_encoding(unsigned char c, EncodeSet set) {
    if (c < 0x20 || c > 0x7E) return true;
    switch (set) {
    case EncodeSet::C0: return false;
    case EncodeSet::Fragment: return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::Query:
    case EncodeSet::SpecialQuery:
        return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' ||
               (set == EncodeSet::SpecialQuery && c == '\'');
    case EncodeSet::Path:
    case EncodeSet::Userinfo:
        if (c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '?' || c == '`' ||
            c == '{' || c == '}')
            return true;
        return set == EncodeSet::Userinfo &&
               (c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || c == '[' ||
                c == '\\' || c == ']' || c == '^' || c == '|');
    }
    return false;
}

// Each encoded byte becomes '%' and two upper-case hex digits: a space gives "%20", the byte 0xC3
// gives "%C3".
void append_encoded(std::string& out, Bytes text, EncodeSet set) {
    for (unsigned char c : text) {
        if (needs_encoding(c, set)) {
            out += '%';
            out += ascii::UPPER_HEX_DIGITS[c >> 4];
            out += ascii::UPPER_HEX_DIGITS[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
}

// Only '%' followed by two hex digits is decoded; anything else is copied, so "a%41%4" gives
// "aA%4".
std::string percent_decode(Bytes text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && is_hex(text[i + 1]) && is_hex(text[i + 2])) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Leading and trailing C0 controls and spaces go; tabs and line breaks go everywhere.
std::string strip_input(Bytes text) {
    // Every byte up to 0x20 counts for the trim; tab, CR and LF inside are also dropped, so a URL
    // pasted across lines is joined.
    std::size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
    std::string out;
    out.reserve(end - begin);
    for (char c : text.substr(begin, end - begin))
        if (c != '\t' && c != '\n' && c != '\r') out += c;
    return out;
}

// Doubles as the test for a special scheme, and parse_special drops a port equal to this one.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

// One IPv4 part: decimal, octal with a leading 0, or hexadecimal with 0x.
std::optional<std::uint64_t> parse_ipv4_number(Bytes part) {
    // Values saturate at 2^32 so the caller's range check refuses them without overflow; "010"
    // gives 8, "08" fails, and "0x" alone gives 0.
    if (part.empty()) return std::nullopt;
    int radix = 10;
    if (part.size() >= 2 && part[0] == '0' && ascii::lower(part[1]) == 'x') {
        part.remove_prefix(2);
        radix = 16;
    } else if (part.size() >= 2 && part[0] == '0') {
        part.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (unsigned char c : part) {
        int digit = radix == 16 ? hex_value(c) : (is_digit(c) ? c - '0' : -1);
        if (digit < 0 || digit >= radix) return std::nullopt;
        value = value * radix + digit;
        if (value > 0xFFFFFFFFull) value = 0x100000000ull;  // saturate: too large anyway
    }
    return value;
}

// Decides whether the host must be read as IPv4: after one trailing dot is dropped, its last label
// is all digits or a 0x number, so "a.1" goes to parse_ipv4 (and fails) while "a.b1" stays a
// domain.
bool ends_in_number(Bytes host) {
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);
    Bytes last = host.substr(host.rfind('.') == Bytes::npos ? 0 : host.rfind('.') + 1);
    if (last.empty()) return false;
    bool all_digits = true;
    for (unsigned char c : last) all_digits = all_digits && is_digit(c);
    if (all_digits) return true;
    return last.size() >= 2 && last[0] == '0' && ascii::lower(last[1]) == 'x' &&
           parse_ipv4_number(last).has_value();
}

// Splits on every dot, so an empty part in the middle fails; only one empty part after a trailing
// dot is dropped.
std::optional<std::string> parse_ipv4(Bytes host) {
    std::vector<Bytes> parts;
    for (std::size_t start = 0;;) {
        std::size_t dot = host.find('.', start);
        parts.push_back(host.substr(start, dot == Bytes::npos ? Bytes::npos : dot - start));
        if (dot == Bytes::npos) break;
        start = dot + 1;
    }
    if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
    if (parts.size() > 4) return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (Bytes part : parts) {
        auto n = parse_ipv4_number(part);
        if (!n) return std::nullopt;
        numbers.push_back(*n);
    }
    // Every part but the last is one byte; the last fills the bytes left, below 2^(8*(5-n)) for n
    // parts: below 2^32 alone, below 256 as the fourth.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255) return std::nullopt;
    if (numbers.back() >= (1ull << (8 * (5 - numbers.size())))) return std::nullopt;
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 255);
        if (shift) out += '.';
    }
    return out;
}

// The pieces of an IPv6 address in the text between the brackets, or nothing. Parsed here
// on the bytes themselves: inet_pton would stop at a NUL and take "::1\0x" for "::1".
std::optional<std::array<unsigned, 8>> parse_ipv6_pieces(Bytes text) {
    std::array<unsigned, 8> pieces{};
    std::size_t at = 0, piece = 0;
    std::optional<std::size_t> compress;
    auto peek = [&](std::size_t ahead = 0) { return at + ahead < text.size() ? text[at + ahead] : '\0'; };
    auto ended = [&] { return at >= text.size(); };
    // A leading colon must be half of "::", which then covers piece 0, so the pieces after it
    // start at 1.
    if (peek() == ':') {
        if (peek(1) != ':') return std::nullopt;
        at += 2;
        compress = ++piece;
    }
    while (!ended()) {
        if (piece == 8) return std::nullopt;
        // A colon here follows the one taken after a piece, so this is "::"; a second "::" fails.
        if (peek() == ':') {
            if (compress) return std::nullopt;
            ++at;
            compress = ++piece;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        for (; length < 4 && !ended() && is_hex(peek()); ++at, ++length) value = value * 16 + hex_value(peek());
        if (!ended() && peek() == '.') {
            // An IPv4 address in the last two pieces: four decimal parts, no leading zeros.
            if (length == 0 || piece > 6) return std::nullopt;
            // The hex digits just read were decimal: step back and read them again as dotted
            // parts.
            at -= length;
            int parts = 0;
            while (!ended()) {
                if (parts > 0) {
                    if (peek() != '.' || parts == 4) return std::nullopt;
                    ++at;
                }
                if (ended() || !is_digit(peek())) return std::nullopt;
                std::optional<unsigned> part;
                while (!ended() && is_digit(peek())) {
                    // A part that began with 0 may take no further digit, so "01" fails while "0"
                    // passes.
                    if (part == 0u) return std::nullopt;
                    part = (part ? *part * 10 : 0) + (peek() - '0');
                    if (*part > 255) return std::nullopt;
                    ++at;
                }
                pieces[piece] = pieces[piece] * 0x100 + *part;
                if (++parts == 2 || parts == 4) ++piece;
            }
            if (parts != 4) return std::nullopt;
            break;
        }
        // A colon that ends the text, as in "1::2:", fails.
        if (!ended() && peek() == ':') {
            if (++at == text.size()) return std::nullopt;
        } else if (!ended()) {
            return std::nullopt;
        }
        pieces[piece++] = value;
    }
    if (compress) {
        // Moves the pieces read after "::" to the end, zeros left between: for "1::2", piece is 3
        // and compress 2, so one swap moves the 2 from slot 2 to slot 7.
        for (std::size_t swaps = piece - *compress, last = 7; last != 0 && swaps > 0; --last, --swaps)
            std::swap(pieces[last], pieces[*compress + swaps - 1]);
    } else if (piece != 8) {
        return std::nullopt;
    }
    return pieces;
}

// Lower-case hex groups with the first longest run of two or more zero groups as "::".
std::optional<std::string> parse_ipv6(Bytes inner) {
    auto parsed = parse_ipv6_pieces(inner);
    if (!parsed) return std::nullopt;
    const std::array<unsigned, 8>& groups = *parsed;
    // Only a run longer than best_len replaces it, so a lone zero stays "0" and the first of equal
    // runs wins: 1:0:0:2:0:0:3:4 gives "[1::2:0:0:3:4]".
    int best = -1, best_len = 1;
    for (int i = 0; i < 8;) {
        int j = i;
        while (j < 8 && groups[j] == 0) ++j;
        if (j - i > best_len) best = i, best_len = j - i;
        i = j == i ? i + 1 : j;
    }
    std::string out = "[";
    for (int i = 0; i < 8; ++i) {
        // The previous group already wrote its ':', so one more makes "::"; at index 0 both are
        // needed, and all zeros give "[::]".
        if (i == best) {
            out += i == 0 ? "::" : ":";
            i += best_len - 1;
            continue;
        }
        std::string group;
        // Digits are prepended from the low nibble, and the empty check writes "0" for a zero
        // group; 0x0DB8 gives "db8".
        for (unsigned v = groups[i]; v || group.empty(); v >>= 4) {
            group.insert(group.begin(), ascii::LOWER_HEX_DIGITS[v & 15]);
        }
        out += group;
        if (i < 7) out += ':';
    }
    return out + "]";
}

// '%' is forbidden, so a host still holding one after decoding is refused: "a%25b" decodes to
// "a%b".
bool is_forbidden_domain_byte(unsigned char c) {
    if (c <= 0x20 || c == 0x7F) return true;
    switch (c) {
    case '#': case '%': case '/': case ':': case '<': case '>': case '?': case '@':
    case '[': case '\\': case ']': case '^': case '|':
        return true;
    default:
        return false;
    }
}

bool has_forbidden_domain_byte(Bytes domain) {
    for (unsigned char c : domain)
        if (is_forbidden_domain_byte(c)) return true;
    return false;
}

// IDNA, independent of the locale; the text goes over as code points with their count.
std::optional<std::string> idna_to_ascii(Bytes domain) {
    std::vector<std::uint32_t> code_points;
    for (std::size_t pos = 0; pos < domain.size();) {
        auto code_point = vx::decode_utf8(domain, pos);
        if (!code_point) return std::nullopt;
        code_points.push_back(*code_point);
    }
    char* converted = nullptr;
    // A failed conversion rejects the host; otherwise the string libidn2 allocated is copied and
    // released with idn2_free.
    if (idn2_to_ascii_4i2(code_points.data(), code_points.size(), &converted, IDN2_NONTRANSITIONAL) != IDN2_OK)
        return std::nullopt;
    std::string ascii_domain(converted);
    idn2_free(converted);
    return ascii_domain;
}

// Host of a special URL: IPv6 literal, IPv4 in any of its numeric forms, or a domain
// taken to its ASCII form.
std::optional<std::string> parse_host(Bytes input) {
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']') return std::nullopt;
        return parse_ipv6(input.substr(1, input.size() - 2));
    }
    std::string domain = percent_decode(input);
    // Refused before IDNA and address parsing see it: nothing may end or split the host.
    if (domain.empty() || has_forbidden_domain_byte(domain) || !vx::is_valid_utf8(domain)) return std::nullopt;
    // Only a domain holding a non-ASCII byte goes through IDNA; a pure ASCII one is just
    // lower-cased.
    std::string ascii_domain;
    bool non_ascii = false;
    for (unsigned char c : domain) non_ascii = non_ascii || c >= 0x80;
    if (non_ascii) {
        auto converted = idna_to_ascii(domain);
        if (!converted) return std::nullopt;
        ascii_domain = std::move(*converted);
    } else {
        ascii_domain = ascii::lowered(domain);
    }
    // IDNA maps some characters onto forbidden ones (a full-width solidus onto "/").
    if (ascii_domain.empty() || has_forbidden_domain_byte(ascii_domain)) return std::nullopt;
    if (ends_in_number(ascii_domain)) return parse_ipv4(ascii_domain);
    return ascii_domain;
}

// Dot segments may be percent-encoded in either case; is_double_dot's size bounds skip the
// lower-cased copy for longer segments.
bool is_single_dot(Bytes s) { return s == "." || s == "%2e" || s == "%2E"; }
bool is_double_dot(Bytes s) {
    if (s.size() < 2 || s.size() > 6) return false;
    const std::string l = ascii::lowered(s);
    return l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

// '\' separates segments as '/' does. "/a/b/../c" gives "/a/c", "/a/.." gives "/", and "/../a"
// gives "/a". A dot segment at the end leaves an empty segment, so the path ends in '/'. Empty
// middle segments, as in "/a//b", are kept.
void append_special_path(std::string& out, Bytes path) {
    std::vector<std::string> segments;
    if (!path.empty()) path.remove_prefix(1);  // the separator that ended the authority
    for (std::size_t start = 0;;) {
        std::size_t sep = path.find_first_of("/\\", start);
        bool last = sep == Bytes::npos;
        Bytes segment = path.substr(start, last ? Bytes::npos : sep - start);
        if (is_double_dot(segment)) {
            if (!segments.empty()) segments.pop_back();
            if (last) segments.emplace_back();
        } else if (is_single_dot(segment)) {
            if (last) segments.emplace_back();
        } else {
            std::string encoded;
            append_encoded(encoded, segment, EncodeSet::Path);
            segments.push_back(std::move(encoded));
        }
        if (last) break;
        start = sep + 1;
    }
    for (const std::string& segment : segments) out += '/' + segment;
    if (segments.empty()) out += '/';
}

// href keeps the password and shown masks it; they differ only in the userinfo.
struct Normalised {
    std::string href, shown;
};

std::optional<Normalised> parse_special(const std::string& scheme, Bytes rest) {
    std::size_t pos = rest.find_first_not_of("/\\");
    if (pos == Bytes::npos) return std::nullopt;  // no host
    std::size_t authority_end = rest.find_first_of("/\\?#", pos);
    if (authority_end == Bytes::npos) authority_end = rest.size();
    Bytes authority = rest.substr(pos, authority_end - pos);
    Bytes after = rest.substr(authority_end);

    std::string userinfo, userinfo_shown;
    // The last '@' ends the credentials, so an '@' in a password is kept and encoded as "%40"; the
    // first ':' splits user from password.
    std::size_t at = authority.rfind('@');
    if (at != Bytes::npos) {
        Bytes credentials = authority.substr(0, at);
        std::size_t colon = credentials.find(':');
        Bytes user = credentials.substr(0, colon);
        Bytes password = colon == Bytes::npos ? Bytes{} : credentials.substr(colon + 1);
        append_encoded(userinfo, user, EncodeSet::Userinfo);
        userinfo_shown = userinfo;
        if (!password.empty()) {
            userinfo += ':';
            append_encoded(userinfo, password, EncodeSet::Userinfo);
            userinfo_shown += ':';
            userinfo_shown += password_mask;
        }
        if (!userinfo.empty()) userinfo += '@', userinfo_shown += '@';
        authority.remove_prefix(at + 1);
    }

    std::size_t port_sep;
    // After a bracketed host, only a port colon or the end may follow; otherwise the first ':'
    // starts the port.
    if (!authority.empty() && authority.front() == '[') {
        std::size_t close = authority.find(']');
        if (close == Bytes::npos) return std::nullopt;
        port_sep = close + 1;
        if (port_sep < authority.size() && authority[port_sep] != ':') return std::nullopt;
    } else {
        port_sep = authority.find(':');
    }
    Bytes host_text = authority.substr(0, port_sep);
    Bytes port_text = port_sep < authority.size() ? authority.substr(port_sep + 1) : Bytes{};
    if (host_text.empty()) return std::nullopt;
    auto host = parse_host(host_text);
    if (!host) return std::nullopt;

    std::string port;
    if (!port_text.empty()) {
        unsigned long value = 0;
        for (unsigned char c : port_text) {
            if (!is_digit(c)) return std::nullopt;
            value = value * 10 + (c - '0');
            if (value > 65535) return std::nullopt;
        }
        if (value != default_port(scheme)) port = ':' + std::to_string(value);
    }

    // If '#' comes before any '?', query_at is the '#': there is no query, and a later '?' stays
    // in the fragment.
    std::size_t query_at = after.find_first_of("?#");
    std::size_t fragment_at = after.find('#');
    std::string tail;
    append_special_path(tail, after.substr(0, query_at));
    if (query_at != Bytes::npos && after[query_at] == '?') {
        tail += '?';
        append_encoded(tail, after.substr(query_at + 1, fragment_at == Bytes::npos ? Bytes::npos : fragment_at - query_at - 1),
                       EncodeSet::SpecialQuery);
    }
    if (fragment_at != Bytes::npos) {
        tail += '#';
        append_encoded(tail, after.substr(fragment_at + 1), EncodeSet::Fragment);
    }
    std::string prefix = scheme + "://";
    std::string location = *host + port + tail;
    return Normalised{prefix + userinfo + location, prefix + userinfo_shown + location};
}

}  // namespace

// "example.com" has no ':' after its scheme characters and is NotAbsolute, while "localhost:8080"
// reads as scheme "localhost" and is Unsupported.
RequestUrl classify_request_url(std::string_view text) {
    std::string input = strip_input(text);
    std::size_t colon = 0;
    if (input.empty() || !is_alpha(input[0])) return {};
    while (colon < input.size() && (is_alpha(input[colon]) || is_digit(input[colon]) ||
                                    input[colon] == '+' || input[colon] == '-' || input[colon] == '.'))
        ++colon;
    if (colon == input.size() || input[colon] != ':') return {};
    const std::string scheme = ascii::lowered(std::string_view(input).substr(0, colon));
    Bytes rest = std::string_view(input).substr(colon + 1);

    // ws, wss and ftp are normalised but Unsupported; a parse failure makes the text NotAbsolute.
    if (default_port(scheme)) {
        auto normalised = parse_special(scheme, rest);
        if (!normalised) return {};
        bool http = scheme == "http" || scheme == "https";
        return {http ? RequestUrlKind::Http : RequestUrlKind::Unsupported, std::move(normalised->href),
                std::move(normalised->shown)};
    }
    // Any other scheme (file: and opaque ones alike) is never sent; only shown.
    std::string href = scheme + ':';
    append_encoded(href, rest, EncodeSet::C0);
    std::string shown = href;
    if (rest.starts_with("//")) {
        Bytes authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        std::size_t at = authority.rfind('@');
        std::size_t colon_in_user = authority.substr(0, at).find(':');
        if (at != Bytes::npos && colon_in_user != Bytes::npos && colon_in_user + 1 < at) {
            shown = scheme + "://";
            append_encoded(shown, authority.substr(0, colon_in_user + 1), EncodeSet::C0);
            shown += password_mask;
            append_encoded(shown, rest.substr(2 + at), EncodeSet::C0);
        }
    }
    return {RequestUrlKind::Unsupported, std::move(href), std::move(shown)};
}

}  // namespace vx::platform
