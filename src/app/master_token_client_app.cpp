#include "app/master_token_client_app.hpp"

#include "app/app_constants.hpp"

namespace vx {

namespace {

constexpr std::string_view STARTUP_NO_KEY_STATUS = "Подключите подготовленный USB-ключ и нажмите «Обновить».";

}  // namespace

std::string found_devices_status(std::size_t count) {
    return "Обнаружено USB-устройств: " + std::to_string(count) + ".";
}

std::unique_ptr<MasterTokenClientApp> create_app(platform::CreationContext& /*context*/,
                                                 DeviceDetector detect_devices) {
    auto app = std::make_unique<MasterTokenClientApp>();
    std::vector<UsbTokenDevice> devices = detect_devices ? detect_devices() : std::vector<UsbTokenDevice>{};
    if (!devices.empty()) {
        app->status = found_devices_status(devices.size());
        app->selected_device = 0;
    } else {
        app->status = STARTUP_NO_KEY_STATUS;
    }
    app->server_url = DEFAULT_SERVER_URL;
    app->return_url = DEFAULT_RETURN_URL;
    app->devices = std::move(devices);
    app->login_in_progress = false;
    app->detect_devices = std::move(detect_devices);
    return app;
}

}  // namespace vx
