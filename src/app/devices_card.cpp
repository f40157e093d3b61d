/*
 * Draws the devices card: a header row with the heading and Refresh, then either the empty-list
 * label or one radio entry per key bound to app.selected_device. Each entry carries its optional
 * email and company name as small lines.
 */
#include "app/cards.hpp"
#include "app/colors.hpp"
#include "app/texts.hpp"

namespace vx {

namespace {

std::string entry_text(const UsbTokenDevice& device) {
    // Gives each entry the form label, separator, device name, separator, serial.
    const std::string separator(ENTRY_SEPARATOR);
    return device.label + separator + device.device_name + separator + device.usb_serial;
}

void draw_devices_header(platform::Ui& ui, MasterTokenClientApp& app) {
    ui.heading(DEVICES_HEADING);
    // refresh_devices does nothing while a sign-in runs; otherwise it replaces the list and
    // selects the first key again.
    if (ui.button(REFRESH_BUTTON)) app.refresh_devices();
}

}  // namespace

void draw_devices_card(platform::Ui& ui, MasterTokenClientApp& app) {
    ui.horizontal_row([&app](platform::Ui& row) { draw_devices_header(row, app); });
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
        // Uses the selection noted before the radio button, so the line stays under the entry that
        // was chosen when the frame began.
        if (was_selected) ui.separator();
    }
}

}  // namespace vx
