/*
 * Drives the app through headless frames, with device discovery replaced by a counting lambda that
 * returns whatever list was plugged in last. Each helper (frame, click, key press, typed text)
 * runs one frame of HeadlessGui with a body that calls the app's update once. make_device and
 * make_devices build devices whose fields differ only by their number, so equal counts give equal
 * lists.
 */
#pragma once
// A window's state driven through headless frames, with discovery replaced by a list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/master_token_client_app.hpp"
#include "frame_query.hpp"
#include "platform/headless_gui.hpp"

namespace vx::test {

// For n = 3 the fields are "KEY3", "Device 3", "token-3" and "SERIAL-3", followed by the email and
// company as passed.
inline UsbTokenDevice make_device(int n, std::optional<std::string> email = std::nullopt,
                                  std::optional<std::string> company = std::nullopt) {
    const std::string digits = std::to_string(n);
    return {"KEY" + digits, "Device " + digits, "token-" + digits, "SERIAL-" + digits, std::move(email),
            std::move(company)};
}

// Devices are numbered 0 to count - 1; a count of 0 gives the empty list that tests use for no key
// plugged in.
inline std::vector<UsbTokenDevice> make_devices(int count) {
    std::vector<UsbTokenDevice> devices;
    for (int i = 0; i < count; ++i) devices.push_back(make_device(i));
    return devices;
}

class AppFrames {
public:
    explicit AppFrames(std::vector<UsbTokenDevice> at_start, platform::SizeInPoints display = {720.0f, 520.0f})
        : gui_(display), next_devices_(std::move(at_start)) {
        // Each call returns a copy of next_devices_ as it stands at that moment, so a plug before
        // a Refresh decides what that discovery finds.
        app_ = create_app([this] {
            ++detect_calls_;
            return next_devices_;
        });
    }

    MasterTokenClientApp& app() { return *app_; }
    int detect_calls() const { return detect_calls_; }
    // What the next discovery finds.
    void plug(std::vector<UsbTokenDevice> devices) { next_devices_ = std::move(devices); }

    const std::vector<RecordedItem>& frame() { return gui_.frame(body()); }
    // Clicks the first item of that kind and text in the last frame; returns the frame of the click.
    const std::vector<RecordedItem>& click(ItemKind kind, std::string_view text) {
        // The item is looked up in the frame already recorded, so the click hits it where it was
        // last drawn.
        return gui_.click(find_item(gui_.last_frame(), kind, text), body());
    }
    const std::vector<RecordedItem>& click(const RecordedItem& item) { return gui_.click(item, body()); }
    const std::vector<RecordedItem>& press_key(platform::Key key, platform::Modifiers held = {}) {
        return gui_.press_key(key, body(), held);
    }
    const std::vector<RecordedItem>& type_text(std::string_view text) { return gui_.type_text(text, body()); }
    void set_clipboard(const std::string& text) { gui_.set_clipboard(text); }
    std::string clipboard() const { return gui_.clipboard(); }

private:
    // A fresh body is built for every call, and it does nothing but run the app's update.
    platform::HeadlessGui::Body body() {
        return [this](platform::Ui& ui) { app_->update(ui); };
    }

    // Declared before app_, so app_ is destroyed first, while the discovery state its lambda reads
    // still exists.
    platform::HeadlessGui gui_;
    std::vector<UsbTokenDevice> next_devices_;
    // Counts the runs of the discovery lambda.
    int detect_calls_ = 0;
    std::unique_ptr<MasterTokenClientApp> app_;
};

}  // namespace vx::test
