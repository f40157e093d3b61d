#pragma once
// Screenshots of X windows, as xwd writes them.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace vx::test {

struct Rgb {
    std::uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c);

// A window dump in the X window dump format, read far enough for true-colour pixels. It holds
// the part of the window that is on the screen.
class WindowDump {
public:
    explicit WindowDump(std::string bytes);
    bool valid() const { return valid_; }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    // x < width(), y < height()
    Rgb at(std::uint32_t x, std::uint32_t y) const;

private:
    std::uint32_t field(std::size_t index) const;

    std::string bytes_;
    bool valid_ = false;
    bool little_endian_ = true;
    std::uint32_t width_ = 0, height_ = 0, bits_per_pixel_ = 0, bytes_per_line_ = 0;
    std::uint32_t masks_[3] = {0, 0, 0};
    std::size_t pixels_at_ = 0;
};

}  // namespace vx::test
