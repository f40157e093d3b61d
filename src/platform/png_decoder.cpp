#include "platform/png_decoder.hpp"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>

namespace vx::platform {

namespace {

class PngImage {
public:
    PngImage() {
        std::memset(&image_, 0, sizeof image_);
        image_.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image_); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    png_image* get() { return &image_; }
    Failure<std::string> failure() const { return Failure{std::string(image_.message)}; }

private:
    png_image image_;
};

std::uint32_t big_endian(std::span<const unsigned char> bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// libpng allocates what a chunk before the image data says it holds before it reads it: a few
// bytes that claim a chunk of 2 GB would cost 2 GB. Such a chunk cannot be read anyway. The image
// data is read as a stream, and what follows it is never read.
bool chunks_before_image_data_fit(std::span<const unsigned char> bytes) {
    constexpr std::size_t SIGNATURE = 8;
    constexpr std::size_t HEAD = 8;  // length and type
    // Not a PNG at all: libpng says so.
    if (bytes.size() < SIGNATURE || png_sig_cmp(bytes.data(), 0, SIGNATURE) != 0) return true;
    for (std::size_t at = SIGNATURE; bytes.size() - at >= HEAD;) {
        const std::uint32_t length = big_endian(bytes.subspan(at, 4));
        if (std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0) return true;
        if (length > bytes.size() - at - HEAD) return false;
        // The CRC that follows may be missing: libpng tells that itself.
        at += HEAD + std::size_t{length} + std::min<std::size_t>(4, bytes.size() - at - HEAD - length);
    }
    return true;
}

}  // namespace

Result<RgbaImage, std::string> decode_png(std::span<const unsigned char> bytes) {
    // libpng checks the signature, so another format never gets as far as a decoder.
    if (bytes.empty()) return Failure{std::string("no data")};
    if (!chunks_before_image_data_fit(bytes)) return Failure{std::string("a chunk reaches past the end of the data")};
    PngImage image;
    if (png_image_begin_read_from_memory(image.get(), bytes.data(), bytes.size()) == 0) return image.failure();
    image.get()->format = PNG_FORMAT_RGBA;
    // Without this libpng takes 16-bit samples that state no gamma for linear light and
    // brightens them on the way to 8 bits.
    image.get()->flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    const std::uint32_t width = image.get()->width;
    const std::uint32_t height = image.get()->height;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
    RgbaImage result;
    try {
        result.pixels.resize(row_bytes * height);
    } catch (const std::exception&) {
        return Failure{std::string("no memory for the image")};
    }
    if (png_image_finish_read(image.get(), nullptr, result.pixels.data(), static_cast<png_int_32>(row_bytes),
                              nullptr) == 0) {
        return image.failure();
    }
    result.width = width;
    result.height = height;
    return result;
}

}  // namespace vx::platform
