#include "platform/ui.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "platform/gui_style.hpp"
#include "platform/toolkit_color.hpp"
#include "platform/toolkit_internals.hpp"
#include "platform/toolkit_text.hpp"

namespace vx::platform {

namespace {

Rect last_item_rect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

float frame_height() {
    return ImGui::GetFontSize() + 2.0f * ImGui::GetStyle().FramePadding.y;
}

// Every recorded item starts here; what only some kinds have is set where it applies.
RecordedItem new_item(ItemKind kind, std::string_view text = {}, Color color = {}, float size = 0.0f) {
    RecordedItem item;
    item.kind = kind;
    item.text = text;
    item.color = color;
    item.size = size;
    return item;
}

// Pushes a font for `points`; sizes that were not loaded are scaled from the nearest one.
class ScopedFont {
public:
    explicit ScopedFont(float points) {
        ImFont* font = font_for_size(points);
        ImGui::PushFont(font);
        const float loaded = ImGui::GetFontSize();
        if (loaded > 0.0f && loaded != points) {
            window_scale_ = toolkit::window_font_scale();
            ImGui::SetWindowFontScale(window_scale_ * points / loaded);
            rescaled_ = true;
        }
    }
    ~ScopedFont() {
        if (rescaled_) ImGui::SetWindowFontScale(window_scale_);
        ImGui::PopFont();
    }
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    float window_scale_ = 1.0f;
    bool rescaled_ = false;
};

}  // namespace

struct Ui::Container {
    ItemKind kind{};
    std::size_t record_index = 0;
    ImVec2 origin;
    float right = 0.0f;           // right edge of the content area, screen points
    FrameStyle frame;             // framed groups
    ImDrawListSplitter splitter;  // framed groups: the fill goes under the contents
    ImGuiID row_id = 0;           // rows: where last frame's height is kept
    float row_previous_height = 0.0f;
    float row_height = 0.0f;
    int row_items = 0;
};

Ui::Ui(std::vector<RecordedItem>& record) : record_(record) {}

Ui::~Ui() = default;

std::size_t Ui::open_container(ItemKind kind) {
    place_item(-1.0f);
    const float right = right_edge();
    RecordedItem item = new_item(kind);
    item.depth = static_cast<int>(containers_.size());
    record_.push_back(std::move(item));
    auto container = std::make_unique<Container>();
    container->kind = kind;
    container->record_index = record_.size() - 1;
    container->origin = ImGui::GetCursorScreenPos();
    container->right = right;
    containers_.push_back(std::move(container));
    return record_.size() - 1;
}

// Ends the innermost container; with a size, first takes that room at its origin, for
// containers the library does not lay out itself.
void Ui::close_container(std::optional<SizeInPoints> size) {
    const std::size_t index = innermost().record_index;
    const ImVec2 origin = innermost().origin;
    containers_.pop_back();
    if (size) {
        ImGui::SetCursorScreenPos(origin);
        ImGui::Dummy(ImVec2(size->width, size->height));
    }
    // The record keeps its place before its contents.
    RecordedItem item = std::move(record_[index]);
    finish_item(std::move(item));
    record_[index] = std::move(record_.back());
    record_.pop_back();
}

Ui::Container& Ui::innermost() {
    return *containers_.back();
}

float Ui::right_edge() const {
    return containers_.empty() ? toolkit::window_content_right() : containers_.back()->right;
}

bool Ui::in_row() const {
    return !containers_.empty() && containers_.back()->kind == ItemKind::HorizontalRow;
}

// In a row, puts the next item beside the previous one and centres it on the row's height,
// which is known from the previous frame. A height below zero (a container) keeps it on top.
void Ui::place_item(float height) {
    if (!in_row()) return;
    Container& row = innermost();
    if (row.row_items > 0) ImGui::SameLine();
    const float x = ImGui::GetCursorScreenPos().x;
    const float offset = height < 0.0f ? 0.0f : std::max(0.0f, (row.row_previous_height - height) * 0.5f);
    ImGui::SetCursorScreenPos(ImVec2(x, row.origin.y + offset));
    // Each item is centred on its own; the library's baseline matching would shift texts again.
    toolkit::forget_line_height();
}

void Ui::finish_item(RecordedItem item) {
    item.rect = last_item_rect();
    item.depth = static_cast<int>(containers_.size());
    if (in_row()) {
        Container& row = innermost();
        row.row_height = std::max(row.row_height, item.rect.bottom() - row.origin.y);
        ++row.row_items;
    }
    record_.push_back(std::move(item));
}

void Ui::finish_control(RecordedItem item) {
    item.focused = FocusOrder::last_control_focused();
    finish_item(std::move(item));
}

bool Ui::begin_central_panel(const FrameStyle& frame) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    // The panel never scrolls, not even to bring a keyboard-focused item into view.
    toolkit::keep_next_window_unscrolled();
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(frame.inner_margin, frame.inner_margin));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, frame.corner_radius);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, frame.stroke_width);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, to_vec4(frame.fill));
    ImGui::PushStyleColor(ImGuiCol_Border, to_vec4(frame.stroke));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                   ImGuiWindowFlags_NoScrollWithMouse;
    const bool visible = ImGui::Begin("##central_panel", nullptr, flags);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);

    const std::size_t index = open_container(ItemKind::CentralPanel);
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    Container& panel = innermost();
    panel.origin = pos;
    panel.right = pos.x + size.x - frame.inner_margin;
    record_[index].rect = {pos.x, pos.y, size.x, size.y};
    record_[index].color = frame.fill;
    record_[index].frame = frame;
    return visible;
}

void Ui::end_central_panel() {
    containers_.pop_back();
    focus_order_.finish_frame();
    ImGui::End();
}

void Ui::begin_framed_group(const FrameStyle& frame) {
    const std::size_t index = open_container(ItemKind::FramedGroup);
    Container& group = innermost();
    group.frame = frame;
    group.right -= frame.inner_margin;
    record_[index].color = frame.fill;
    record_[index].frame = frame;

    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    group.splitter.Split(draw_list, 2);
    group.splitter.SetCurrentChannel(draw_list, 1);
    ImGui::SetCursorScreenPos(ImVec2(group.origin.x + frame.inner_margin, group.origin.y + frame.inner_margin));
    ImGui::BeginGroup();
}

void Ui::end_framed_group() {
    ImGui::EndGroup();
    Container& group = innermost();
    const FrameStyle& frame = group.frame;
    const ImVec2 content_max = ImGui::GetItemRectMax();
    const float scale = ImGui::GetIO().DisplayFramebufferScale.x;
    const float pixels_per_point = scale > 0.0f ? scale : 1.0f;
    // Texts end between pixels, and an edge there blurs: the frame ends on the next whole pixel.
    const auto pixels_up = [&](float points) { return std::ceil(points * pixels_per_point) / pixels_per_point; };
    const ImVec2 min = group.origin;
    const ImVec2 max(pixels_up(std::max(content_max.x, min.x + frame.inner_margin) + frame.inner_margin),
                     pixels_up(std::max(content_max.y, min.y + frame.inner_margin) + frame.inner_margin));

    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    group.splitter.SetCurrentChannel(draw_list, 0);
    // Edges fade out over one pixel, not one point, so that they stay sharp on scaled desktops.
    const float fringe = toolkit::set_fringe_scale(*draw_list, 1.0f / pixels_per_point);
    draw_list->AddRectFilled(min, max, to_u32(frame.fill), frame.corner_radius);
    if (frame.stroke_width > 0.0f) {
        // The stroke lies inside the frame's rectangle. The toolkit already moves a line half a
        // point in: the middle of a 1-point stroke.
        const float inset = std::max(0.0f, (frame.stroke_width - 1.0f) * 0.5f);
        draw_list->AddRect(ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset),
                           to_u32(frame.stroke), frame.corner_radius, 0, frame.stroke_width);
    }
    toolkit::set_fringe_scale(*draw_list, fringe);
    group.splitter.Merge(draw_list);

    close_container(SizeInPoints{max.x - min.x, max.y - min.y});
}

void Ui::begin_vertical_group() {
    open_container(ItemKind::VerticalGroup);
    ImGui::BeginGroup();
}

void Ui::end_vertical_group() {
    ImGui::EndGroup();
    close_container(std::nullopt);
}

void Ui::begin_horizontal_row() {
    open_container(ItemKind::HorizontalRow);
    Container& row = innermost();
    ImGui::PushID(row_count_++);
    row.row_id = ImGui::GetID("row");
    ImGui::PopID();
    row.row_previous_height = ImGui::GetStateStorage()->GetFloat(row.row_id, 0.0f);
    // Rows never wrap.
    ImGui::PushTextWrapPos(-1.0f);
}

void Ui::end_horizontal_row() {
    ImGui::PopTextWrapPos();
    const Container& row = innermost();
    ImGui::GetStateStorage()->SetFloat(row.row_id, row.row_height);
    float width = 0.0f;
    for (std::size_t i = row.record_index + 1; i < record_.size(); ++i) {
        width = std::max(width, record_[i].rect.right() - row.origin.x);
    }
    close_container(SizeInPoints{width, row.row_height});
}

void Ui::heading(std::string_view text) {
    text_item(ItemKind::Heading, text, HEADING_TEXT_SIZE, THEME_STRONG_TEXT);
}

void Ui::label(std::string_view text, const LabelStyle& style) {
    const float size = style.size.value_or(style.small ? SMALL_TEXT_SIZE : BODY_TEXT_SIZE);
    const Color color = style.color.value_or(style.strong ? THEME_STRONG_TEXT : THEME_TEXT);
    text_item(ItemKind::Label, text, size, color);
}

// Text wraps at the offered width, except in a row. Wrapped lines are laid out here so that
// only the visible ones are drawn: a key's texts can be of any length.
void Ui::text_item(ItemKind kind, std::string_view text, float size, Color color) {
    ScopedFont font(size);
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (in_row()) {
        place_item(ImGui::CalcTextSize(begin, end, false).y);
        ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(color));
        ImGui::TextUnformatted(begin, end);
        ImGui::PopStyleColor();
    } else {
        draw_wrapped_text(begin, end, to_u32(color));
    }
    finish_item(new_item(kind, text, color, size));
}

void Ui::draw_wrapped_text(const char* begin, const char* end, unsigned int color) {
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    ImFont* font = ImGui::GetFont();
    const float font_size = ImGui::GetFontSize();
    const float scale = font_size / font->FontSize;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float wrap_width = std::max(1.0f, right_edge() - origin.x);
    const ImVec4 clip = toolkit::window_clip_rect();
    float y = origin.y;
    float width = 0.0f;
    const char* line = begin;
    for (;;) {
        const char* paragraph_end = std::find(line, end, '\n');
        do {
            const char* line_end = font->CalcWordWrapPositionA(scale, line, paragraph_end, wrap_width);
            if (line_end <= line && line < paragraph_end) {
                // Not even one character fits: it takes a line of its own.
                std::size_t step = 1;
                while (line + step < paragraph_end && (static_cast<unsigned char>(line[step]) & 0xC0) == 0x80) ++step;
                line_end = line + step;
            }
            width = std::max(width, font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, line, line_end).x);
            if (y + font_size >= clip.y && y <= clip.w) {
                font->RenderText(draw_list, font_size, ImVec2(origin.x, y), color, clip, line, line_end);
            }
            y += font_size;
            // A wrap swallows the blanks at its break.
            line = line_end;
            while (line < paragraph_end && (*line == ' ' || *line == '\t')) ++line;
        } while (line < paragraph_end);
        if (paragraph_end == end) break;
        line = paragraph_end + 1;
    }
    toolkit::add_item(origin, ImVec2(origin.x + width, std::max(y, origin.y + font_size)), 0);
}

bool Ui::text_field(std::string& value) {
    ScopedFont font(BODY_TEXT_SIZE);
    place_item(frame_height());
    const float room = right_edge() - ImGui::GetCursorScreenPos().x;
    ImGui::SetNextItemWidth(std::max(1.0f, std::min(TEXT_FIELD_WIDTH, room)));
    // The bound text's address names the field, so its cursor and focus survive frames.
    ImGui::PushID(&value);
    // The library's Escape restores the text from before the editing began; here it only ends
    // the editing, like Enter, so nothing the user typed is lost.
    const ImGuiID id = ImGui::GetID("##text_field");
    const bool was_editing = toolkit::active_id() == id;
    if (was_editing && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) toolkit::clear_active_id();
    // The toolkit edits the text as it holds it; every change lands in `value` at once.
    ToolkitText* toolkit_text = ToolkitText::of(ImGui::GetIO());
    std::string shown = toolkit_text != nullptr ? toolkit_text->to_toolkit(value) : value;
    const bool changed = ImGui::InputText("##text_field", &shown, ImGuiInputTextFlags_CallbackCharFilter,
                                          &ToolkitText::filter_typed);
    if (changed) value = toolkit_text != nullptr ? toolkit_text->from_toolkit(shown) : shown;
    ImGui::PopID();
    // A field whose editing ended gives up the keyboard; Tab still goes on from it.
    if (was_editing && !ImGui::IsItemActive()) toolkit::hide_focus_frame();
    focus_order_.add_control(id, true);
    RecordedItem item = new_item(ItemKind::TextField, value, THEME_TEXT, BODY_TEXT_SIZE);
    item.editing = ImGui::IsItemActive();
    finish_control(std::move(item));
    return changed;
}

// Drawn here rather than with the library's own radio button, which would treat "##" in a
// device's text as the start of a hidden identifier and cut the text there.
bool Ui::radio_button(std::optional<std::size_t>& selection, std::size_t value, std::string_view text) {
    ScopedFont font(BODY_TEXT_SIZE);
    place_item(frame_height());
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::PushID(&selection);
    ImGui::PushID(static_cast<int>(value));
    const ImGuiID id = ImGui::GetID("radio");
    ImGui::PopID();
    ImGui::PopID();

    const bool chosen = selection == value;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const ImVec2 text_size = ImGui::CalcTextSize(begin, end, false);
    const float circle_box = frame_height();
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const float width = circle_box + (text.empty() ? 0.0f : style.ItemInnerSpacing.x + text_size.x);
    // The text is drawn inside the frame padding, so a text of several lines needs it below too.
    const float height = std::max(circle_box, text_size.y + 2.0f * style.FramePadding.y);
    const ImVec2 bottom_right(pos.x + width, pos.y + height);
    bool clicked = false;
    if (toolkit::add_item(pos, bottom_right, id, style.FramePadding.y)) {
        bool hovered = false;
        bool held = false;
        clicked = toolkit::button_behavior(pos, bottom_right, id, hovered, held);
        toolkit::render_focus_frame(pos, bottom_right, id);
        ImDrawList* draw_list = ImGui::GetWindowDrawList();
        const ImVec2 centre(std::floor(pos.x + circle_box * 0.5f + 0.5f), std::floor(pos.y + circle_box * 0.5f + 0.5f));
        const float radius = (circle_box - 1.0f) * 0.5f;
        const ImGuiCol fill = held && hovered ? ImGuiCol_FrameBgActive : hovered ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg;
        draw_list->AddCircleFilled(centre, radius, ImGui::GetColorU32(fill), 16);
        if (style.FrameBorderSize > 0.0f) {
            draw_list->AddCircle(centre, radius, ImGui::GetColorU32(ImGuiCol_Border), 16, style.FrameBorderSize);
        }
        if (chosen) {
            const float dot = std::max(1.0f, radius - std::max(1.0f, std::floor(circle_box / 6.0f)));
            draw_list->AddCircleFilled(centre, dot, ImGui::GetColorU32(ImGuiCol_CheckMark), 16);
        }
        toolkit::render_text(ImVec2(pos.x + circle_box + style.ItemInnerSpacing.x, pos.y + style.FramePadding.y),
                             begin, end);
    }
    focus_order_.add_control(id, false);
    if (clicked && !chosen) selection = value;
    RecordedItem item = new_item(ItemKind::RadioButton, text, THEME_TEXT, BODY_TEXT_SIZE);
    item.selected = chosen;
    finish_control(std::move(item));
    return clicked;
}

bool Ui::button(std::string_view text, bool enabled) {
    ScopedFont font(BODY_TEXT_SIZE);
    place_item(frame_height());
    ImGui::BeginDisabled(!enabled);
    const std::string owned(text);
    const ImGuiID id = ImGui::GetID(owned.c_str());
    bool clicked = ImGui::Button(owned.c_str());
    ImGui::EndDisabled();
    if (enabled) focus_order_.add_control(id, false);
    // Enter presses a focused button too, not only Space.
    clicked = clicked || toolkit::activated_by_enter(id);
    RecordedItem item = new_item(ItemKind::Button, text, THEME_TEXT, BODY_TEXT_SIZE);
    item.enabled = enabled;
    finish_control(std::move(item));
    return clicked && enabled;
}

void Ui::separator() {
    place_item(SEPARATOR_BAND);
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const float width = std::max(0.0f, right_edge() - pos.x);
    if (toolkit::add_item(pos, ImVec2(pos.x + width, pos.y + SEPARATOR_BAND), 0)) {
        const float y = std::floor(pos.y + SEPARATOR_BAND * 0.5f);
        ImGui::GetWindowDrawList()->AddLine(ImVec2(pos.x, y), ImVec2(pos.x + width, y),
                                            ImGui::GetColorU32(ImGuiCol_Separator));
    }
    finish_item(new_item(ItemKind::Separator));
}

void Ui::space(float amount) {
    // Laid out below what the container holds so far, so that it also counts as its last item.
    RecordedItem item = new_item(ItemKind::Space, {}, {}, amount);
    item.rect = toolkit::add_space(amount);
    item.depth = static_cast<int>(containers_.size());
    record_.push_back(std::move(item));
}

}  // namespace vx::platform
