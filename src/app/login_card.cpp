#include "app/cards.hpp"
#include "app/colors.hpp"
#include "app/device_login.hpp"
#include "app/texts.hpp"

namespace vx {

void draw_login_card(platform::Ui& ui, MasterTokenClientApp& app) {
    // The sign-in runs inside the click, so the label below already shows its outcome.
    if (ui.button(SIGN_IN_BUTTON, !app.login_in_progress)) request_device_login(app);
    ui.space(10.0f);
    if (!app.status.empty()) {
        ui.label(app.status, {.size = std::nullopt, .color = COLOR_STATUS, .small = false, .strong = false});
    }
}

}  // namespace vx
