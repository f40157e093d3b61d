#pragma once
// Compact JSON writer appending to a byte buffer: no white space, no line breaks.
#include <string>
#include <string_view>

namespace vx::json {

// Appends `text` as a JSON string. Only the quotation mark, the backslash and the bytes below
// 0x20 are escaped; everything else, "/" and DEL and all non-ASCII bytes included, is copied as is.
void append_string(std::string& out, std::string_view text);

// Writes one object member by member, in the order of the calls.
class CompactObjectWriter {
public:
    explicit CompactObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
    CompactObjectWriter(const CompactObjectWriter&) = delete;
    CompactObjectWriter& operator=(const CompactObjectWriter&) = delete;

    void string_member(std::string_view key, std::string_view value);
    void finish() { out_ += '}'; }

private:
    std::string& out_;
    bool first_ = true;
};

}  // namespace vx::json
