/*
 * Parses a token file's text into a UsbTokenFile through the generic string-record reader. The
 * table gives each field's key and whether it is required, and its order fixes the slot order.
 */
#include "discovery/token_file.hpp"

#include <utility>

#include "common/json_string_record.hpp"

namespace vx {
namespace {

// Declaration order of UsbTokenFile, which is also the positional form's order.
constexpr json::StringField token_file_fields[] = {
    {"deviceName", false},
    {"masterToken", true},
    {"email", false},
    {"companyName", false},
};

}  // namespace

void describe_expected_token_file(std::string& out) { out += "struct UsbTokenFile"; }

Result<UsbTokenFile, json::ReadError> parse_usb_token_file(std::string_view text) {
    auto read = json::read_string_record(text, {token_file_fields, describe_expected_token_file});
    if (!read) return Failure{std::move(read).error()};
    auto& slots = read.value();
    // slots[1] is dereferenced unchecked because masterToken is the only required field, and the
    // reader fills required slots on success.
    return UsbTokenFile{std::move(slots[0]), std::move(*slots[1]), std::move(slots[2]), std::move(slots[3])};
}

}  // namespace vx
