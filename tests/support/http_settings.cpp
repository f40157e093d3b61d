/*
 * Starts from the default client settings and changes only the head and body time limits to the
 * two given.
 */
#include "http_settings.hpp"

namespace vx::test {

platform::HttpClientSettings quick_settings(std::chrono::milliseconds head, std::chrono::milliseconds body) {
    platform::HttpClientSettings settings;
    settings.head_time_limit = head;
    settings.body_time_limit = body;
    return settings;
}

}  // namespace vx::test
