/*
 * Lets the toolkit carry characters above U+FFFF and in the private-use block U+E000–U+F8FF by
 * writing each as U+E000 plus a number. number_for assigns the numbers and never takes them back.
 * to_toolkit, from_toolkit, queue_typed and the clipboard hooks share them, and once CAPACITY are
 * used, further characters become U+FFFD. of() reads the io user data that install sets, so
 * install must run first.
 */
#include "platform/toolkit_text.hpp"

#include <imgui.h>

#include "common/utf8.hpp"

namespace vx::platform {

namespace {

constexpr char32_t PLACEHOLDERS = 0xE000;
// Typed input carries a placeholder's number as a lone surrogate, which no UTF-8 text can hold.
constexpr char32_t TICKETS = 0xD800;
constexpr char32_t REPLACEMENT = 0xFFFD;

// Real private-use characters are numbered too, or from_toolkit would take them for placeholders.
bool needs_placeholder(char32_t c) {
    return c > 0xFFFF || (c >= 0xE000 && c <= 0xF8FF);
}

// A copy of `text` in which `put` appends what stands for each character, given with its bytes.
// Bytes that are not UTF-8 are copied, for the toolkit to read as it reads such bytes.
template <class Put>
std::string map_characters(std::string_view text, Put put) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const auto c = decode_utf8(text, pos);
        if (c) {
            put(out, *c, text.substr(start, pos - start));
        } else {
            out += text[pos++];
        }
    }
    return out;
}

}  // namespace

// The platform's clipboard functions are kept so the hooks below still reach the system clipboard,
// converting on the way.
void ToolkitText::install(ImGuiIO& io) {
    platform_get_ = io.GetClipboardTextFn;
    platform_set_ = io.SetClipboardTextFn;
    platform_data_ = io.ClipboardUserData;
    io.GetClipboardTextFn = &ToolkitText::get_clipboard;
    io.SetClipboardTextFn = &ToolkitText::set_clipboard;
    io.ClipboardUserData = this;
    io.UserData = this;
}

ToolkitText* ToolkitText::of(const ImGuiIO& io) {
    return static_cast<ToolkitText*>(io.UserData);
}

// A repeated character keeps its number; CAPACITY means the table is full, and callers then write
// U+FFFD.
std::size_t ToolkitText::number_for(char32_t code_point) {
    if (const auto known = numbers_.find(code_point); known != numbers_.end()) return known->second;
    if (characters_.size() == CAPACITY) return CAPACITY;
    characters_.push_back(code_point);
    numbers_.emplace(code_point, characters_.size() - 1);
    return characters_.size() - 1;
}

std::string ToolkitText::to_toolkit(std::string_view text) {
    return map_characters(text, [this](std::string& out, char32_t c, std::string_view bytes) {
        if (!needs_placeholder(c)) {
            out.append(bytes);
            return;
        }
        const std::size_t number = number_for(c);
        append_utf8(out, number < CAPACITY ? PLACEHOLDERS + static_cast<char32_t>(number) : REPLACEMENT);
    });
}

// Only placeholders with an assigned number turn back; other characters and non-UTF-8 bytes are
// copied.
std::string ToolkitText::from_toolkit(std::string_view text) const {
    return map_characters(text, [this](std::string& out, char32_t c, std::string_view bytes) {
        if (c >= PLACEHOLDERS && c < PLACEHOLDERS + characters_.size()) {
            append_utf8(out, characters_[c - PLACEHOLDERS]);
        } else {
            out.append(bytes);
        }
    });
}

// Each byte that starts no valid UTF-8 becomes one U+FFFD.
void ToolkitText::queue_typed(ImGuiIO& io, std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto c = decode_utf8(utf8, pos);
        if (!c) {
            ++pos;
            io.AddInputCharacter(REPLACEMENT);
            continue;
        }
        if (!needs_placeholder(*c)) {
            io.AddInputCharacter(*c);
            continue;
        }
        const std::size_t number = number_for(*c);
        io.AddInputCharacter(number < CAPACITY ? TICKETS + static_cast<char32_t>(number) : REPLACEMENT);
    }
}

// A ticket becomes its placeholder; returning 0 keeps every character.
int ToolkitText::filter_typed(ImGuiInputTextCallbackData* data) {
    const char32_t c = data->EventChar;
    if (c >= TICKETS && c < TICKETS + CAPACITY) data->EventChar = static_cast<ImWchar>(PLACEHOLDERS + (c - TICKETS));
    return 0;
}

std::string ToolkitText::platform_clipboard() const {
    const char* text = platform_get_ != nullptr ? platform_get_(platform_data_) : nullptr;
    return text != nullptr ? text : "";
}

void ToolkitText::set_platform_clipboard(const std::string& text) const {
    if (platform_set_ != nullptr) platform_set_(platform_data_, text.c_str());
}

// The pointer is into pasted_, so it stays valid until the next paste.
const char* ToolkitText::get_clipboard(void* self) {
    auto& text = *static_cast<ToolkitText*>(self);
    const char* held = text.platform_get_ != nullptr ? text.platform_get_(text.platform_data_) : nullptr;
    if (held == nullptr) return nullptr;
    text.pasted_ = text.to_toolkit(held);
    return text.pasted_.c_str();
}

void ToolkitText::set_clipboard(void* self, const char* toolkit_text) {
    const auto& text = *static_cast<const ToolkitText*>(self);
    text.set_platform_clipboard(text.from_toolkit(toolkit_text));
}

}  // namespace vx::platform
