#pragma once
// The contents of the window's four cards; each is drawn anew every frame from the state.
#include <string>

#include "app/master_token_client_app.hpp"
#include "platform/ui.hpp"

namespace vx {

// Header: fixed texts only.
void draw_header_card(platform::Ui& ui);
void draw_header_texts(platform::Ui& ui);

// Connection: the two addresses, edited in place.
void draw_connection_card(platform::Ui& ui, std::string& server_url, std::string& return_url);

// Devices: the list of keys as one choice, with Refresh in its header row.
void draw_devices_card(MasterTokenClientApp& app, platform::Ui& ui);
void draw_devices_header(MasterTokenClientApp& app, platform::Ui& ui);
void refresh_devices(MasterTokenClientApp& app);

// Login: the sign-in button and the status line under it.
void draw_login_card(platform::Ui& ui, MasterTokenClientApp& app);

}  // namespace vx
