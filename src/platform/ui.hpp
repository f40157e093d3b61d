#pragma once
// The toolkit vocabulary the window's cards are written in, so that app code never calls the
// immediate-mode GUI library itself. Every item of a frame is also recorded, which lets tests
// read what a frame laid out and act on an item by its text.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/focus_order.hpp"
#include "platform/gui_types.hpp"

namespace vx::platform {

class Ui {
public:
    // Records into `record`, which the caller owns for the frame. Needs a current GUI
    // context between its new-frame and render calls.
    explicit Ui(std::vector<RecordedItem>& record);
    ~Ui();
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    // A panel over the whole window; the frame replaces the default one.
    template <class Body>
    void central_panel(const FrameStyle& frame, Body&& body) {
        if (begin_central_panel(frame)) body(*this);
        end_central_panel();
    }
    // Sized by its contents plus the inner margin; labels inside wrap at the width offered.
    template <class Body>
    void framed_group(const FrameStyle& frame, Body&& body) {
        begin_framed_group(frame);
        body(*this);
        end_framed_group();
    }
    // Items from top to bottom, each at the left edge, not stretched.
    template <class Body>
    void vertical_group(Body&& body) {
        begin_vertical_group();
        body(*this);
        end_vertical_group();
    }
    // Items from left to right, centred vertically, never wrapped onto a second line.
    template <class Body>
    void horizontal_row(Body&& body) {
        begin_horizontal_row();
        body(*this);
        end_horizontal_row();
    }

    void heading(std::string_view text);
    void label(std::string_view text, const LabelStyle& style = {});
    // Single line bound to `value`; every edit lands at once; Enter only ends the editing.
    // Returns whether the text changed in this frame.
    bool text_field(std::string& value);
    // Chooses `value` for `selection` when clicked, or with Space while focused; returns whether
    // it was clicked.
    bool radio_button(std::optional<std::size_t>& selection, std::size_t value, std::string_view text);
    // Returns whether it was clicked in this frame, with the pointer or with Space or Enter while
    // focused; a disabled one never is, nor can it take the focus.
    bool button(std::string_view text, bool enabled = true);
    // A horizontal line across the offered width, in a band 6 points high.
    void separator();
    // Adds `amount` points to the ordinary spacing before the next item.
    void space(float amount);

    const std::vector<RecordedItem>& items() const { return record_; }

private:
    struct Container;

    bool begin_central_panel(const FrameStyle& frame);
    void end_central_panel();
    void begin_framed_group(const FrameStyle& frame);
    void end_framed_group();
    void begin_vertical_group();
    void end_vertical_group();
    void begin_horizontal_row();
    void end_horizontal_row();

    std::size_t open_container(ItemKind kind);
    void close_container(std::optional<SizeInPoints> size);
    Container& innermost();
    float right_edge() const;
    bool in_row() const;
    void place_item(float height);
    void text_item(ItemKind kind, std::string_view text, float size, Color color);
    void draw_wrapped_text(const char* begin, const char* end, unsigned int color);
    void finish_item(RecordedItem item);
    // The same for a control, which also records whether it shows the focus frame.
    void finish_control(RecordedItem item);

    std::vector<RecordedItem>& record_;
    std::vector<std::unique_ptr<Container>> containers_;
    FocusOrder focus_order_;
    int row_count_ = 0;
};

}  // namespace vx::platform
