#pragma once
// The window's panel and its four cards, drawn anew every frame from the state. They only draw:
// what a click asks for, the state's own methods or the sign-in do.
#include "app/master_token_client_app.hpp"
#include "platform/ui.hpp"

namespace vx {

// The four cards, top to bottom, in the central panel.
void draw_main_panel(platform::Ui& ui, MasterTokenClientApp& app);

// Header: fixed texts only.
void draw_header_card(platform::Ui& ui);

// Connection: the two addresses, edited in place.
void draw_connection_card(platform::Ui& ui, MasterTokenClientApp& app);

// Devices: the list of keys as one choice, with Refresh in its header row.
void draw_devices_card(platform::Ui& ui, MasterTokenClientApp& app);

// Login: the sign-in button and the status line under it.
void draw_login_card(platform::Ui& ui, MasterTokenClientApp& app);

}  // namespace vx
