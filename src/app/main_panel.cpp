#include "app/cards.hpp"
#include "app/colors.hpp"

namespace vx {

namespace {

using platform::FrameStyle;

constexpr FrameStyle PANEL_FRAME{COLOR_PANEL_BG, 0.0f, {0, 0, 0, 0}, 0.0f, 0.0f};
constexpr FrameStyle HEADER_CARD_FRAME{COLOR_BRAND, 0.0f, {0, 0, 0, 0}, 18.0f, 14.0f};
constexpr FrameStyle WHITE_CARD_FRAME{COLOR_WHITE, 1.0f, COLOR_CARD_STROKE, 18.0f, 14.0f};

}  // namespace

void draw_main_panel(platform::Ui& ui, MasterTokenClientApp& app) {
    // The panel fills with the panel colour, and the order of the framed_group calls sets the
    // cards' order from top to bottom. Each lambda captures app by reference, so every card edits
    // the same state within the frame.
    ui.central_panel(PANEL_FRAME, [&app](platform::Ui& panel) {
        panel.space(12.0f);
        // Only the header card has a brand-coloured fill and no stroke; the other three share the
        // white frame with a 1-unit card-stroke outline.
        panel.framed_group(HEADER_CARD_FRAME, [](platform::Ui& card) { draw_header_card(card); });
        panel.space(16.0f);
        panel.framed_group(WHITE_CARD_FRAME, [&app](platform::Ui& card) { draw_connection_card(card, app); });
        panel.space(14.0f);
        panel.framed_group(WHITE_CARD_FRAME, [&app](platform::Ui& card) { draw_devices_card(card, app); });
        panel.space(14.0f);
        panel.framed_group(WHITE_CARD_FRAME, [&app](platform::Ui& card) { draw_login_card(card, app); });
    });
}

}  // namespace vx
