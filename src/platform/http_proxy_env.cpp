/*
 * Picks the proxy and bypass list from environment variables, read through the caller's lookup
 * function.
 */
#include "platform/http_proxy_env.hpp"

namespace vx::platform {
namespace {

std::string first_set(const EnvironmentLookup& lookup, const char* lower, const char* upper) {
    for (const char* name : {lower, upper}) {
        const char* value = lookup(name);
        // A null or empty value falls through to the upper-case name, then to an empty string.
        if (value && *value) return value;
    }
    return {};
}

}  // namespace

ProxyChoice choose_proxy(std::string_view scheme, const EnvironmentLookup& lookup) {
    ProxyChoice choice;
    choice.proxy = scheme == "https" ? first_set(lookup, "https_proxy", "HTTPS_PROXY")
                                     : first_set(lookup, "http_proxy", "HTTP_PROXY");
    // For "https" with both HTTPS_PROXY names empty, ALL_PROXY decides; an empty result means
    // connect directly.
    if (choice.proxy.empty()) choice.proxy = first_set(lookup, "all_proxy", "ALL_PROXY");
    choice.no_proxy = first_set(lookup, "no_proxy", "NO_PROXY");
    return choice;
}

}  // namespace vx::platform
