#pragma once
// The two JSON messages of the device login: the request we POST and the answer we read back.
#include <optional>
#include <string>
#include <string_view>

#include "common/json_read_error.hpp"
#include "common/result.hpp"

namespace vx {

struct DeviceLoginRequest {
    std::string token;
    std::string usbSerialNumber;
    std::string returnUrl;

    // Appends the compact JSON body: every key always, in field order. Cannot fail.
    void serialize(std::string& out) const;

    friend bool operator==(const DeviceLoginRequest&, const DeviceLoginRequest&) = default;
};

struct DeviceLoginResponse {
    std::optional<std::string> loginUrl;  // absent when missing or null; never trimmed or checked

    friend bool operator==(const DeviceLoginResponse&, const DeviceLoginResponse&) = default;
};

// `body` is the answer's raw bytes, whatever its content type says; it need not be valid UTF-8
// outside the key strings and the loginUrl text.
Result<DeviceLoginResponse, json::ReadError> parse_device_login_response(std::string_view body);

// Appends "struct DeviceLoginResponse", the name the reader's errors give the answer record.
void describe_expected_login_response(std::string& out);

}  // namespace vx
