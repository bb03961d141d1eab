#pragma once
// The desktop client: the game in a window, with mouse, keys, touch and sound, on the
// front-end contract (app/FrontEnd.h). Its pieces: SdlPlatform (window, context, events),
// DesktopInput (devices into the engine's input, the menu), TestInput (--press-at, --touch),
// FrameComposer (the picture), Audio; this class keeps the settings and the loop.
#include <filesystem>
#include <string>
#include <memory>
#include <optional>

#include "app/FrontEnd.h"
#include "app/desktop/Browser.h"
#include "app/desktop/FrameComposer.h"
#include "app/desktop/Settings.h"
#include "app/desktop/TestInput.h"
#include "app/render/AutoQuality.h"
#include "app/render/RenderQuality.h"
#include "app/runner/CommandLine.h"

namespace ih {

class Audio;
class DesktopInput;
class Engine;
class Log;
class SdlPlatform;
struct ScenarioScript;

class DesktopClient : public FrontEnd {
public:
    // `script`: run it at play speed instead of free play (null: free play). Opens the window.
    DesktopClient(const Options& options, Engine& engine, const ScenarioScript* script);
    ~DesktopClient() override;
    // Loads the scene the options name, then plays it (play_loaded). Returns the exit status.
    int run();
    // Plays the scene already in the engine, as run() does after loading it (benchmarks warm a
    // gym up headless first), until the player quits or --after has passed.
    int play_loaded();
    // run() one turn at a time, for a loop the client does not own (the browser's frame
    // callback): start() loads the first scene (a status other than 0 ends the run there), each
    // loop_turn() runs a frame or, paused, takes the events that bring the game back; false once
    // the run is over, with exit_status().
    int start();
    bool loop_turn();
    int exit_status() const { return exit_status_; }

    void open_surface(glm::ivec2 size, bool fullscreen) override;
    void poll_events(double seconds) override;
    void settle_input() override;
    double now() const override;
    void pace(double frame_start) override;
    void present() override;
    void play_sounds(const std::vector<std::string>& names, float volume) override;
    bool open_address(const std::string& url) override;
    Lifecycle lifecycle() const override;

protected:
    // How long a paused turn waits for events; 0 where the loop may not block.
    int paused_wait_ms_ = 250;
    // Whether a script's frames wait for the clock; a page that may not block plays them at once.
    bool script_waits_ = true;
    DesktopInput& input() { return *input_; }

private:
    void one_frame();
    int run_script();
    void scripted_frame(double seconds);
    void handle_event(const SDL_Event& e);
    bool write_screenshot_now();
    void set_app_paused(bool paused);
    void settings_changed();
    // The tier to draw with: --quality for this run until the menu changes it, else the
    // setting; Auto starts from the GL renderer's name and then goes by the frames' times
    // (measure_frame). Logs the choice.
    RenderQuality quality_for(Log& log);
    void measure_frame(double interval, double work);
    void save_settings_now();
    // --after and scripts run frames of 1/60 s, never pause and leave the settings file alone.
    bool fixed_frames() const { return test_mode_ || script_; }

    const Options& options_;
    std::filesystem::path settings_file_;
    Settings settings_;
    Settings saved_settings_;
    std::unique_ptr<SdlPlatform> platform_;
    std::unique_ptr<DesktopInput> input_;
    OverlayState overlays_;
    std::unique_ptr<FrameComposer> composer_;
    std::unique_ptr<Audio> audio_;
    Browser browser_;
    TestInput test_input_;

    bool test_mode_ = false;  // --after: fixed 1/60 s frames, no pacing, no pauses
    const ScenarioScript* script_ = nullptr;  // a script plays: fixed frames kept to the clock
    double script_clock_ = 0.0;  // real seconds when the next scripted frame is due
    bool running_ = true;
    int exit_status_ = 0;
    bool app_paused_ = false;
    bool frame_shown_ = false;  // a scene's frame, not the loading screen: the sound device waits for it
    double game_clock_ = 0.0;  // seconds of frames run, for --after and --press-at
    double frame_seconds_ = 0.0;  // the frame under way
    double last_frame_start_ = 0.0;
    GraphicsQuality applied_quality_setting_ = GraphicsQuality::Auto;
    bool quality_from_menu_ = false;
    std::optional<AutoQuality> auto_quality_;  // while Auto measures free play
    std::string measured_scene_;
};

// Plays the scene the options name (by default the start-up scene, which goes on to the gym)
// until the player quits or --after has passed; with a script, runs it at play speed after
// that scene (none by default) and returns its status. Returns the exit status. Throws what
// the window or a scene load throws.
int run_desktop(const Options& options, Engine& engine, const ScenarioScript* script);

// Whether there is a display to open the window on: X or Wayland, or a video driver asked for
// by name (tests ask for the off-screen one).
bool display_available();

// Shows why the game stops in a window of its own (NoticeWindow) until the player has read it.
void tell_player_in_a_window(const Options& options, const std::string& text);

}  // namespace ih
