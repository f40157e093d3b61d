#include "app/cards.hpp"
#include "app/colors.hpp"

namespace vx {

void draw_login_card(platform::Ui& ui, MasterTokenClientApp& app) {
    ui.space(10.0f);
    if (!app.status.empty()) ui.label(app.status, {.size = std::nullopt, .color = COLOR_STATUS, .small = false, .strong = false});
}

}  // namespace vx
