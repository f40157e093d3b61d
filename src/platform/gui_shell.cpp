/*
 * Runs a desktop app in one SDL window with an OpenGL 3 context and the immediate-mode toolkit.
 * run_app sets up SDL, the window, the GL context, the fonts, the toolkit context and its SDL and
 * OpenGL 3 backends, in that order. It records each step in a Shell whose destructor undoes them
 * in reverse, so any early return cleans up exactly what exists. The loop gathers SDL events into
 * a queue and hands them to the toolkit in per-frame slices chosen by events_for_next_frame. It
 * draws a few settle frames after input, and blocks in SDL_WaitEvent when nothing is due.
 */
#include "platform/gui_shell.hpp"

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>
#include <utility>

#include "platform/display_loss.hpp"
#include "platform/display_scale.hpp"
#include "platform/event_batch.hpp"
#include "platform/font_texture.hpp"
#include "platform/gui_events.hpp"
#include "platform/gui_style.hpp"
#include "platform/key_table.hpp"
#include "platform/toolkit_text.hpp"
#include "platform/wayland_log.hpp"
#include "platform/window_fonts.hpp"

namespace vx::platform {

namespace {

// Used when the options give no inner size; it is converted to window units like any other point
// size.
constexpr SizeInPoints DEFAULT_INNER_SIZE{800.0f, 600.0f};
// Frames drawn after an event, so that hover, clicks and layout settle.
constexpr int SETTLE_FRAMES = 3;

Failure<ShellError> sdl_error() {
    return Failure{ShellError{SDL_GetError()}};
}

// Rounds up so that a fractional size never loses a unit, then clamps to 1..1e6 so that zero,
// negative or huge sizes still give a usable dimension and the int cast cannot overflow. For
// example, 800 points at 1.25 units per point gives ceil(1000.0) = 1000, and 0.5 points at 1 gives
// 1.
int to_units(float points, float units_per_point) {
    const double units = std::ceil(static_cast<double>(points) * units_per_point);
    return static_cast<int>(std::clamp(units, 1.0, 1.0e6));
}

void set_icon(SDL_Window* window, const WindowIcon& icon) {
    // Computed in 64 bits so that width * height * 4 cannot wrap before it is compared with the
    // buffer's size.
    const std::uint64_t expected = static_cast<std::uint64_t>(icon.width) * icon.height * 4;
    // An icon that is empty, too large for SDL's int sizes (width * 4 is the row pitch), or whose
    // buffer does not match its dimensions is skipped without an error.
    if (icon.width == 0 || icon.height == 0 || icon.width > INT_MAX / 4 || icon.height > INT_MAX ||
        icon.pixels.size() != expected) {
        return;
    }
    // The surface only borrows the icon's pixels, hence the const_cast; the pitch is four bytes a
    // pixel.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(icon.pixels.data()), static_cast<int>(icon.width), static_cast<int>(icon.height),
        32, static_cast<int>(icon.width * 4), SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// Owns what the shell sets up and takes it down in reverse order, on every path.
class Shell {
public:
    // The app goes first, while the GUI and GL contexts it was built under still exist. After
    // that, each step checks its own flag or pointer, so a setup that stopped partway undoes only
    // what it made.
    ~Shell() {
        app.reset();
        // With the display gone, taking down what lives on it would only fail again, and the
        // display library would end the process on its own terms: the process ends anyway.
        if (display.lost()) return;
        if (renderer_ready) ImGui_ImplOpenGL3_Shutdown();
        if (font_texture != 0) delete_font_texture(font_texture);
        if (platform_ready) ImGui_ImplSDL2_Shutdown();
        // Destroyed here in the body; the atlas it points to, owned by `fonts`, is freed only
        // afterwards with the members.
        if (gui != nullptr) ImGui::DestroyContext(gui);
        // The GL context is deleted only after the renderer's objects and the font texture are
        // gone.
        if (gl != nullptr) SDL_GL_DeleteContext(gl);
        if (window != nullptr) SDL_DestroyWindow(window);
        if (sdl_ready) SDL_Quit();
    }

    // Setup flags: each is set only once its step has succeeded, and the destructor reads them to
    // decide what to undo.
    bool sdl_ready = false;
    SDL_Window* window = nullptr;
    // Once this reports a loss, run_app returns the loss as its error and the destructor skips all
    // teardown.
    DisplayLossWatch display;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<ImFontAtlas> fonts;  // outlives the toolkit context that uses it
    ImGuiContext* gui = nullptr;
    bool platform_ready = false;
    bool renderer_ready = false;
    // Non-zero only when create_font_texture returned a texture that the shell must delete itself.
    unsigned int font_texture = 0;
    // Window units per logical point, taken from the display scale; 1 means draw_frame converts
    // nothing.
    float units_per_point = 1.0f;
    std::unique_ptr<App> app;
    // Filled by the Ui during each frame's update, and cleared at the start of the next frame.
    std::vector<RecordedItem> record;
    ToolkitText text;

    // Starts both backends' frames and converts their window-unit values to points. It then runs
    // the app inside a recording Ui, renders, and swaps; the swap interval of 1 set in run_app
    // makes the swap wait for vertical sync.
    void draw_frame() {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        // The backend speaks window units; the layout speaks logical points.
        ImGuiIO& io = ImGui::GetIO();
        // At 2 units per point, a window the backend reports as 1600x1200 is laid out as 800x600
        // points. The framebuffer scale doubles so that vertices given in points still land on the
        // right pixels.
        if (units_per_point != 1.0f) {
            io.DisplaySize.x /= units_per_point;
            io.DisplaySize.y /= units_per_point;
            io.DisplayFramebufferScale.x *= units_per_point;
            io.DisplayFramebufferScale.y *= units_per_point;
            // Only a real position is scaled; the marker for an absent mouse is left as the
            // backend set it.
            if (ImGui::IsMousePosValid(&io.MousePos)) {
                io.MousePos.x /= units_per_point;
                io.MousePos.y /= units_per_point;
            }
        }
        ImGui::NewFrame();
        record.clear();
        {
            // The Ui's scope ends before ImGui::Render, so whatever its destructor does happens
            // inside the frame.
            Ui ui(record);
            app->update(ui);
        }
        ImGui::Render();
        int width = 0;
        int height = 0;
        // Measured in pixels, which can exceed the window's units on high-density displays; the
        // viewport must cover every pixel.
        SDL_GL_GetDrawableSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window);
    }
};

// Wayland when the session names a compositor, X11 when that compositor cannot be reached.
const char* video_drivers() {
    // An empty WAYLAND_DISPLAY counts as unset. SDL tries the listed drivers in order, so X11 is
    // the fallback when Wayland cannot start.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland != nullptr && *wayland != '\0' ? "wayland,x11" : "x11";
}

// A close request for another window id is not a close; it is fed to the toolkit like any other
// event.
bool is_close_event(const SDL_Event& event, Uint32 window_id) {
    return event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
                                      event.window.windowID == window_id);
}

}  // namespace

// Each setup step stores its result in `shell` as soon as it exists, so a failure return leaves
// the Shell destructor to undo exactly that much.
Result<void, ShellError> run_app(std::string_view app_name, WindowOptions options, const AppCreator& create) {
    // Only a real display will do: never the offscreen or dummy drivers SDL could fall back on.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, video_drivers(), SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    silence_wayland_client_log();

    Shell shell;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return sdl_error();
    shell.sdl_ready = true;

    // A plain 3.0 context, matching the renderer's "#version 130" shaders.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    const std::string title = options.title.value_or(std::string(app_name));
    const SizeInPoints inner = options.inner_size.value_or(DEFAULT_INNER_SIZE);
    // Created hidden and sized at one unit per point, because the display's scale is only known
    // once the window exists. It is resized below and shown only when fully set up.
    shell.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    to_units(inner.width, 1.0f), to_units(inner.height, 1.0f),
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                        SDL_WINDOW_HIDDEN);
    if (shell.window == nullptr) return sdl_error();
    shell.display.watch(shell.window);
    shell.units_per_point = window_units_per_point(shell.window);
    const float units = shell.units_per_point;
    // For example, an 800x600-point window at 1.5 units per point becomes 1200x900 units.
    if (units != 1.0f) SDL_SetWindowSize(shell.window, to_units(inner.width, units), to_units(inner.height, units));
    if (options.icon) set_icon(shell.window, *options.icon);

    shell.gl = SDL_GL_CreateContext(shell.window);
    if (shell.gl == nullptr) return sdl_error();
    SDL_GL_MakeCurrent(shell.window, shell.gl);
    SDL_GL_SetSwapInterval(1);

    int window_width = 0;
    int window_height = 0;
    int drawable_width = 0;
    int drawable_height = 0;
    SDL_GetWindowSize(shell.window, &window_width, &window_height);
    SDL_GL_GetDrawableSize(shell.window, &drawable_width, &drawable_height);
    // Units per point times the drawable-to-window ratio. At 1 unit per point, a 2560-pixel
    // drawable for a 1280-unit window gives 2. A zero size from either call falls back to the
    // units factor alone.
    const float pixels_per_point =
        window_width > 0 && drawable_width > 0 ? units * static_cast<float>(drawable_width) / window_width : units;
    // The atlas is built before the context so that the context can be created on it; its coverage
    // is kept for the texture upload.
    shell.fonts = std::make_unique<ImFontAtlas>();
    const auto font_coverage = load_window_fonts(*shell.fonts, pixels_per_point);
    IMGUI_CHECKVERSION();
    shell.gui = ImGui::CreateContext(shell.fonts.get());
    ImGuiIO& io = ImGui::GetIO();
    configure_io(io, pixels_per_point);
    apply_light_theme(ImGui::GetStyle());

    // The order is platform backend, key table and text hook, then renderer, then the font
    // texture, which needs the initialised renderer and the current GL context.
    shell.platform_ready = ImGui_ImplSDL2_InitForOpenGL(shell.window, shell.gl);
    if (!shell.platform_ready) return Failure{ShellError{"the GUI toolkit could not be attached to the window"}};
    install_key_table(io);
    shell.text.install(io);
    shell.renderer_ready = ImGui_ImplOpenGL3_Init("#version 130");
    if (!shell.renderer_ready) return Failure{ShellError{"the OpenGL 3 renderer could not be set up"}};
    shell.font_texture = create_font_texture(io, font_coverage);
    // Coverage is handed back to the atlas only after create_font_texture has used it.
    release_font_coverage(*shell.fonts, font_coverage);

    SDL_ShowWindow(shell.window);
    // Only once shown: SDL's Wayland driver drops a minimum size set before that.
    if (options.min_inner_size) {
        SDL_SetWindowMinimumSize(shell.window, to_units(options.min_inner_size->width, units),
                                 to_units(options.min_inner_size->height, units));
    }
    // Created after the window is shown and the toolkit is ready, and before the first frame.
    shell.app = create();
    if (!shell.app) return Failure{ShellError{"the application could not be created"}};

    const Uint32 window_id = SDL_GetWindowID(shell.window);
    // Starting with settle frames lets the first layout be drawn and settle without waiting for
    // input.
    int frames_due = SETTLE_FRAMES;
    std::deque<SDL_Event> pending;
    for (;;) {
        SDL_Event event;
        // Blocks only when no frame is owed and no event is held back from an earlier batch;
        // otherwise the loop just polls.
        if (frames_due == 0 && pending.empty()) {
            // Idle: sleep in the event wait until something happens.
            if (SDL_WaitEvent(&event) == 0) return sdl_error();
            pending.push_back(event);
        }
        while (SDL_PollEvent(&event) != 0) pending.push_back(event);
        // Before any close event: a compositor that goes away also sends one.
        if (auto lost = shell.display.lost()) return Failure{ShellError{std::move(*lost)}};

        bool input = false;
        // A close event among this frame's share ends the run successfully before it reaches the
        // toolkit; events past the count wait for later frames.
        for (std::size_t count = events_for_next_frame(pending); count > 0; --count) {
            if (is_close_event(pending.front(), window_id)) return {};
            feed_toolkit_event(pending.front());
            pending.pop_front();
            input = true;
        }
        // New input or held-back events renew the settle budget without lowering a larger one.
        // After a single key event, three frames are drawn and the loop then sleeps.
        if (input || !pending.empty()) frames_due = std::max(frames_due, SETTLE_FRAMES);
        if (frames_due > 0) {
            shell.draw_frame();
            --frames_due;
        }
    }
}

}  // namespace vx::platform
