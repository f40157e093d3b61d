#pragma once
// The window harness's report of its first frame.
#include <optional>
#include <string>
#include <vector>

namespace vx::test {

// In logical points from the window's top-left corner.
struct ItemPlace {
    float x = 0, y = 0, width = 0, height = 0;
    std::string text;
};

// "<kind> x y w h [text]", where kind is button, field or card; nothing for another line.
std::optional<ItemPlace> parse_place(const std::string& line);

// The place with that text; fails the test when there is none.
ItemPlace place_with_text(const std::vector<ItemPlace>& places, const std::string& text);

}  // namespace vx::test
