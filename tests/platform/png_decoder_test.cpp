// A chunk that claims more bytes than the data holds is refused before libpng sets memory aside for
// it, wherever libpng would read it; files that decode stay decodable, however they end.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/png_decoder.hpp"
#include "print_result.hpp"

namespace vx::test {
namespace {

using Bytes = std::vector<unsigned char>;

void append_big_endian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// A chunk whose length field says `length`, followed by `data` and the CRC of what is there.
Bytes chunk(const std::string& type, const Bytes& data, std::uint32_t length) {
    Bytes out;
    append_big_endian(out, length);
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    append_big_endian(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    return out;
}

Bytes chunk(const std::string& type, const Bytes& data) {
    return chunk(type, data, static_cast<std::uint32_t>(data.size()));
}

// A red 2 x 2 RGB image: its signature, header and image data, no end chunk.
struct Parts {
    Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header = chunk("IHDR", {0, 0, 0, 2, 0, 0, 0, 2, 8, 2, 0, 0, 0});
    Bytes image_data = [] {
        const Bytes rows{0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0};
        uLongf size = compressBound(static_cast<uLong>(rows.size()));
        Bytes packed(size);
        compress(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size()));
        packed.resize(size);
        return chunk("IDAT", packed);
    }();
    Bytes end = chunk("IEND", {});
};

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Says it holds 1.8 GB, holds three bytes.
const Bytes OVERLONG_TEXT = chunk("tEXt", {'a', '=', 'b'}, 0x70000000);

TEST(PngDecoder, AChunkBeforeTheImageDataThatReachesPastTheEndIsRefusedUnread) {
    const Parts png;
    for (const char* type : {"tEXt", "sPLT", "iCCP", "zTXt"}) {
        const Bytes bytes = joined({png.signature, png.header, chunk(type, {'a', '=', 'b'}, 0x70000000),
                                    png.image_data, png.end});
        EXPECT_EQ(platform::decode_png(bytes), Failure{std::string("a chunk reaches past the end of the data")})
            << type;
    }
}

TEST(PngDecoder, FilesThatDecodeStillDoWhateverFollowsTheImageData) {
    const Parts png;
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"whole", joined({png.signature, png.header, png.image_data, png.end})},
        {"no end chunk", joined({png.signature, png.header, png.image_data})},
        {"an end chunk without its CRC", joined({png.signature, png.header, png.image_data, Bytes(png.end.begin(), png.end.end() - 4)})},
        {"an overlong chunk after the image data", joined({png.signature, png.header, png.image_data, OVERLONG_TEXT})},
        {"a short chunk before the image data", joined({png.signature, png.header, chunk("tEXt", {'a', '=', 'b'}), png.image_data, png.end})},
    };
    for (const auto& c : cases) {
        const auto image = platform::decode_png(c.bytes);
        ASSERT_TRUE(image) << c.name << ": " << image.error();
        EXPECT_EQ(image->width, 2u) << c.name;
        EXPECT_EQ(image->pixels, (Bytes{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255})) << c.name;
    }
}

}  // namespace
}  // namespace vx::test
