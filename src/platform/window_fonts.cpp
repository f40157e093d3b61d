#include "platform/window_fonts.hpp"

#include <imgui.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

#include "embedded/FONT_ATLAS_1X.hpp"
#include "platform/font_atlas_file.hpp"
#include "platform/gui_style.hpp"

namespace vx::platform {

namespace {

bool lies_in(std::span<const unsigned char> part, std::span<const unsigned char> whole) {
    const std::less_equal<const unsigned char*> at_most;
    return at_most(whole.data(), part.data()) && at_most(part.data() + part.size(), whole.data() + whole.size());
}

// Only for bytes of the program's image: the pages of that read-only mapping come back from the
// file (which the page cache keeps) if they are ever read again.
void drop_resident_pages(std::span<const unsigned char> image_bytes) {
    const long page_size = sysconf(_SC_PAGESIZE);
    if (page_size <= 0) return;
    const auto page = static_cast<std::uintptr_t>(page_size);
    const auto first = reinterpret_cast<std::uintptr_t>(image_bytes.data());
    const std::uintptr_t begin = (first + page - 1) / page * page;
    const std::uintptr_t end = (first + image_bytes.size()) / page * page;
    // A hint: when it fails, the pages just stay.
    if (begin < end) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

}  // namespace

std::span<const unsigned char> load_window_fonts(ImFontAtlas& atlas, float pixels_per_point) {
    if (pixels_per_point == 1.0f) {
        const auto coverage = restore_font_atlas(atlas, vx::embedded::FONT_ATLAS_1X());
        if (!coverage.empty()) return coverage;
    }
    load_fonts(atlas, pixels_per_point);
    return {atlas.TexPixelsAlpha8, static_cast<std::size_t>(atlas.TexWidth) * static_cast<std::size_t>(atlas.TexHeight)};
}

void release_font_coverage(ImFontAtlas& atlas, std::span<const unsigned char> coverage) {
    atlas.ClearTexData();
    if (lies_in(coverage, vx::embedded::FONT_ATLAS_1X())) drop_resident_pages(coverage);
}

}  // namespace vx::platform
