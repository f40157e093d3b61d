/*
 * Connects the device-login messages to the HTTP client: set_json_body fills a request before it
 * is sent, and read_json_answer consumes the response body once send has handed over the head.
 */
#include "platform/http_json.hpp"

#include <string>
#include <utility>

namespace vx::platform {

void set_json_body(HttpRequest& request, const DeviceLoginRequest& message) {
    if (request.failed()) return;
    std::string body;
    message.serialize(body);
    if (!request.has_header("Content-Type")) request.set_header("Content-Type", "application/json");
    request.set_body(std::move(body));
}

std::variant<DeviceLoginResponse, HttpFailure> read_json_answer(HttpResponse& response) {
    auto body = response.read_body();
    if (auto* failure = std::get_if<HttpFailure>(&body)) return std::move(*failure);
    auto parsed = parse_device_login_response(std::get<std::string>(body));
    // A body that arrives but does not parse becomes a Decode failure with no URL in its
    // description.
    if (!parsed) return http_failure(HttpFailureKind::Decode);
    return std::move(parsed.value());
}

}  // namespace vx::platform
