// The token-file reader against nlohmann on every valid UTF-8 text (the only kind the reader is
// given): it accepts exactly the JSON texts that also keep the record's own rules, and then gives
// the fields nlohmann reads.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "discovery/token_file.hpp"
#include "json_reference.hpp"

namespace {

using vx::fuzz::JsonElement;
using vx::fuzz::JsonTopLevel;
using vx::fuzz::JsonType;

constexpr std::array<std::string_view, 4> keys = {"deviceName", "masterToken", "email", "companyName"};
constexpr std::size_t master_token = 1;

using Slots = std::array<std::optional<std::string>, 4>;

// A field's value: a string (never one with a surrogate piece), or null where optional.
bool take_field(std::size_t field, const JsonElement& value, Slots& slots) {
    if (value.type == JsonType::String && !value.marked) {
        slots[field] = value.text;
        return true;
    }
    return value.type == JsonType::Null && field != master_token;
}

// The record our reader must give, or nothing where it must reject.
std::optional<vx::UsbTokenFile> expected_record(const JsonTopLevel& top) {
    Slots slots;
    if (top.type == JsonType::Object) {
        std::array<bool, 4> seen{};
        for (const auto& member : top.members) {
            if (member.key_marked) return std::nullopt;
            std::size_t field = 0;
            while (field < keys.size() && keys[field] != member.key) ++field;
            if (field == keys.size()) continue;  // an extra key, skipped with its value
            if (seen[field]) return std::nullopt;
            seen[field] = true;
            if (!take_field(field, member.value, slots)) return std::nullopt;
        }
        if (!seen[master_token]) return std::nullopt;
    } else if (top.type == JsonType::Array) {
        if (top.elements.size() != keys.size()) return std::nullopt;
        for (std::size_t field = 0; field < keys.size(); ++field) {
            if (!take_field(field, top.elements[field], slots)) return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    return vx::UsbTokenFile{slots[0], *slots[master_token], slots[2], slots[3]};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = vx::parse_usb_token_file(text);
    vx::fuzz::check_error_position(text, read);
    if (vx::is_valid_utf8(text)) vx::fuzz::check_against_reference(text, read, expected_record);
    return 0;
}
