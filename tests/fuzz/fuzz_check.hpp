#pragma once
// A broken property aborts, so libFuzzer keeps the input that broke it as a crash.
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vx::fuzz {

inline void require(bool holds, std::string_view property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(property.size()), property.data());
    std::abort();
}

}  // namespace vx::fuzz
