#pragma once
// The window both suites look for, and how long they wait for what it does.
#include <chrono>
#include <string>

#include "child_process.hpp"

namespace vx::test {

// Generous: software rendering under the sanitizers is slow.
constexpr auto PATIENCE = std::chrono::seconds(30);
inline const std::string TITLE = "Vendralix - USB Login";

inline Clock::time_point soon() {
    return Clock::now() + PATIENCE;
}

}  // namespace vx::test
