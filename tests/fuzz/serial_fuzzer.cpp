// Serial sanitising and udev property lines on any bytes. A sanitised serial is over A-Z, 0-9,
// "-", "_" and ".", has no "-" at either end, is its own sanitised form and keeps, in order and
// upper-cased, exactly the input's ASCII letters, digits, "_" and ".". A property value found is
// such a serial, not empty, and is the first non-empty one of a line that begins with "NAME=".
// The input's first line is the property name, the rest the tool's output.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "discovery/serial_number.hpp"
#include "discovery/udev_property_lines.hpp"
#include "fuzz_check.hpp"

namespace {

using vx::fuzz::require;

bool in_alphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

bool is_normalised(std::string_view s) {
    for (char c : s) {
        if (!in_alphabet(c)) return false;
    }
    return s.empty() || (s.front() != '-' && s.back() != '-');
}

// The characters a serial keeps unchanged but for case, apart from "-".
std::string kept_characters(std::string_view s) {
    std::string out;
    for (char c : s) {
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != '-' && in_alphabet(upper)) out += upper;
    }
    return out;
}

void check_serial(std::string_view input) {
    const std::string serial = vx::sanitize_serial(input);
    require(is_normalised(serial), "a sanitised serial is normalised");
    require(vx::sanitize_serial(serial) == serial, "a sanitised serial is its own sanitised form");
    require(kept_characters(serial) == kept_characters(input), "the serial keeps exactly the kept characters");
}

// The first value of a "NAME=" line that sanitises to something, found by a plain second reading.
std::optional<std::string> first_value(std::string_view lines, std::string_view name) {
    const std::string prefix = std::string(name) + "=";
    while (true) {
        const std::size_t feed = lines.find('\n');
        std::string_view line = lines.substr(0, feed);
        if (feed != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.substr(0, prefix.size()) == prefix) {
            if (auto value = vx::sanitize_serial(line.substr(prefix.size())); !value.empty()) return value;
        }
        if (feed == std::string_view::npos) return std::nullopt;
        lines.remove_prefix(feed + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check_serial(input);

    const std::size_t feed = input.find('\n');
    const std::string_view name = input.substr(0, feed);
    const std::string_view lines = feed == std::string_view::npos ? std::string_view{} : input.substr(feed + 1);
    const auto value = vx::find_udev_property(lines, name);
    if (value) {
        require(!value->empty() && is_normalised(*value), "a property value is a non-empty normalised serial");
    }
    require(value == first_value(lines, name), "the value is the first usable one of a NAME= line");
    return 0;
}
