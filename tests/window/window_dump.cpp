/*
 * Reads an xwd window dump held as bytes. The constructor takes the header's big-endian fields
 * (size, byte order, colour masks) and finds where the pixels start. It marks the dump valid only
 * for 32-bit pixels whose rows all fit in the bytes. at() then assembles one pixel in the dump's
 * byte order and splits it by the masks; it checks no bounds.
 */
#include "window_dump.hpp"

#include <utility>

namespace vx::test {

namespace {

// Shifts the masked bits down to bit 0, e.g. mask 0xff0000 on 0x123456 gives 0x12; a zero mask
// returns 0 rather than looping forever.
std::uint8_t channel(std::uint32_t value, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    return static_cast<std::uint8_t>((value & mask) >> shift);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

WindowDump::WindowDump(std::string bytes) : bytes_(std::move(bytes)) {
    // Shorter input stays unparsed, since the last field read ends at byte 80.
    if (bytes_.size() < 100) return;
    const std::uint32_t header_size = field(0);
    width_ = field(4);
    height_ = field(5);
    little_endian_ = field(7) == 0;
    bits_per_pixel_ = field(11);
    bytes_per_line_ = field(12);
    masks_[0] = field(14);
    masks_[1] = field(15);
    masks_[2] = field(16);
    // Pixels follow the header and field 19's colour map entries of 12 bytes each: a 100-byte
    // header with 256 entries puts them at 3172.
    pixels_at_ = header_size + static_cast<std::size_t>(field(19)) * 12;
    valid_ = bits_per_pixel_ == 32 && pixels_at_ + std::size_t{bytes_per_line_} * height_ <= bytes_.size();
}

Rgb WindowDump::at(std::uint32_t x, std::uint32_t y) const {
    const std::size_t offset = pixels_at_ + std::size_t{y} * bytes_per_line_ + std::size_t{x} * 4;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes_[offset + static_cast<std::size_t>(i)]);
        // A little-endian dump puts byte i at bits 8*i.
        value |= std::uint32_t{byte} << (little_endian_ ? 8 * i : 8 * (3 - i));
    }
    return {channel(value, masks_[0]), channel(value, masks_[1]), channel(value, masks_[2])};
}

// The header is always written most significant byte first.
std::uint32_t WindowDump::field(std::size_t index) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes_[index * 4 + i]);
    return value;
}

}  // namespace vx::test
