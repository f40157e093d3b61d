#include "platform/png_decoder.hpp"

#include <png.h>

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

}  // namespace

Result<RgbaImage, std::string> decode_png(std::span<const unsigned char> bytes) {
    // libpng checks the signature, so another format never gets as far as a decoder.
    if (bytes.empty()) return Failure{std::string("no data")};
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
