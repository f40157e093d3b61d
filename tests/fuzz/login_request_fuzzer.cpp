// The device-login request body, read back: for any three UTF-8 texts it is the compact JSON object
// with exactly the members token, usbSerialNumber and returnUrl, in this order, holding the texts;
// byte for byte what nlohmann writes (no escape beyond the control bytes, quotation mark and
// backslash; "/", DEL and non-ASCII raw).
#include <fuzzer/FuzzedDataProvider.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "app/device_login_messages.hpp"
#include "common/utf8.hpp"
#include "fuzz_check.hpp"

using vx::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    vx::DeviceLoginRequest request;
    request.token = provider.ConsumeRandomLengthString();
    request.usbSerialNumber = provider.ConsumeRandomLengthString();
    request.returnUrl = provider.ConsumeRemainingBytesAsString();
    // Every field the system fills is UTF-8 text.
    for (const std::string* field : {&request.token, &request.usbSerialNumber, &request.returnUrl}) {
        if (!vx::is_valid_utf8(*field)) return 0;
    }

    const std::string prefix = "{}";  // serialize appends
    std::string body = prefix;
    request.serialize(body);
    require(body.starts_with(prefix), "serialize only appends");
    body.erase(0, prefix.size());

    nlohmann::ordered_json expected;
    expected["token"] = request.token;
    expected["usbSerialNumber"] = request.usbSerialNumber;
    expected["returnUrl"] = request.returnUrl;
    require(body == expected.dump(), "the body is the compact JSON nlohmann writes");

    const auto read = nlohmann::ordered_json::parse(body, nullptr, false);
    require(read.is_object() && read.size() == 3, "the body is one object of three members");
    auto member = read.items().begin();
    for (const auto& [key, value] : {std::pair{"token", &request.token},
                                     std::pair{"usbSerialNumber", &request.usbSerialNumber},
                                     std::pair{"returnUrl", &request.returnUrl}}) {
        require(member.key() == key && member.value().is_string() && member.value().get<std::string>() == *value,
                "the members come in field order with the fields' texts");
        ++member;
    }
    return 0;
}
