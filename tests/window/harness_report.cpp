#include "harness_report.hpp"

#include <sstream>

namespace vx::test {

std::optional<ItemPlace> parse_place(const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    ItemPlace place;
    if (!(in >> kind >> place.x >> place.y >> place.width >> place.height)) return std::nullopt;
    in.get();
    std::getline(in, place.text);
    return place;
}

}  // namespace vx::test
