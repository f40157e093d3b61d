#pragma once
// Classifies and normalises a request URL the way a browser-grade URL parser would, so
// that libcurl never sees the raw text (it would guess a scheme for "example.com").
#include <string>
#include <string_view>

namespace vx::platform {

enum class RequestUrlKind {
    NotAbsolute,  // does not parse as an absolute URL
    Unsupported,  // parses, but has no host or a scheme other than http/https
    Http,         // http or https with a host: can be sent
};

struct RequestUrl {
    RequestUrlKind kind = RequestUrlKind::NotAbsolute;
    std::string href;  // normalised URL, credentials included; empty when NotAbsolute
    std::string shown; // the same with the password masked, for descriptions
};

RequestUrl classify_request_url(std::string_view text);

}  // namespace vx::platform
