// The PNG decoder on any bytes: only a PNG signature can decode; a decoded image has its header's
// own width and height and exactly width * height * 4 bytes; an image without alpha comes out
// opaque, and a grey one grey. Chunk CRCs are mended before decoding, so mutations reach past
// libpng's checksum test into the image data.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "platform/png_decoder.hpp"

namespace {

using vx::fuzz::require;

constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";

std::uint32_t big_endian(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    unsigned colour_type = 0;
};

struct Chunks {
    std::optional<Header> header;   // the first IHDR (libpng lets unknown chunks stand before it)
    bool has_transparency = false;  // a tRNS chunk
};

// Rewrites the CRC of every whole chunk after the signature; notes what the decoder will see.
Chunks mend_crcs(std::vector<unsigned char>& png) {
    Chunks found;
    for (std::size_t at = signature.size(); at + 12 <= png.size();) {
        const std::uint64_t length = big_endian(png, at);
        if (at + 12 + length > png.size()) break;
        const std::string_view type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        if (type == "IHDR" && length >= 13 && !found.header) {
            found.header = Header{big_endian(png, at + 8), big_endian(png, at + 12), png[at + 17]};
        }
        found.has_transparency = found.has_transparency || type == "tRNS";
        const auto crc = static_cast<std::uint32_t>(crc32(0, &png[at + 4], static_cast<uInt>(length + 4)));
        for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> png(data, data + size);
    const Chunks chunks = mend_crcs(png);
    // The decoder sets no size limit of its own; a bound here keeps runs fast and in memory.
    if (chunks.header && std::uint64_t{chunks.header->width} * chunks.header->height > (std::uint64_t{1} << 22)) {
        return 0;
    }

    const auto image = vx::platform::decode_png(std::span<const unsigned char>(png));
    if (!image) return 0;
    require(png.size() >= signature.size() &&
                std::string_view(reinterpret_cast<const char*>(png.data()), signature.size()) == signature,
            "only a PNG decodes");
    require(chunks.header.has_value(), "a decoded PNG has a header");
    const Header& header = *chunks.header;
    require(image->width == header.width && image->height == header.height,
            "the image keeps the header's width and height");
    require(image->width > 0 && image->height > 0, "a decoded image is not empty");
    require(image->pixels.size() == std::size_t{image->width} * image->height * 4, "4 bytes for every pixel");

    const bool alpha = header.colour_type == 4 || header.colour_type == 6 || chunks.has_transparency;
    const bool grey = header.colour_type == 0 || header.colour_type == 4;
    for (std::size_t i = 0; i < image->pixels.size(); i += 4) {
        const auto* p = &image->pixels[i];
        if (!alpha) require(p[3] == 255, "an image without alpha is opaque");
        if (grey) require(p[0] == p[1] && p[1] == p[2], "a grey image stays grey");
    }
    return 0;
}
