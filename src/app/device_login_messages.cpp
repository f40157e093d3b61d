/*
 * Writes the device-login request as a compact JSON object and reads the answer through the shared
 * string-record reader, whose field table here holds loginUrl only.
 */
#include "app/device_login_messages.hpp"

#include <utility>

#include "common/json_string_record.hpp"
#include "common/json_writer.hpp"

namespace vx {
namespace {

constexpr json::StringField login_response_fields[] = {{"loginUrl", false}};

}  // namespace

void DeviceLoginRequest::serialize(std::string& out) const {
    json::CompactObjectWriter object(out);
    object.string_member("token", token);
    object.string_member("usbSerialNumber", usbSerialNumber);
    object.string_member("returnUrl", returnUrl);
    // Members appear in the order of the calls above, which is the field order the header
    // promises.
    object.finish();
}

void describe_expected_login_response(std::string& out) { out += "struct DeviceLoginResponse"; }

Result<DeviceLoginResponse, json::ReadError> parse_device_login_response(std::string_view body) {
    auto read = json::read_string_record(body, {login_response_fields, describe_expected_login_response});
    if (!read) return Failure{std::move(read).error()};
    // The reader's result holds one entry per table field in table order, so index 0 is loginUrl.
    return DeviceLoginResponse{std::move(read.value()[0])};
}

}  // namespace vx
