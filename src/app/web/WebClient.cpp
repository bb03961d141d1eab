#include "app/web/WebClient.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <exception>
#include <iostream>

#include "app/desktop/DesktopInput.h"
#include "app/render/Gl.h"
#include "app/runner/Program.h"
#include "app/runner/scenario/Scenario.h"
#include "platform/Engine.h"
#include "platform/log/Log.h"

namespace ih {

WebClient::WebClient(const Options& options, Engine& engine, const ScenarioScript* script)
    : DesktopClient(options, engine, script) {
    paused_wait_ms_ = 0;
    script_waits_ = false;
    if (EM_ASM_INT({ return navigator.maxTouchPoints > 0 ? 1 : 0; })) input().start_in_touch_mode();
    SDL_AddEventWatch(&WebClient::hear_at_once, this);
}

WebClient::~WebClient() { SDL_DelEventWatch(&WebClient::hear_at_once, this); }

// A hidden tab runs no frames, so its events would wait in the queue until it is shown again:
// the game pauses the moment the tab is hidden (its sound, the advertisements' clocks) and plays
// on the moment it is back. The page copies the save out at the same moment (page.js).
int WebClient::hear_at_once(void* self, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && (e->window.event == SDL_WINDOWEVENT_HIDDEN || e->window.event == SDL_WINDOWEVENT_SHOWN))
        static_cast<WebClient*>(self)->input().handle_event(*e);
    return 1;
}

// SDL sizes the canvas's drawing buffer at a resize or a turn by cutting CSS size × pixel ratio
// down (915 × 2.6 gives 2378), which the browser then stretches by a pixel; rounded, the buffer
// is the device's own pixels.
void WebClient::poll_events(double seconds) {
    DesktopClient::poll_events(seconds);
    double css_w = 0, css_h = 0;
    if (emscripten_get_element_css_size("#canvas", &css_w, &css_h) != EMSCRIPTEN_RESULT_SUCCESS) return;
    const double ratio = emscripten_get_device_pixel_ratio();
    const int w = static_cast<int>(std::lround(css_w * ratio)), h = static_cast<int>(std::lround(css_h * ratio));
    int now_w = 0, now_h = 0;
    emscripten_get_canvas_element_size("#canvas", &now_w, &now_h);
    if (w > 0 && h > 0 && (w != now_w || h != now_h)) emscripten_set_canvas_element_size("#canvas", w, h);
}

// requestAnimationFrame already keeps to the display.
void WebClient::pace(double) {}

void report_exit(int status) {
    EM_ASM({
        var done = function() { if (typeof document !== "undefined") document.title = "ironhouse: exit " + $0; };
        if (Module.ironhouseSync) Module.ironhouseSync(done); else done();
    }, status);
}

void tell_player_in_page(const Options&, const std::string& text) {
    EM_ASM({
        var notice = document.getElementById("notice");
        notice.querySelector("p").textContent = UTF8ToString($0);
        notice.hidden = false;
    }, text.c_str());
}

namespace {

// What the browser's frame callback keeps between frames: run_program's own locals are gone
// once it hands the loop over.
struct PageRun {
    Options options;
    Engine* engine = nullptr;
    WebClient* client = nullptr;
};

void page_frame(void* data) {
    auto* run = static_cast<PageRun*>(data);
    int status = -1;
    try {
        if (!run->client->loop_turn()) status = run->client->exit_status();
    } catch (const std::exception& e) {
        // A failed save or a broken scene ends the run as on the desktop.
        std::cerr << "ironhouse: " << one_line(e.what()) << '\n';
        status = 2;
    }
    if (status < 0) return;
    // The browser's graphics process draws behind the page: the run has ended once it caught up.
    glFinish();
    emscripten_cancel_main_loop();
    report_exit(status);
}

}  // namespace

int run_page(const Options& given, Engine& engine, const ScenarioScript* script) {
    // Every committed transaction is copied to the browser's storage before the next frame.
    engine.store().on_commit([] { EM_ASM({ Module.ironhouseSync && Module.ironhouseSync(); }); });
    Options options = given;
    options.opengl_es = true;  // WebGL2
    if (options.window_width == 0) {
        // The canvas fills the page, in CSS pixels; the drawing buffer is at the device's ratio.
        options.window_width = EM_ASM_INT({ return window.innerWidth; });
        options.window_height = EM_ASM_INT({ return window.innerHeight; });
    }
    if (script) {
        WebClient client(options, engine, script);
        return client.run();
    }
    auto* run = new PageRun{options, &engine, nullptr};
    run->client = new WebClient(run->options, engine, nullptr);
    if (int status = run->client->start()) return status;
    // The browser calls page_frame at its display's rate from here on. Nothing unwinds: a
    // simulated endless loop would run the destructors of the engine's owners on the way out.
    emscripten_set_main_loop_arg(page_frame, run, 0, 0);
    return front_end_plays_on;
}

}  // namespace ih
