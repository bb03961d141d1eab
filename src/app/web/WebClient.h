#pragma once
// The browser's front end: the desktop client on SDL's browser back end (the canvas, its touch
// and key events, Web Audio, WebGL2 as OpenGL ES 3.0), with what a page does its own way: the
// browser's frame callback drives the frames, addresses open in a new tab (web/Browser.cpp),
// the save lives in the browser's storage (IndexedDB), copied out after every committed store
// transaction, a hidden tab pauses the game, and a touch screen starts with the touch controls.
#include <SDL.h>

#include "app/desktop/DesktopClient.h"

namespace ih {

class WebClient final : public DesktopClient {
public:
    WebClient(const Options& options, Engine& engine, const ScenarioScript* script);
    ~WebClient() override;

    void poll_events(double seconds) override;
    void pace(double frame_start) override;

private:
    static int hear_at_once(void* self, SDL_Event* e);
};

// The page's run: a script plays to its end at once (the page cannot wait between frames);
// free play hands the frames to the browser and returns front_end_plays_on. Takes the place
// of run_desktop in run_program.
int run_page(const Options& options, Engine& engine, const ScenarioScript* script);

// Tells the page the run is over once its data folders are in the browser's storage (a
// headless run on --data-dir /save writes the player's save, as on the desktop): the title
// becomes "ironhouse: exit N".
void report_exit(int status);

// A save that stops the game (in use by another tab, damaged), said in the page over the canvas.
void tell_player_in_page(const Options& options, const std::string& text);

}  // namespace ih
