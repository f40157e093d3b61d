#pragma once
// Plain records shared by the toolkit layer, the shell and the headless frames.
#include <cstdint>
#include <optional>
#include <string>

namespace vx::platform {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

// A replaceable frame: fill, stroke, inner margin and corner radius. There is no shadow.
struct FrameStyle {
    Color fill{0, 0, 0, 0};
    float stroke_width = 0.0f;
    Color stroke{0, 0, 0, 0};
    float inner_margin = 0.0f;
    float corner_radius = 0.0f;
};

// Label options: an explicit size and colour win over the style; `strong` only picks the
// emphasis colour for a label without a colour of its own (never a bold face).
struct LabelStyle {
    std::optional<float> size;
    std::optional<Color> color;
    bool small = false;
    bool strong = false;
};

enum class ItemKind {
    CentralPanel,
    FramedGroup,
    VerticalGroup,
    HorizontalRow,
    Heading,
    Label,
    TextField,
    RadioButton,
    Button,
    Separator,
    Space,
};

struct SizeInPoints {
    float width = 0;
    float height = 0;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float right() const { return x + width; }
    float bottom() const { return y + height; }
};

// What one item of a frame laid out, in logical points from the window's top-left corner.
struct RecordedItem {
    ItemKind kind{};
    std::string text;        // label, heading, button or radio text; a field's current value
    Rect rect;               // containers: the whole frame, margins included
    Color color;             // text colour; for a framed group or panel its fill
    float size = 0.0f;       // font size of a text item; the amount of a space
    bool enabled = true;
    bool selected = false;   // radio buttons: drawn as chosen
    bool editing = false;    // text fields: has the keyboard focus
    bool focused = false;    // controls: shows the focus frame, which Tab and the arrow keys move
    int depth = 0;           // nesting level of containers
    std::optional<FrameStyle> frame;  // framed groups and the panel
};

}  // namespace vx::platform
