/*
 * Tests the window icon code: the built-in 64×64 fallback drawing, decoding PNG bytes into RGBA
 * icons, falling back on bad input, and the embedded asset. Test PNGs are made in memory in two
 * ways. The libpng simplified writer covers 8-bit and linear formats. The low-level writer makes
 * 16-bit files that carry no gamma chunk. Pixels are read back through a helper that assumes
 * tightly packed 4-byte RGBA rows, so every decoded icon must use that layout.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/colors.hpp"
#include "app/window_icon.hpp"
#include "platform/png_decoder.hpp"

namespace vx {
namespace {

using Bytes = std::vector<unsigned char>;

// Reads one RGBA pixel from the packed buffer; for example, (1, 0) in a 2-wide icon starts at byte
// (0 * 2 + 1) * 4 = 4.
Color pixel(const platform::WindowIcon& icon, std::uint32_t x, std::uint32_t y) {
    // Widening y before the multiply keeps the offset from wrapping in 32 bits.
    const std::size_t at = (static_cast<std::size_t>(y) * icon.width + x) * 4;
    return {icon.pixels[at], icon.pixels[at + 1], icon.pixels[at + 2], icon.pixels[at + 3]};
}

bool all_opaque(const platform::WindowIcon& icon) {
    // Alpha is the fourth byte of each pixel, so only indices 3, 7, 11 and so on are checked; an
    // empty buffer counts as opaque.
    for (std::size_t i = 3; i < icon.pixels.size(); i += 4) {
        if (icon.pixels[i] != 255) return false;
    }
    return true;
}

// Encodes `pixels` (in the layout of `format`) as PNG with libpng's own writer.
Bytes encode_png(std::uint32_t width, std::uint32_t height, png_uint_32 format, const void* pixels) {
    png_image image;
    // The simplified API expects a zeroed struct apart from the fields set below.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    png_alloc_size_t size = 0;
    // The first call passes no buffer and only reports the byte count needed; a row stride of 0
    // means tightly packed rows.
    EXPECT_NE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr), 0);
    Bytes out(size);
    EXPECT_NE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr), 0);
    // Shrinks to the byte count the second call reports as written.
    out.resize(size);
    return out;
}

// Encodes one row of 16-bit samples with libpng's low-level writer, which adds no gamma chunk,
// as most editors' 16-bit exports arrive.
Bytes encode_png_16(int color_type, std::vector<std::uint16_t> samples) {
    // Any colour type other than the three grey and RGB ones is treated as four-channel RGBA.
    const int channels = color_type == PNG_COLOR_TYPE_GRAY         ? 1
                         : color_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                         : color_type == PNG_COLOR_TYPE_RGB        ? 3
                                                                   : 4;
    Bytes row;
    for (const std::uint16_t sample : samples) {
        // PNG stores 16-bit samples big-endian, so 0x8040 becomes the bytes 0x80, 0x40.
        row.insert(row.end(), {static_cast<unsigned char>(sample >> 8), static_cast<unsigned char>(sample)});
    }
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
            // The write callback appends each chunk libpng emits to the vector passed as the I/O
            // pointer.
            bytes->insert(bytes->end(), data, data + size);
        },
        nullptr);
    // The image is one row high, so the width is the sample count over channels, for example 3 RGB
    // samples give width 1.
    const auto width = static_cast<png_uint_32>(samples.size() / static_cast<std::size_t>(channels));
    png_set_IHDR(png, info, width, 1, 16, color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct PixelCase {
    std::uint32_t x, y;
    Color color;

    // Names a case by its coordinates in gtest output.
    friend void PrintTo(const PixelCase& c, std::ostream* os) { *os << "(" << c.x << "," << c.y << ")"; }
};

class FallbackIcon : public ::testing::TestWithParam<PixelCase> {};

TEST_P(FallbackIcon, PixelTable) {
    const PixelCase& c = GetParam();
    // The table probes both sides of each edge. The light block spans x 16–47 and y 14–49, and the
    // white block x 25–39 and y 21–43; everything else is the brand colour.
    EXPECT_EQ(pixel(make_fallback_icon(), c.x, c.y), c.color) << "(" << c.x << "," << c.y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, FallbackIcon,
    ::testing::Values(PixelCase{0, 0, COLOR_BRAND}, PixelCase{15, 14, COLOR_BRAND}, PixelCase{16, 13, COLOR_BRAND},
                      PixelCase{48, 49, COLOR_BRAND}, PixelCase{16, 50, COLOR_BRAND}, PixelCase{63, 63, COLOR_BRAND},
                      PixelCase{16, 14, COLOR_BRAND_LIGHT}, PixelCase{47, 49, COLOR_BRAND_LIGHT},
                      PixelCase{24, 21, COLOR_BRAND_LIGHT}, PixelCase{40, 43, COLOR_BRAND_LIGHT},
                      PixelCase{25, 20, COLOR_BRAND_LIGHT}, PixelCase{25, 44, COLOR_BRAND_LIGHT},
                      PixelCase{25, 21, COLOR_WHITE}, PixelCase{39, 43, COLOR_WHITE}, PixelCase{32, 32, COLOR_WHITE}));

TEST(FallbackIcon, SizeAndColourCounts) {
    const auto icon = make_fallback_icon();
    EXPECT_EQ(icon.width, 64u);
    EXPECT_EQ(icon.height, 64u);
    ASSERT_EQ(icon.pixels.size(), 64u * 64u * 4u);
    EXPECT_TRUE(all_opaque(icon));
    std::size_t white = 0;
    std::size_t light = 0;
    for (std::uint32_t y = 0; y < 64; ++y) {
        for (std::uint32_t x = 0; x < 64; ++x) {
            const Color c = pixel(icon, x, y);
            white += c == COLOR_WHITE;
            light += c == COLOR_BRAND_LIGHT;
        }
    }
    // These counts match the pixel table: a 15×23 white block inside a 32×36 light block, the
    // light count excluding the white area.
    EXPECT_EQ(white, 15u * 23u);
    EXPECT_EQ(light, 32u * 36u - 15u * 23u);
}

TEST(WindowIcon, RgbPngGivesItsOwnSizeAndOpaquePixels) {
    const std::uint32_t width = 5;
    const std::uint32_t height = 3;
    Bytes rgb;
    // Red varies per pixel (0 to 14), so a row or column mix-up shows as a wrong red value.
    for (std::uint32_t i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {static_cast<unsigned char>(i), 7, 200});
    const auto icon = window_icon_from_png(encode_png(width, height, PNG_FORMAT_RGB, rgb.data()));
    EXPECT_EQ(icon.width, width);
    EXPECT_EQ(icon.height, height);
    ASSERT_EQ(icon.pixels.size(), std::size_t{width} * height * 4);
    for (std::uint32_t i = 0; i < width * height; ++i) {
        EXPECT_EQ(pixel(icon, i % width, i / width), (Color{static_cast<std::uint8_t>(i), 7, 200, 255}));
    }
}

TEST(WindowIcon, OtherColourTypesBecomeRgba) {
    const unsigned char gray[] = {0, 128, 255, 64};
    const auto from_gray = window_icon_from_png(encode_png(2, 2, PNG_FORMAT_GRAY, gray));
    ASSERT_EQ(from_gray.width, 2u);
    // One grey value is copied into all three colour channels, with alpha 255 added.
    EXPECT_EQ(pixel(from_gray, 1, 0), (Color{128, 128, 128, 255}));
    const unsigned char rgba[] = {10, 20, 30, 40};
    const auto with_alpha = window_icon_from_png(encode_png(1, 1, PNG_FORMAT_RGBA, rgba));
    ASSERT_EQ(with_alpha.width, 1u);
    EXPECT_EQ(pixel(with_alpha, 0, 0).a, 40);
    const std::uint16_t wide[] = {65535, 0, 65535};
    // Only full scale and zero are used, so the expected 255 and 0 do not depend on any gamma
    // curve for linear data.
    const auto from_16_bit = window_icon_from_png(encode_png(1, 1, PNG_FORMAT_LINEAR_RGB, wide));
    ASSERT_EQ(from_16_bit.width, 1u);
    EXPECT_EQ(pixel(from_16_bit, 0, 0), (Color{255, 0, 255, 255}));
}

struct DepthCase {
    int color_type;
    std::vector<std::uint16_t> samples;
    Color shown;

    // Names a case by its PNG colour type in gtest output.
    friend void PrintTo(const DepthCase& c, std::ostream* os) { *os << "colour type " << c.color_type; }
};

class SixteenBitIcon : public ::testing::TestWithParam<DepthCase> {};

// Samples keep their values when only the depth changes: no gamma is assumed for a file
// that states none.
TEST_P(SixteenBitIcon, SamplesAreScaledToEightBits) {
    const DepthCase& c = GetParam();
    const auto icon = window_icon_from_png(encode_png_16(c.color_type, c.samples));
    ASSERT_EQ(icon.width, 1u);
    ASSERT_EQ(icon.height, 1u);
    EXPECT_EQ(pixel(icon, 0, 0), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    ColourTypes, SixteenBitIcon,
    ::testing::Values(DepthCase{PNG_COLOR_TYPE_RGB, {0x8080, 0x4040, 0xC0C0}, {128, 64, 192, 255}},
                      DepthCase{PNG_COLOR_TYPE_RGB_ALPHA, {0x8080, 0x4040, 0xC0C0, 0x8080}, {128, 64, 192, 128}},
                      DepthCase{PNG_COLOR_TYPE_GRAY, {0x4040}, {64, 64, 64, 255}},
                      DepthCase{PNG_COLOR_TYPE_GRAY_ALPHA, {0x4040, 0xFFFF}, {64, 64, 64, 255}}));

TEST(WindowIcon, BytesThatAreNotPngGiveTheFallback) {
    const unsigned char one_pixel[] = {1, 2, 3};
    const Bytes png = encode_png(1, 1, PNG_FORMAT_RGB, one_pixel);
    // A broken zlib stream in the image data.
    Bytes corrupt = png;
    // The first zlib byte sits 4 bytes after the "IDAT" chunk type, so flipping it breaks the
    // stream header while every chunk length stays valid.
    const std::string idat = "IDAT";
    const auto at = std::search(corrupt.begin(), corrupt.end(), idat.begin(), idat.end());
    ASSERT_NE(at, corrupt.end());
    *(at + 4) ^= 0xFF;
    // Only the 8-byte signature, with no chunks.
    const Bytes signature_only(png.begin(), png.begin() + 8);
    const Bytes cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    const std::string gif = "GIF89a\x01\x00\x01\x00\x80\x00\x00";
    const std::string bmp = "BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00";
    // Covers empty input, a bare signature, a half-length file, corrupt image data, other formats'
    // headers and random filler; each case must yield exactly the fallback icon.
    const std::vector<Bytes> cases = {{}, signature_only, cut, corrupt, Bytes(gif.begin(), gif.end()),
                                      Bytes(bmp.begin(), bmp.end()), Bytes(1000, 0xAB)};
    const auto fallback = make_fallback_icon();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto icon = window_icon_from_png(cases[i]);
        // The case index in the message tells which input failed.
        EXPECT_EQ(icon.width, 64u) << "case " << i;
        EXPECT_EQ(icon.pixels, fallback.pixels) << "case " << i;
    }
}

TEST(WindowIcon, TheEmbeddedImageIsTheShippedAsset) {
    // VX_ICON_ASSET is a macro path to the asset file on disk.
    std::ifstream file(VX_ICON_ASSET, std::ios::binary);
    ASSERT_TRUE(file) << VX_ICON_ASSET;
    const Bytes asset((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto decoded = platform::decode_png(asset);
    ASSERT_TRUE(decoded);
    // The icon loaded at run time must match the file decoded directly, and be square and opaque.
    const auto icon = load_window_icon();
    EXPECT_EQ(icon.width, decoded->width);
    EXPECT_EQ(icon.height, decoded->height);
    EXPECT_EQ(icon.pixels, decoded->pixels);
    EXPECT_EQ(icon.width, icon.height);
    EXPECT_TRUE(all_opaque(icon));
}

}  // namespace
}  // namespace vx
