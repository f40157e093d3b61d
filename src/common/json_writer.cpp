/*
 * Writes JSON text into a caller's buffer. append_string quotes one text and escapes only what
 * JSON requires, and CompactObjectWriter calls it for the key and the value of each member,
 * putting a comma before every member but the first.
 */
#include "common/json_writer.hpp"

#include <cstddef>

#include "common/ascii.hpp"

namespace vx::json {

void append_string(std::string& out, std::string_view text) {
    out += '"';
    // Bytes that need no escape are not copied one by one. When an escape is met, the run before
    // it is appended in one piece. For "a\nb", i=1 appends "a" then "\n" and moves run to 2, and
    // the final append copies "b".
    std::size_t run = 0;  // start of the bytes that need no escape, copied in one piece
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b != '"' && b != '\\') continue;
        out.append(text.substr(run, i - run));
        run = i + 1;
        out += '\\';
        switch (b) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '\b': out += 'b'; break;
            case '\t': out += 't'; break;
            case '\n': out += 'n'; break;
            case '\f': out += 'f'; break;
            case '\r': out += 'r'; break;
            default:
                out += "u00";
                out += ascii::LOWER_HEX_DIGITS[b >> 4];
                out += ascii::LOWER_HEX_DIGITS[b & 0x0F];
                break;
        }
    }
    out.append(text.substr(run));
    out += '"';
}

void CompactObjectWriter::string_member(std::string_view key, std::string_view value) {
    // first_ starts true, so only the second and later members get a leading comma.
    if (!first_) out_ += ',';
    first_ = false;
    append_string(out_, key);
    out_ += ':';
    append_string(out_, value);
}

}  // namespace vx::json
