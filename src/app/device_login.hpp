#pragma once
// The device login behind the sign-in button: one POST for the selected key, the login URL
// handed to the browser, the outcome written into the status line.
#include <functional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "platform/http_client.hpp"
#include "platform/url_opener.hpp"

namespace vx {

struct MasterTokenClientApp;

inline constexpr std::string_view DEVICE_LOGIN_PATH = "/auth/device-login/request";

// Fails with the failure's description.
using UrlOpener = std::function<Result<void, std::string>(const std::string& url)>;

// What the sign-in reaches beyond the window; tests point both at loopback and fakes.
struct SignInServices {
    platform::HttpClientSettings http;  // every click builds a new client with these
    UrlOpener open_url = platform::open_url;
};

// The server address without its trailing "/" characters, then DEVICE_LOGIN_PATH; nothing
// else is touched, so the client alone judges whether the result is usable.
std::string device_login_url(std::string_view server_url);

// Runs one sign-in to its end within the click; every outcome becomes `status`.
void request_device_login(MasterTokenClientApp& app);

}  // namespace vx
