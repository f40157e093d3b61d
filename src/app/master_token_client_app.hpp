#pragma once
// The state of the one window for the whole run, and the per-frame update that draws it.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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

    void update(platform::Ui& ctx, platform::ShellFrame& frame) override;
};

// Runs discovery once and fills the initial state; never fails.
std::unique_ptr<MasterTokenClientApp> create_app(platform::CreationContext& context, DeviceDetector detect_devices);

// "Обнаружено USB-устройств: N."
std::string found_devices_status(std::size_t count);

// The four cards, top to bottom, in the central panel.
void draw_main_panel(platform::Ui& ui, MasterTokenClientApp& app);

}  // namespace vx
