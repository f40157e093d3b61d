#include "app/device_login.hpp"

#include <string>
#include <utility>

#include "app/device_login_messages.hpp"
#include "app/http_json.hpp"
#include "app/master_token_client_app.hpp"
#include "app/texts.hpp"
#include "common/unicode_space.hpp"

namespace vx {
namespace {

struct FlagLowering {
    bool& flag;
    ~FlagLowering() { flag = false; }
};

std::string joined(std::string_view fixed, std::string_view inserted) {
    std::string text(fixed);
    text += inserted;
    return text;
}

// The exchange from the POST to the browser; returns the status text of its outcome.
std::string exchange(const DeviceLoginRequest& message, const std::string& url, const SignInServices& services) {
    auto sent = [&] {
        // Serves this one request only and is released once the answer's head is in.
        const platform::HttpClient client(services.http);
        platform::HttpRequest request = client.post(url);
        set_json_body(request, message);
        return client.send(std::move(request));
    }();
    if (!sent) return joined(SERVER_UNREACHABLE, sent.error().description);

    platform::HttpResponse& response = *sent;
    const int code = response.status_code();
    if (code < 200 || code > 299) {
        return joined(LOGIN_REJECTED, std::to_string(code) + " " + std::string(response.reason_phrase()) + ".");
    }

    const auto answer = read_json_answer(response);
    if (!answer) return joined(ANSWER_UNREADABLE, answer.error().description);
    const std::optional<std::string>& login_url = answer->loginUrl;
    if (!login_url) return std::string(NO_LOGIN_URL);

    if (const auto opened = services.open_url(*login_url); !opened) return joined(BROWSER_FAILED, opened.error());
    return std::string(BROWSER_OPENED);
}

}  // namespace

std::string device_login_url(std::string_view server_url) {
    while (!server_url.empty() && server_url.back() == '/') server_url.remove_suffix(1);
    return joined(server_url, DEVICE_LOGIN_PATH);
}

void request_device_login(MasterTokenClientApp& app) {
    if (!app.selected_device) {
        app.status = NO_DEVICE_SELECTED;
        return;
    }
    if (*app.selected_device >= app.devices.size()) {
        app.status = DEVICE_UNAVAILABLE;
        return;
    }
    const UsbTokenDevice& device = app.devices[*app.selected_device];
    app.login_in_progress = true;
    // Lowered on every way out, a throw included: a flag left up would disable the button
    // and Refresh for the rest of the run.
    const FlagLowering lower_at_end{app.login_in_progress};
    app.status = LOGIN_IN_PROGRESS;
    const DeviceLoginRequest message{device.master_token, device.usb_serial,
                                     std::string(trim_unicode_white_space(app.return_url))};
    app.status = exchange(message, device_login_url(app.server_url), app.sign_in);
}

}  // namespace vx
