#pragma once
// The state of the one window for the whole run, the changes a click makes to it, and the
// per-frame update that draws it.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/device_login.hpp"
#include "discovery/usb_token_device.hpp"
#include "platform/gui_shell.hpp"

namespace vx {

// Discovery as the window calls it: at start and on every Refresh.
using DeviceDetector = std::function<std::vector<UsbTokenDevice>()>;

struct MasterTokenClientApp final : platform::App {
    std::optional<std::size_t> selected_device;
    std::string server_url;
    std::string return_url;
    std::vector<UsbTokenDevice> devices;
    std::string status;
    bool login_in_progress = false;

    DeviceDetector detect_devices;
    SignInServices sign_in;

    void update(platform::Ui& ui) override;

    // What a discovery found becomes the list, with the first key chosen and the count in the
    // status line; without a key nothing is chosen and the status is `no_key_status`.
    void replace_devices(std::vector<UsbTokenDevice> found, std::string_view no_key_status);
    // Runs discovery again; does nothing while a sign-in runs.
    void refresh_devices();
};

// Runs discovery once and fills the initial state; never fails.
std::unique_ptr<MasterTokenClientApp> create_app(DeviceDetector detect_devices);

}  // namespace vx
