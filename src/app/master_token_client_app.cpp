/*
 * Holds the window state's behaviour: each frame draws the whole panel from it, and the device
 * list is replaced in full at start-up and on each Refresh. Every replacement selects the first
 * key, or no key, and sets the status to a count or to the no-key message for that occasion.
 */
#include "app/master_token_client_app.hpp"

#include <utility>

#include "app/cards.hpp"
#include "app/texts.hpp"

namespace vx {

namespace {

std::vector<UsbTokenDevice> run_discovery(const DeviceDetector& detect_devices) {
    // An empty detector gives an empty list, because calling an empty std::function would throw.
    return detect_devices ? detect_devices() : std::vector<UsbTokenDevice>{};
}

}  // namespace

void MasterTokenClientApp::update(platform::Ui& ui) { draw_main_panel(ui, *this); }

void MasterTokenClientApp::replace_devices(std::vector<UsbTokenDevice> found, std::string_view no_key_status) {
    devices = std::move(found);
    // The selection is only ever index 0 or nothing, so an index into the old list never outlives
    // it.
    selected_device = devices.empty() ? std::nullopt : std::optional<std::size_t>(0);
    status = devices.empty() ? std::string(no_key_status) : found_devices_status(devices.size());
}

void MasterTokenClientApp::refresh_devices() {
    // Ignored while a sign-in runs, so the list and selection it uses stay unchanged.
    if (login_in_progress) return;
    replace_devices(run_discovery(detect_devices), REFRESH_NO_KEY_STATUS);
}

std::unique_ptr<MasterTokenClientApp> create_app(DeviceDetector detect_devices) {
    auto app = std::make_unique<MasterTokenClientApp>();
    app->server_url = DEFAULT_SERVER_URL;
    app->return_url = DEFAULT_RETURN_URL;
    app->detect_devices = std::move(detect_devices);
    // The detector is stored first, so start-up and every later Refresh use the same one.
    app->replace_devices(run_discovery(app->detect_devices), STARTUP_NO_KEY_STATUS);
    return app;
}

}  // namespace vx
