#pragma once
// The device-login messages on the HTTP client: the request as a JSON body, the answer
// body read as a DeviceLoginResponse.
#include "app/device_login_messages.hpp"
#include "common/result.hpp"
#include "platform/http_client.hpp"

namespace vx {

// Writes nothing into a request that has already failed; its send reports that failure.
// Content-Type "application/json" is set only when the request has none.
void set_json_body(platform::HttpRequest& request, const DeviceLoginRequest& message);

// Receives the whole body within the body limits and reads it, whatever its content type.
// A body that breaks off or does not read is "error decoding response body".
Result<DeviceLoginResponse, platform::HttpFailure> read_json_answer(platform::HttpResponse& response);

}  // namespace vx
