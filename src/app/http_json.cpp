/*
 * Joins the device-login messages to the HTTP client: a request is serialized into its body, and a
 * response body is parsed into a DeviceLoginResponse.
 */
#include "app/http_json.hpp"

#include <string>
#include <utility>

namespace vx {

void set_json_body(platform::HttpRequest& request, const DeviceLoginRequest& message) {
    if (request.failed()) return;
    std::string body;
    message.serialize(body);
    if (!request.has_header("Content-Type")) request.set_header("Content-Type", "application/json");
    request.set_body(std::move(body));
}

Result<DeviceLoginResponse, platform::HttpFailure> read_json_answer(platform::HttpResponse& response) {
    auto body = response.read_body();
    // Failures while reading the body pass through unchanged.
    if (!body) return Failure{std::move(body).error()};
    auto parsed = parse_device_login_response(*body);
    // The parse error's detail is dropped here, so every unreadable body gives the same Decode
    // failure.
    if (!parsed) return Failure{platform::http_failure(platform::HttpFailureKind::Decode)};
    return std::move(parsed).value();
}

}  // namespace vx
