#pragma once
// Standard reason phrases of HTTP status codes, as the client reports them.
#include <string_view>

namespace vx::platform {

// "<unknown status code>" for a code without a standard phrase.
std::string_view reason_phrase(int status_code);

}  // namespace vx::platform
