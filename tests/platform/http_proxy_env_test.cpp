/*
 * Tests choose_proxy, which picks a proxy and a no-proxy list for a URL scheme from environment
 * lookups passed in as a callback. A lowercase variable wins over its uppercase form, but an empty
 * one falls through to it. ALL_PROXY and all_proxy serve only when the scheme's own variable is
 * unset, and HTTPS_PROXY never serves http.
 */
#include "platform/http_proxy_env.hpp"

#include <gtest/gtest.h>

#include <map>

namespace vx::platform {
namespace {

// One table row: the scheme asked for, the variables visible to the lookup, and the proxy and
// no-proxy strings expected back, with "" for none.
struct ProxyCase {
    const char* scheme;
    std::map<std::string, std::string> environment;
    const char* proxy;
    const char* no_proxy;
};

TEST(ChooseProxy, TakesTheSchemesVariableThenAllProxyInEitherCase) {
    const ProxyCase cases[] = {
        {"http", {}, "", ""},
        {"http", {{"HTTP_PROXY", "p1:1"}}, "p1:1", ""},
        {"http", {{"http_proxy", "lower:1"}, {"HTTP_PROXY", "upper:1"}}, "lower:1", ""},
        {"http", {{"http_proxy", ""}, {"HTTP_PROXY", "upper:1"}}, "upper:1", ""},
        {"http", {{"HTTPS_PROXY", "s:1"}}, "", ""},
        {"https", {{"HTTPS_PROXY", "s:1"}, {"HTTP_PROXY", "h:1"}}, "s:1", ""},
        {"https", {{"https_proxy", "s:2"}}, "s:2", ""},
        {"https", {{"HTTP_PROXY", "h:1"}, {"ALL_PROXY", "a:1"}}, "a:1", ""},
        {"http", {{"all_proxy", "a:2"}, {"ALL_PROXY", "a:1"}}, "a:2", ""},
        {"http", {{"HTTP_PROXY", "h:1"}, {"ALL_PROXY", "a:1"}}, "h:1", ""},
        {"http", {{"HTTP_PROXY", "h:1"}, {"NO_PROXY", "localhost,.corp"}}, "h:1", "localhost,.corp"},
        {"http", {{"no_proxy", "*"}, {"NO_PROXY", "x"}}, "", "*"},
    };
    for (const ProxyCase& c : cases) {
        // Unset variables come back as nullptr rather than "", so choose_proxy can tell an unset
        // variable from an empty one.
        ProxyChoice choice = choose_proxy(c.scheme, [&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        // Rows share a scheme, so the label adds the variable count to tell failing rows apart.
        std::string label = std::string(c.scheme) + " with " + std::to_string(c.environment.size()) + " variables";
        EXPECT_EQ(choice.proxy, c.proxy) << label;
        EXPECT_EQ(choice.no_proxy, c.no_proxy) << label;
    }
}

}  // namespace
}  // namespace vx::platform
