#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "discovery/mount_walk.hpp"
#include "discovery/usb_token_device.hpp"

namespace vx {

// The device name of a key whose token file gives none.
inline constexpr std::string_view DEFAULT_DEVICE_NAME = "USB Key";

// Every mounted USB key that carries a readable token file, in discovery order.
// Never fails: whatever cannot be read is simply missing from the list.
std::vector<UsbTokenDevice> detect_usb_devices();

// The same over other roots than MOUNT_ROOTS.
std::vector<UsbTokenDevice> detect_usb_devices_under(std::span<const MountRoot> roots);

}  // namespace vx
