// Request-URL classification on any text: classifying a result's href again changes nothing; a URL
// that can be sent has a host free of forbidden host code points; an input whose host holds one
// after percent-decoding is never classified as sendable.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "fuzz_check.hpp"
#include "platform/request_url.hpp"

namespace {

using vx::fuzz::require;
using vx::platform::classify_request_url;
using vx::platform::RequestUrlKind;

constexpr std::string_view special_schemes[] = {"http", "https", "ws", "wss", "ftp"};

// The forbidden host code points of the URL standard; a domain also forbids "%", C0 and DEL.
bool forbidden_in_host(unsigned char c, bool domain) {
    static constexpr char forbidden[] = "\0\t\n\r #/:<>?@[\\]^|";
    if (std::string_view(forbidden, sizeof forbidden - 1).find(static_cast<char>(c)) != std::string_view::npos) {
        return true;
    }
    return domain && (c == '%' || c < 0x20 || c == 0x7F);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
    return -1;
}

std::string percent_decoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The text as the URL standard first cleans it: C0 controls and spaces off both ends, then every
// tab, line feed and carriage return out.
std::string cleaned(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20) s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) s.remove_suffix(1);
    std::string out;
    for (char c : s) {
        if (c != '\t' && c != '\n' && c != '\r') out += c;
    }
    return out;
}

// The host text of a URL with a special scheme, as the URL standard's authority and host states
// cut it out (before any decoding); nothing for another scheme.
std::optional<std::string> special_host(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        const bool alpha = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
        if (!alpha && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return std::nullopt;
        scheme += static_cast<char>(alpha ? c | 0x20 : c);
    }
    bool special = false;
    for (std::string_view s : special_schemes) special = special || s == scheme;
    if (!special) return std::nullopt;
    std::string_view rest = url.substr(colon + 1);
    while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
    std::string_view authority = rest.substr(0, rest.find_first_of("/\\?#"));
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    bool in_brackets = false;
    std::size_t end = 0;
    for (; end < authority.size(); ++end) {
        if (authority[end] == ':' && !in_brackets) break;
        if (authority[end] == '[') in_brackets = true;
        if (authority[end] == ']') in_brackets = false;
    }
    return std::string(authority.substr(0, end));
}

// Whether a host text is one the URL standard can accept: an IPv6 literal of hex digits, ":" and
// "." only, or a domain whose percent-decoded form is UTF-8 free of forbidden code points.
bool host_may_be_valid(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        if (host.size() < 2 || host.back() != ']') return false;
        for (char c : host.substr(1, host.size() - 2)) {
            if (hex_digit(c) < 0 && c != ':' && c != '.') return false;
        }
        return true;
    }
    const std::string domain = percent_decoded(host);
    if (!vx::is_valid_utf8(domain)) return false;
    for (unsigned char c : domain) {
        if (forbidden_in_host(c, true)) return false;
    }
    return true;
}

// The host of a normalised URL that can be sent: an IPv6 literal, or an ASCII domain or IPv4
// address without a forbidden code point.
bool host_is_clean(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') return host_may_be_valid(host);
    for (unsigned char c : host) {
        if (c >= 0x80 || forbidden_in_host(c, true)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto url = classify_request_url(text);
    if (url.kind == RequestUrlKind::NotAbsolute) {
        require(url.href.empty() && url.shown.empty(), "nothing is kept of a text that is no URL");
        return 0;
    }

    const auto again = classify_request_url(url.href);
    require(again.kind == url.kind, "classifying the href again gives the same kind");
    require(again.href == url.href, "classifying the href again gives the same href");
    require(again.shown == url.shown, "classifying the href again shows the same text");

    if (url.kind != RequestUrlKind::Http) return 0;
    require(url.href.starts_with("http://") || url.href.starts_with("https://"), "a sendable URL is http or https");
    const auto host = special_host(url.href);
    require(host && host_is_clean(*host), "a sendable URL's host holds no forbidden code point");
    const auto input_host = special_host(cleaned(text));
    require(input_host && host_may_be_valid(*input_host),
            "an input whose host holds a forbidden code point is never sendable");
    return 0;
}
