#pragma once
// HTTP client settings for exchanges with the loopback test server.
#include <chrono>

#include "platform/http_client.hpp"

namespace vx::test {

// The defaults are limits a healthy loopback exchange never reaches, even on a loaded machine
// under the sanitizers; tests of the limits themselves pass short ones.
platform::HttpClientSettings quick_settings(std::chrono::milliseconds head = std::chrono::seconds(5),
                                            std::chrono::milliseconds body = std::chrono::seconds(5));

}  // namespace vx::test
