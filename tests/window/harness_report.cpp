/*
 * Parses the harness's item lines and looks items up by their text.
 */
#include "harness_report.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace vx::test {

std::optional<ItemPlace> parse_place(const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    ItemPlace place;
    if (!(in >> kind >> place.x >> place.y >> place.width >> place.height)) return std::nullopt;
    // Drops the one separating space, so the rest of the line, possibly empty, is the text.
    in.get();
    std::getline(in, place.text);
    return place;
}

ItemPlace place_with_text(const std::vector<ItemPlace>& places, const std::string& text) {
    for (const ItemPlace& place : places)
        if (place.text == text) return place;
    // A non-fatal failure: the test goes on with a zeroed place.
    ADD_FAILURE() << "no item \"" << text << "\"";
    return {};
}

}  // namespace vx::test
