#pragma once
// The front-end contract: what a front end (the desktop window, a browser page) supplies so the
// game can play on it, and what it gets for that. src/app/desktop/DesktopClient implements it
// over SDL; a new front end implements the entries under "supplies" and nothing else.
//
// Nothing here blocks or loops. Whoever owns the main loop calls run_frame() once a frame: the
// desktop its own loop (which may sleep in pace()), a browser its frame callback, which returns
// to the page after every frame. One frame, in this order:
//   poll_events(seconds)   device events into the engine's input, the surface's size and rate
//                          into the engine's device
//   lifecycle()            not Running: the frame stops here and run_frame returns false
//   (a scene load pending) the composer's loading screen, present()
//   Engine::frame(seconds) the game's frame; its draw hook is the frame composer
//   settle_input()         what the frame made of the input (which presses a button took)
//   play_sounds(...)       the frame's sounds out
//   present()              the composed picture shown
// Then the owner of the loop calls pace(frame start) if it keeps the pace itself. A script
// played in the window steps its own frames (run_scenario's FrameRunner calls run_frame), so
// only a front end that may block between frames plays scripts in its window.
// The frame composer (app/desktop/FrameComposer.h) is GL and Dear ImGui only, so a browser
// build draws with it as it is, over WebGL2.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace ih {

class Engine;
class FrameComposer;
struct UserDirs;

// Where the player's files live when no --data-dir names a folder: the front end's choice, made
// before the engine exists (the desktop's XDG folders, a page's IndexedDB folder). main hands
// it to run_program.
using FileLocations = std::function<UserDirs()>;

// The app's life as the front end sees it, read once a frame.
enum class Lifecycle {
    Running,  // frames run
    Paused,   // minimised, unfocused, a hidden tab: no frames run, time and sound stand still
    Closing,  // the player closed the window or the page, or the run is over: the loop ends
};

// Seconds one frame took: all of it, the game's own step, and drawing (the scene, the UI and
// presenting, where a software renderer does most of its work).
struct FrameTiming {
    double frame = 0.0;
    double logic = 0.0;
    double drawing = 0.0;
    bool ui_redrawn = false;  // the UI's kept picture was drawn again this frame
};

class FrontEnd {
public:
    explicit FrontEnd(Engine& engine) : engine_(engine) {}
    virtual ~FrontEnd() = default;
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // ---- What a front end gets

    // One frame of `seconds` of game time, in the order above. Returns whether it ran (false
    // while paused or closing). Needs the composer (attach_composer) once the surface is open.
    bool run_frame(double seconds);
    // Hears every frame's timing (the window benchmark).
    std::function<void(const FrameTiming&)> on_frame_timed;

    // ---- What a front end supplies

    // Opens the surface the game draws on, `size` in the device's layout units (window points,
    // CSS pixels), with an OpenGL (ES) 3 context current, and attaches the frame composer.
    // Throws std::runtime_error saying what the device could not do.
    virtual void open_surface(glm::ivec2 size, bool fullscreen) = 0;
    // Takes every device event since the last frame into the engine's input (Engine::input:
    // walking, looking, presses, typing) and the surface's state into its device (Device:
    // screen size, density, refresh rate); `seconds` is the frame about to run.
    virtual void poll_events(double seconds) = 0;
    // After the engine's frame: what it made of this frame's input (Input::presses_taken).
    virtual void settle_input() = 0;
    // A monotonic clock in seconds: frame lengths and the window benchmark's timings.
    virtual double now() const = 0;
    // Waits out what the frame cap leaves of a frame begun at `frame_start` (now()). A browser's
    // frame callback already keeps to the display: there it returns at once.
    virtual void pace(double frame_start) = 0;
    // Shows the picture drawn since the last present (the buffer swap).
    virtual void present() = 0;
    // Plays each named effect once at `volume` (the game's own volume; the front end may add
    // the player's).
    virtual void play_sounds(const std::vector<std::string>& names, float volume) = 0;
    // Opens an address in the device's browser (the privacy policy); the device has vetted it.
    // Returns whether a browser could be asked; one that gives up later is reported in a later
    // poll_events through Device::url_failed, so the game can show the address instead.
    virtual bool open_address(const std::string& url) = 0;
    // Running, Paused (time and sound held) or Closing, as the last events said.
    virtual Lifecycle lifecycle() const = 0;

protected:
    // The frame composer draws the scene, the UI and the overlays into the surface; it needs
    // the GL context, so the front end makes it in open_surface and keeps it. Also becomes the
    // engine's draw hook.
    void attach_composer(FrameComposer* composer);
    FrameComposer& composer() { return *composer_; }
    Engine& engine() { return engine_; }
    const Engine& engine() const { return engine_; }

private:
    Engine& engine_;
    FrameComposer* composer_ = nullptr;
};

}  // namespace ih
