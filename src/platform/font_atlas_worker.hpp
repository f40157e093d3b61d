#pragma once
// The font atlas, built on a thread of its own while the window and its GL context are set up,
// which takes about as long.
#include <functional>
#include <memory>
#include <thread>

struct ImFontAtlas;

namespace vx::platform {

class FontAtlasWorker {
public:
    // Starts building at the scale that `expected_pixels_per_point` gives; it runs on the worker
    // too. The toolkit's allocation counters are not guarded: no toolkit context may be created
    // before `take`.
    explicit FontAtlasWorker(std::function<float()> expected_pixels_per_point);
    ~FontAtlasWorker();
    FontAtlasWorker(const FontAtlasWorker&) = delete;
    FontAtlasWorker& operator=(const FontAtlasWorker&) = delete;

    // Waits for the build and hands the atlas over, built again at `pixels_per_point` when the
    // window's scale is not the expected one. Called once.
    std::unique_ptr<ImFontAtlas> take(float pixels_per_point);

private:
    std::function<float()> expected_;
    bool started_ = false;
    float built_at_ = 0.0f;
    std::unique_ptr<ImFontAtlas> atlas_;
    std::thread thread_;

    void build();
};

}  // namespace vx::platform
