#pragma once
// The device-login messages on the HTTP client: the request as a JSON body, the answer
// body read as a DeviceLoginResponse.
#include <variant>

#include "app/device_login_messages.hpp"
#include "platform/http_client.hpp"

namespace vx::platform {

// Writes nothing into a request that has already failed; its send reports that failure.
// Content-Type "application/json" is set only when the request has none.
void set_json_body(HttpRequest& request, const DeviceLoginRequest& message);

// Receives the whole body within the body limits and reads it, whatever its content type.
// A body that breaks off or does not read is "error decoding response body".
std::variant<DeviceLoginResponse, HttpFailure> read_json_answer(HttpResponse& response);

}  // namespace vx::platform
