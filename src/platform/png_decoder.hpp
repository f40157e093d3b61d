#pragma once
// PNG images decoded to 8-bit RGBA. The format is fixed: other data is refused, even when it
// is a valid image of another kind.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace vx::platform {

struct RgbaImage {
    std::vector<std::uint8_t> pixels;  // rows top to bottom, 4 bytes a pixel: R, G, B, A
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Any colour type and bit depth; an image without alpha comes out opaque. Fails with libpng's
// description of what it refused.
Result<RgbaImage, std::string> decode_png(std::span<const unsigned char> bytes);

}  // namespace vx::platform
