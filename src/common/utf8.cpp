/*
 * Decodes and encodes strict UTF-8. decode_utf8 reads one code point and rejects bad lead bytes,
 * cut-off sequences, overlong forms, surrogates and values above U+10FFFF. is_valid_utf8 runs it
 * across a whole text, and append_utf8 writes the reverse.
 */
#include "common/utf8.hpp"

namespace vx {

std::optional<char32_t> decode_utf8(std::string_view bytes, std::size_t& pos) {
    const std::size_t n = bytes.size();
    if (pos >= n) return std::nullopt;
    const auto b0 = static_cast<unsigned char>(bytes[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    std::size_t len;
    char32_t cp;
    char32_t min;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, and leads from 0xF5 up would exceed
    // U+10FFFF, so they fall to the failure branch.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1Fu, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0Fu, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07u, min = 0x10000;
    } else {
        return std::nullopt;
    }
    // pos < n holds here, so the subtraction cannot wrap.
    if (n - pos < len) return std::nullopt;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(bytes[pos + i]);
        if ((b & 0xC0u) != 0x80u) return std::nullopt;
        // Each continuation byte adds 6 bits: E3 80 80 gives 0x3, then 0xC0, then 0x3000.
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // min rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    pos += len;
    return cp;
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // ASCII runs are the common case: skip them without decoding.
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        if (!decode_utf8(bytes, pos)) return false;
    }
    return true;
}

void append_utf8(std::string& out, char32_t cp) {
    // The byte count is chosen by thresholds alone. Nothing here rejects a surrogate or a value
    // above U+10FFFF.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace vx
