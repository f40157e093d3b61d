#pragma once
// What the user types or pastes into a text field is kept, although the toolkit holds text as
// 16-bit characters: it would turn every character beyond U+FFFF into U+FFFD, and it drops typed
// private-use characters. Inside the toolkit each such character therefore stands as a placeholder
// from the private-use area, given out once and kept for the run: in the text a field edits, in
// typed input and in the clipboard, and mapped back wherever text leaves the toolkit.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ImGuiIO;
struct ImGuiInputTextCallbackData;

namespace vx::platform {

class ToolkitText {
public:
    // Different characters that can stand as placeholders in one run; any further one becomes U+FFFD.
    static constexpr std::size_t CAPACITY = 2048;

    ToolkitText() = default;
    ToolkitText(const ToolkitText&) = delete;
    ToolkitText& operator=(const ToolkitText&) = delete;

    // Puts itself between the toolkit of `io` and the clipboard, once the platform's clipboard is
    // in place, and becomes the one that typed text and text fields go through.
    void install(ImGuiIO& io);
    // The one installed into `io`, if any.
    static ToolkitText* of(const ImGuiIO& io);

    // A text as the toolkit holds it, and back.
    std::string to_toolkit(std::string_view text);
    std::string from_toolkit(std::string_view text) const;
    // Queues typed UTF-8 text as the toolkit's input characters.
    void queue_typed(ImGuiIO& io, std::string_view utf8);
    // A text field's character filter: a typed character queued for a placeholder becomes that
    // placeholder (the toolkit filters typed private-use characters out before it asks).
    static int filter_typed(ImGuiInputTextCallbackData* data);

    // The platform's clipboard itself, as the user's other programs see it.
    std::string platform_clipboard() const;
    void set_platform_clipboard(const std::string& text) const;

private:
    static const char* get_clipboard(void* self);
    static void set_clipboard(void* self, const char* text);
    // The placeholder's number for a character that needs one; CAPACITY when none is left.
    std::size_t number_for(char32_t code_point);

    std::vector<char32_t> characters_;                     // by placeholder number
    std::unordered_map<char32_t, std::size_t> numbers_;   // by character
    const char* (*platform_get_)(void*) = nullptr;
    void (*platform_set_)(void*, const char*) = nullptr;
    void* platform_data_ = nullptr;
    std::string pasted_;  // what the toolkit was last handed to paste
};

}  // namespace vx::platform
