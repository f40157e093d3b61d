// The device-login answer reader against nlohmann on any bytes: it accepts exactly the JSON texts
// that keep the answer's own rules (bytes that are not UTF-8 allowed in skipped strings), and then
// gives the loginUrl that nlohmann reads.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/device_login_messages.hpp"
#include "json_reference.hpp"

namespace {

using vx::fuzz::JsonElement;
using vx::fuzz::JsonTopLevel;
using vx::fuzz::JsonType;

// A string (without a brought-in piece) or null.
bool take_login_url(const JsonElement& value, vx::DeviceLoginResponse& out) {
    if (value.type == JsonType::String && !value.marked) {
        out.loginUrl = value.text;
        return true;
    }
    return value.type == JsonType::Null;
}

std::optional<vx::DeviceLoginResponse> expected_answer(const JsonTopLevel& top) {
    vx::DeviceLoginResponse answer;
    if (top.type == JsonType::Object) {
        bool seen = false;
        for (const auto& member : top.members) {
            if (member.key_marked) return std::nullopt;
            if (member.key != "loginUrl") continue;
            if (seen) return std::nullopt;
            seen = true;
            if (!take_login_url(member.value, answer)) return std::nullopt;
        }
        return answer;
    }
    if (top.type == JsonType::Array && top.elements.size() == 1 && take_login_url(top.elements[0], answer)) {
        return answer;
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto read = vx::parse_device_login_response(body);
    vx::fuzz::check_error_position(body, read);
    vx::fuzz::check_against_reference(body, read, expected_answer);
    return 0;
}
