#include "app/cards.hpp"
#include "app/colors.hpp"

namespace vx {

namespace {

constexpr std::string_view EMPTY_LIST_LABEL = "USB-ключ не найден. Подключите выданную флешку и нажмите «Обновить».";
constexpr std::string_view REFRESH_NO_KEY_STATUS = "USB-ключ не обнаружен.";

std::string entry_text(const UsbTokenDevice& device) {
    return device.label + "  |  " + device.device_name + "  |  " + device.usb_serial;
}

}  // namespace

void draw_devices_card(MasterTokenClientApp& app, platform::Ui& ui) {
    ui.horizontal_row([&app](platform::Ui& row) { draw_devices_header(app, row); });
    ui.space(10.0f);
    if (app.devices.empty()) {
        ui.label(EMPTY_LIST_LABEL);
        return;
    }
    for (std::size_t i = 0; i < app.devices.size(); ++i) {
        // Noted before the radio button: a click on this entry shows its rule only from the next frame.
        const bool was_selected = app.selected_device == i;
        const UsbTokenDevice& device = app.devices[i];
        ui.radio_button(app.selected_device, i, entry_text(device));
        const platform::LabelStyle small_line{.size = std::nullopt, .color = COLOR_HINT, .small = true, .strong = false};
        if (device.email) ui.label(*device.email, small_line);
        if (device.company_name) ui.label(*device.company_name, small_line);
        ui.space(8.0f);
        if (was_selected) ui.separator();
    }
}

void draw_devices_header(MasterTokenClientApp& app, platform::Ui& ui) {
    ui.heading("USB-устройства");
    if (ui.button("Обновить") && !app.login_in_progress) refresh_devices(app);
}

void refresh_devices(MasterTokenClientApp& app) {
    app.status.clear();
    app.devices = app.detect_devices ? app.detect_devices() : std::vector<UsbTokenDevice>{};
    app.selected_device = app.devices.empty() ? std::nullopt : std::optional<std::size_t>(0);
    app.status = app.devices.empty() ? std::string(REFRESH_NO_KEY_STATUS) : found_devices_status(app.devices.size());
}

}  // namespace vx
