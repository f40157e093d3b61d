/*
 * Builds the window fonts into an atlas it owns, on a thread started by the constructor, or in
 * take on the calling thread when no thread could be started. take waits for the build, builds
 * again when the scale differs, and hands the atlas over.
 */
#include "platform/font_atlas_worker.hpp"

#include <imgui.h>

#include <system_error>
#include <utility>

#include "platform/window_fonts.hpp"

namespace vx::platform {

FontAtlasWorker::FontAtlasWorker(std::function<float()> expected_pixels_per_point)
    : expected_(std::move(expected_pixels_per_point)), atlas_(std::make_unique<ImFontAtlas>()) {
    try {
        thread_ = std::thread([this] { build(); });
        // Set only once the thread really exists; otherwise take does the build itself.
        started_ = true;
    } catch (const std::system_error&) {
        // No thread to be had: `take` builds it.
    }
}

FontAtlasWorker::~FontAtlasWorker() {
    // Joins when take never ran, so the thread is not destroyed while it can still be joined.
    if (thread_.joinable()) thread_.join();
}

void FontAtlasWorker::build() {
    built_at_ = expected_();
    load_window_fonts(*atlas_, built_at_);
}

std::unique_ptr<ImFontAtlas> FontAtlasWorker::take(float pixels_per_point) {
    if (!started_) {
        build();
    } else if (thread_.joinable()) {
        thread_.join();
    }
    // An exact float comparison: any other scale, such as 1.5 after a build at 1, clears the atlas
    // and builds again on this thread.
    if (built_at_ != pixels_per_point) {
        atlas_->Clear();
        built_at_ = pixels_per_point;
        load_window_fonts(*atlas_, pixels_per_point);
    }
    return std::move(atlas_);
}

}  // namespace vx::platform
