// Run by the build: writes the font atlas of 1 pixel per point to the file named by its argument,
// for the program to link in.
#include <imgui.h>

#include <cstdio>

#include "platform/font_atlas_file.hpp"
#include "platform/gui_style.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    ImFontAtlas atlas;
    vx::platform::load_fonts(atlas, 1.0f);
    const auto bytes = vx::platform::save_font_atlas(atlas);
    if (bytes.empty()) {
        std::fprintf(stderr, "%s: the built atlas cannot be saved\n", argv[0]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
