// in_private_mount_roots TREE PROGRAM [ARGUMENT...]
// Starts PROGRAM in a mount namespace of its own whose /media, /run/media and /mnt hold what
// TREE/media, TREE/run/media and TREE/mnt hold. Exits with 77 and the reason on standard
// error when no such namespace can be had here.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "private_mount_roots.hpp"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: in_private_mount_roots TREE PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    if (const auto why_not = vx::test::enter_private_mount_roots()) {
        std::fprintf(stderr, "%s\n", why_not->c_str());
        return 77;
    }
    const std::filesystem::path tree = argv[1];
    for (const char* root : {"media", "run/media", "mnt"}) {
        std::error_code error;
        if (!std::filesystem::exists(tree / root)) continue;
        std::filesystem::copy(tree / root, std::filesystem::path("/") / root,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                              error);
        if (error) {
            std::fprintf(stderr, "copying %s: %s\n", root, error.message().c_str());
            return 1;
        }
    }
    std::vector<char*> program(argv + 2, argv + argc);
    program.push_back(nullptr);
    ::execv(program[0], program.data());
    std::perror(program[0]);
    return 127;
}
