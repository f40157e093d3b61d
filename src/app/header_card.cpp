#include "app/cards.hpp"
#include "app/colors.hpp"

namespace vx {

void draw_header_card(platform::Ui& ui) {
    ui.vertical_group([](platform::Ui& group) { draw_header_texts(group); });
}

void draw_header_texts(platform::Ui& ui) {
    ui.label("Vendralix", {.size = 24.0f, .color = COLOR_WHITE, .small = false, .strong = true});
    ui.space(4.0f);
    ui.label("Клиент безопасного входа по USB-ключу", {.size = 15.0f, .color = COLOR_SUBTITLE, .small = false, .strong = false});
}

}  // namespace vx
