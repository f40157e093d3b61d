#pragma once
// Reading a recorded frame: items by kind and text, and where they sit.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/gui_types.hpp"

namespace vx::test {

using platform::ItemKind;
using platform::RecordedItem;

inline std::vector<RecordedItem> items_of(const std::vector<RecordedItem>& frame, ItemKind kind) {
    std::vector<RecordedItem> found;
    for (const auto& item : frame) {
        if (item.kind == kind) found.push_back(item);
    }
    return found;
}

inline std::vector<std::string> texts_of(const std::vector<RecordedItem>& frame, ItemKind kind) {
    std::vector<std::string> texts;
    for (const auto& item : items_of(frame, kind)) texts.push_back(item.text);
    return texts;
}

// The first item of that kind and text; fails the test when there is none.
inline RecordedItem find_item(const std::vector<RecordedItem>& frame, ItemKind kind, std::string_view text) {
    for (const auto& item : frame) {
        if (item.kind == kind && item.text == text) return item;
    }
    ADD_FAILURE() << "no item with text \"" << text << "\"";
    return {};
}

inline bool has_item(const std::vector<RecordedItem>& frame, ItemKind kind, std::string_view text) {
    for (const auto& item : frame) {
        if (item.kind == kind && item.text == text) return true;
    }
    return false;
}

inline bool inside(const platform::Rect& inner, const platform::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

}  // namespace vx::test
