/*
 * Draws the connection card: the server and return addresses as text fields under their labels,
 * then a small hint line in the hint colour.
 */
#include "app/cards.hpp"
#include "app/colors.hpp"
#include "app/texts.hpp"

namespace vx {

void draw_connection_card(platform::Ui& ui, MasterTokenClientApp& app) {
    ui.heading(CONNECTION_HEADING);
    ui.space(8.0f);
    ui.label(SERVER_URL_LABEL);
    // Edits app.server_url in place; the sign-in reads it only at click time, through
    // device_login_url.
    ui.text_field(app.server_url);
    ui.space(8.0f);
    ui.label(RETURN_URL_LABEL);
    ui.text_field(app.return_url);
    ui.space(8.0f);
    ui.label(CONNECTION_HINT, {.size = std::nullopt, .color = COLOR_HINT, .small = true, .strong = false});
}

}  // namespace vx
