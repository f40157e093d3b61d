#pragma once
#include <optional>
#include <string>

namespace vx {

// One detected USB key, as the window lists it and the sign-in uses it.
struct UsbTokenDevice {
    std::string label;         // last component of the directory that holds the token file
    std::string device_name;   // the file's deviceName, or DEFAULT_DEVICE_NAME
    std::string master_token;  // unchanged, may be empty
    std::string usb_serial;    // normalised serial, never empty
    std::optional<std::string> email;
    std::optional<std::string> company_name;

    friend bool operator==(const UsbTokenDevice&, const UsbTokenDevice&) = default;
};

}  // namespace vx
