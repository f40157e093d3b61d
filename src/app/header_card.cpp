/*
 * Draws the brand card's two fixed lines in one vertical group: a 24-point strong white title
 * above a 15-point subtitle.
 */
#include "app/cards.hpp"
#include "app/colors.hpp"
#include "app/texts.hpp"

namespace vx {

void draw_header_card(platform::Ui& ui) {
    ui.vertical_group([](platform::Ui& group) {
        group.label(HEADER_TITLE, {.size = 24.0f, .color = COLOR_WHITE, .small = false, .strong = true});
        group.space(4.0f);
        group.label(HEADER_SUBTITLE, {.size = 15.0f, .color = COLOR_SUBTITLE, .small = false, .strong = false});
    });
}

}  // namespace vx
