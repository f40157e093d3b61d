/*
 * Turns a built Dear ImGui font atlas into a flat byte buffer and back. Writer appends the raw
 * bytes of arithmetic fields, and Reader takes them from the front of a span, failing when too few
 * remain. save_font_atlas writes a header (magic, format, toolkit version, texture size and UVs),
 * then each font with its glyphs, then the alpha coverage. restore_font_atlas checks each header
 * field and bound as take_atlas reads it, requires the bytes left over to match the coverage size
 * exactly, and clears the atlas on any mismatch.
 */
#include "platform/font_atlas_file.hpp"

#include <imgui.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace vx::platform {

namespace {

// Written and read on the same machine (the build's), in its own byte order.
constexpr unsigned char MAGIC[8] = {'v', 'x', '-', 'a', 't', 'l', 'a', 's'};
// The reader rejects any other value, so any change to the layout below needs a new number here.
constexpr std::uint32_t FORMAT_VERSION = 1;
// TexUvLines holds one entry per line width from 0 up to the maximum, hence the +1; the count is
// stored and must match on reading.
constexpr std::uint32_t LINE_UV_COUNT = IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1;
// The lookup tables index glyphs with 16-bit characters, 0xFFFF reserved, and a tab glyph may be
// added to the saved ones.
constexpr std::uint32_t MAX_GLYPHS = std::numeric_limits<ImWchar>::max() - 2;
// These bounds reject a corrupt count or size before anything is allocated for it.
constexpr std::uint32_t MAX_FONTS = 256;
constexpr std::int32_t MAX_TEXTURE_SIDE = 1 << 15;

// Appends each value's object bytes as they are, so byte order and float format are those of the
// writing machine.
class Writer {
public:
    template <typename T>
    void put(T value) {
        static_assert(std::is_arithmetic_v<T>);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        out_.insert(out_.end(), bytes, bytes + sizeof value);
    }
    void put(ImVec2 v) {
        put(v.x);
        put(v.y);
    }
    void put(ImVec4 v) {
        put(v.x);
        put(v.y);
        put(v.z);
        put(v.w);
    }
    void put_bytes(const unsigned char* bytes, std::size_t size) { out_.insert(out_.end(), bytes, bytes + size); }
    std::vector<unsigned char> take() { return std::move(out_); }

private:
    std::vector<unsigned char> out_;
};

class Reader {
public:
    explicit Reader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

    template <typename T>
    bool take(T& value) {
        static_assert(std::is_arithmetic_v<T>);
        // A short buffer fails without consuming anything, and every caller then gives up the
        // whole read.
        if (bytes_.size() < sizeof value) return false;
        std::memcpy(&value, bytes_.data(), sizeof value);
        bytes_ = bytes_.subspan(sizeof value);
        return true;
    }
    bool take(ImVec2& v) { return take(v.x) && take(v.y); }
    bool take(ImVec4& v) { return take(v.x) && take(v.y) && take(v.z) && take(v.w); }
    std::span<const unsigned char> rest() const { return bytes_; }

private:
    std::span<const unsigned char> bytes_;
};

void put_font(Writer& out, const ImFont& font) {
    out.put(font.FontSize);
    out.put(font.Scale);
    out.put(font.Ascent);
    out.put(font.Descent);
    out.put(font.FallbackChar);
    out.put(font.EllipsisChar);
    out.put(font.DotChar);
    out.put(font.MetricsTotalSurface);
    // The glyph count comes first so that take_font can size the glyph vector before reading the
    // glyphs.
    out.put(static_cast<std::uint32_t>(font.Glyphs.Size));
    for (const ImFontGlyph& glyph : font.Glyphs) {
        out.put(static_cast<std::uint32_t>(glyph.Codepoint));
        // Visible is stored as a single byte, 0 or 1; take_font rejects anything above 1.
        out.put(static_cast<std::uint8_t>(glyph.Visible));
        out.put(glyph.AdvanceX);
        for (float corner : {glyph.X0, glyph.Y0, glyph.X1, glyph.Y1, glyph.U0, glyph.V0, glyph.U1, glyph.V1}) {
            out.put(corner);
        }
    }
}

// Reads the fields in exactly the order put_font wrote them. It fails on any short read, on zero
// or too many glyphs, on a codepoint past IM_UNICODE_CODEPOINT_MAX, or on a visible flag above 1.
bool take_font(Reader& in, ImFont& font) {
    std::uint32_t glyphs = 0;
    if (!in.take(font.FontSize) || !in.take(font.Scale) || !in.take(font.Ascent) || !in.take(font.Descent) ||
        !in.take(font.FallbackChar) || !in.take(font.EllipsisChar) || !in.take(font.DotChar) ||
        !in.take(font.MetricsTotalSurface) || !in.take(glyphs) || glyphs == 0 || glyphs > MAX_GLYPHS) {
        return false;
    }
    // The count was bounded just above, so a corrupt value cannot ask for a huge allocation here.
    font.Glyphs.resize(static_cast<int>(glyphs));
    for (ImFontGlyph& glyph : font.Glyphs) {
        std::uint32_t codepoint = 0;
        std::uint8_t visible = 0;
        if (!in.take(codepoint) || codepoint > IM_UNICODE_CODEPOINT_MAX || !in.take(visible) || visible > 1 ||
            !in.take(glyph.AdvanceX) || !in.take(glyph.X0) || !in.take(glyph.Y0) || !in.take(glyph.X1) ||
            !in.take(glyph.Y1) || !in.take(glyph.U0) || !in.take(glyph.V0) || !in.take(glyph.U1) ||
            !in.take(glyph.V1)) {
            return false;
        }
        // Colored is not stored, because saving refuses colour glyphs; every restored glyph is
        // therefore monochrome.
        glyph.Colored = 0;
        glyph.Visible = visible;
        glyph.Codepoint = codepoint;
    }
    // The same tables the build ends with; the tab glyph, already the last one, is made again
    // from the space as the build made it.
    font.BuildLookupTable();
    return true;
}

// Returns the coverage as a span into the input, or an empty span on failure. Fonts already pushed
// stay in the atlas, and restore_font_atlas clears them.
std::span<const unsigned char> take_atlas(Reader& in, ImFontAtlas& atlas) {
    unsigned char magic[sizeof MAGIC] = {};
    for (unsigned char& byte : magic) {
        if (!in.take(byte)) return {};
    }
    std::uint32_t format = 0;
    std::uint32_t toolkit = 0;
    std::uint32_t lines = 0;
    std::uint32_t fonts = 0;
    // The || chain short-circuits, so each take happens only after every earlier check passed. The
    // sides are bounded to 1..32768, so their product below fits in size_t.
    if (std::memcmp(magic, MAGIC, sizeof MAGIC) != 0 || !in.take(format) || format != FORMAT_VERSION ||
        !in.take(toolkit) || toolkit != IMGUI_VERSION_NUM || !in.take(atlas.Flags) || !in.take(atlas.TexWidth) ||
        !in.take(atlas.TexHeight) || atlas.TexWidth <= 0 || atlas.TexHeight <= 0 ||
        atlas.TexWidth > MAX_TEXTURE_SIDE || atlas.TexHeight > MAX_TEXTURE_SIDE || !in.take(atlas.TexUvScale) ||
        !in.take(atlas.TexUvWhitePixel) || !in.take(lines) || lines != LINE_UV_COUNT) {
        return {};
    }
    for (ImVec4& uv : atlas.TexUvLines) {
        if (!in.take(uv)) return {};
    }
    if (!in.take(fonts) || fonts == 0 || fonts > MAX_FONTS) return {};
    for (std::uint32_t i = 0; i < fonts; ++i) {
        // The font joins the atlas before it is read, so the atlas owns it and Clear frees it even
        // when take_font fails.
        ImFont* font = IM_NEW(ImFont);
        atlas.Fonts.push_back(font);
        font->ContainerAtlas = &atlas;
        if (!take_font(in, *font)) return {};
    }
    const std::size_t pixels = static_cast<std::size_t>(atlas.TexWidth) * static_cast<std::size_t>(atlas.TexHeight);
    // Exactly the coverage must remain: a 512×128 texture needs 65536 trailing bytes, no more and
    // no fewer.
    if (in.rest().size() != pixels) return {};
    atlas.TexPixelsUseColors = false;
    // The atlas is marked built without any pixel buffer of its own; the coverage stays in the
    // caller's span.
    atlas.TexReady = true;
    return in.rest();
}

}  // namespace

// Gives nothing when there are no alpha pixels, when the pixels are RGBA, or when there are no
// fonts.
std::vector<unsigned char> save_font_atlas(const ImFontAtlas& atlas) {
    if (atlas.TexPixelsAlpha8 == nullptr || atlas.TexPixelsUseColors || atlas.Fonts.empty()) return {};
    Writer out;
    out.put_bytes(MAGIC, sizeof MAGIC);
    out.put(FORMAT_VERSION);
    out.put(static_cast<std::uint32_t>(IMGUI_VERSION_NUM));
    out.put(atlas.Flags);
    out.put(atlas.TexWidth);
    out.put(atlas.TexHeight);
    out.put(atlas.TexUvScale);
    out.put(atlas.TexUvWhitePixel);
    out.put(LINE_UV_COUNT);
    for (const ImVec4& uv : atlas.TexUvLines) out.put(uv);
    out.put(static_cast<std::uint32_t>(atlas.Fonts.Size));
    for (const ImFont* font : atlas.Fonts) {
        for (const ImFontGlyph& glyph : font->Glyphs) {
            // A single colour glyph empties the whole result, even after earlier fonts were
            // already written.
            if (glyph.Colored) return {};
        }
        put_font(out, *font);
    }
    // The coverage is one byte per pixel and comes last, so the reader can check the remainder
    // exactly.
    out.put_bytes(atlas.TexPixelsAlpha8, static_cast<std::size_t>(atlas.TexWidth) * atlas.TexHeight);
    return out.take();
}

std::span<const unsigned char> restore_font_atlas(ImFontAtlas& atlas, std::span<const unsigned char> bytes) {
    // The caller's flags are kept because take_atlas overwrites Flags from the bytes, and Clear
    // leaves that value in place.
    const ImFontAtlasFlags flags = atlas.Flags;
    Reader in(bytes);
    const auto coverage = take_atlas(in, atlas);
    if (!coverage.empty()) return coverage;
    // Clear frees any fonts already read; the texture size set from the header is reset by hand.
    atlas.Clear();
    atlas.Flags = flags;
    atlas.TexWidth = 0;
    atlas.TexHeight = 0;
    return {};
}

}  // namespace vx::platform
