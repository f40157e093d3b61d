#pragma once
#include <string_view>

namespace vx {

inline constexpr std::string_view APP_NAME = "Vendralix - USB Login";
// A reserved name that never resolves: a master token is never sent to a host nobody chose.
inline constexpr std::string_view DEFAULT_SERVER_URL = "https://vendralix.example";
inline constexpr std::string_view DEFAULT_RETURN_URL = "/Dashboard";

}  // namespace vx
