/*
 * Classifies code points as white space and applies that to UTF-8 text. white_space_at decodes one
 * character and gives its length only when it is white space. Trimming walks forward from the
 * start and back from the end with it, and splitting cuts at each white-space character it finds.
 * A byte that does not decode never counts as white space, so trimming stops at it and splitting
 * keeps it.
 */
#include "common/unicode_space.hpp"

#include <cstddef>

#include "common/utf8.hpp"

namespace vx {

bool is_unicode_white_space(char32_t c) {
    switch (c) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
        case 0x85: case 0xA0: case 0x1680:
        case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

namespace {

// Length of the white-space character at `pos`, or 0 when there is none.
std::size_t white_space_at(std::string_view text, std::size_t pos) {
    std::size_t next = pos;
    const auto cp = decode_utf8(text, next);
    // The length is how far decode_utf8 advanced: U+3000 gives 3, a blank gives 1.
    return cp && is_unicode_white_space(*cp) ? next - pos : 0;
}

// Start of the last character before `end`: steps back over continuation bytes.
std::size_t last_char_start(std::string_view text, std::size_t end) {
    // Callers pass end > 0. A character has at most 4 bytes, so at most 3 continuation bytes are
    // stepped over.
    std::size_t pos = end - 1;
    while (pos > 0 && end - pos < 4 && (static_cast<unsigned char>(text[pos]) & 0xC0u) == 0x80u) --pos;
    return pos;
}

}  // namespace

std::string_view trim_unicode_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t len = white_space_at(text, begin);
        if (len == 0) break;
        begin += len;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t start = last_char_start(text, end);
        // The backward step only guesses a character start, so the character decoded there must
        // end exactly at end. Stray continuation bytes fail that test and stop the trim. For
        // "a\xC2\xA0": end=3, start=1, length 2 = 3-1, so end becomes 1.
        if (start < begin || white_space_at(text, start) != end - start) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::vector<std::string_view> split_unicode_white_space(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t pos = 0;
    std::size_t piece_start = 0;
    while (pos < text.size()) {
        const std::size_t len = white_space_at(text, pos);
        if (len == 0) {
            // A byte that is not white space, valid or not, stays in the current piece.
            ++pos;
            continue;
        }
        // Adjacent white-space characters leave pos equal to piece_start, so no empty piece is
        // pushed.
        if (pos > piece_start) pieces.push_back(text.substr(piece_start, pos - piece_start));
        pos += len;
        piece_start = pos;
    }
    if (pos > piece_start) pieces.push_back(text.substr(piece_start, pos - piece_start));
    return pieces;
}

}  // namespace vx
