#pragma once
// Proxy settings from the usual environment variables. libcurl alone ignores upper-case
// HTTP_PROXY, so the client chooses the proxy itself and hands it over explicitly.
#include <functional>
#include <string>
#include <string_view>

namespace vx::platform {

struct ProxyChoice {
    std::string proxy;     // empty: connect directly
    std::string no_proxy;  // host patterns that bypass the proxy
};

using EnvironmentLookup = std::function<const char*(const char* name)>;

// `scheme` is "http" or "https". Lower case wins over upper case; an empty value counts as
// unset. The scheme's own variable comes before ALL_PROXY.
ProxyChoice choose_proxy(std::string_view scheme, const EnvironmentLookup& lookup);

}  // namespace vx::platform
