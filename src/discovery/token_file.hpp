#pragma once
// The token file on a prepared USB key: read only, all or nothing.
#include <optional>
#include <string>
#include <string_view>

#include "common/json_read_error.hpp"
#include "common/result.hpp"

namespace vx {

// Fields in declaration order, which is also the order of the positional (array) form.
struct UsbTokenFile {
    std::optional<std::string> deviceName;
    std::string masterToken;
    std::optional<std::string> email;
    std::optional<std::string> companyName;

    friend bool operator==(const UsbTokenFile&, const UsbTokenFile&) = default;
};

// `text` is the whole file, already checked to be valid UTF-8 by the caller.
Result<UsbTokenFile, json::ReadError> parse_usb_token_file(std::string_view text);

// Appends "struct UsbTokenFile", the name the reader's errors give the record.
void describe_expected_token_file(std::string& out);

}  // namespace vx
