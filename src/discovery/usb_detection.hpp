#pragma once
#include <vector>

#include "discovery/usb_token_device.hpp"

namespace vx {

// Every mounted USB key that carries a readable token file, in discovery order.
// Never fails: whatever cannot be read is simply missing from the list.
std::vector<UsbTokenDevice> detect_usb_devices();

}  // namespace vx
