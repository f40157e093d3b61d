#include "app/cards.hpp"
#include "app/colors.hpp"

namespace vx {

void draw_connection_card(platform::Ui& ui, std::string& server_url, std::string& return_url) {
    ui.heading("Подключение");
    ui.space(8.0f);
    ui.label("Адрес сервера");
    ui.text_field(server_url);
    ui.space(8.0f);
    ui.label("URL возврата");
    ui.text_field(return_url);
    ui.space(8.0f);
    ui.label("При необходимости укажите адрес вашего экземпляра Vendralix.", {.size = std::nullopt, .color = COLOR_HINT, .small = true, .strong = false});
}

}  // namespace vx
