/*
 * Sets up and steers the world a script plays in: the store, the scene, game time, random draws,
 * the network, advertisements and the screen. A handler reads its arguments from the runner by
 * word index, the verb being word 0, and acts on the engine the runner holds. The handlers lean on
 * the line having been matched to its form already, so they don't check again that a word is there
 * or is one of the choices. Most set a value that later frames will meet; load and wait run frames
 * themselves.
 */
#include "app/runner/scenario/CommandHandlers.h"

#include <cmath>

#include "app/runner/scenario/ScenarioRunner.h"
#include "app/runner/scenario/ScenarioWords.h"
#include "game/core/NewGym.h"
#include "platform/Engine.h"
#include "platform/prefs/Store.h"

namespace ih::scenario {

void store_clear(ScenarioRunner& r) { r.engine().store().clear(); }

// In "store int KEY N" the key is word 2 and the number word 3. The row's int32 range is what
// keeps this cast from overflowing.
void store_int(ScenarioRunner& r) { r.engine().store().write_int(r.arg(2), static_cast<int32_t>(r.number(3))); }

// TEXT may be left out of the form, so text_from(3) can be asked about a line of three words.
void store_string(ScenarioRunner& r) { r.engine().store().write_string(r.arg(2), r.text_from(3)); }

// A .json file is relative to the script; any other word names a scene in the scenes folder.
void load(ScenarioRunner& r) {
    std::filesystem::path file = r.arg(1);
    if (file.extension() == ".json") {
        if (file.is_relative()) file = r.script().file.parent_path() / file;
    } else {
        file = r.engine().scene_path(file.string());
    }
    r.engine().load_scene_file(file);
    // The next command starts after the new scene has had one frame.
    r.frame();
}

void wait(ScenarioRunner& r) {
    // Rounded because a frame of 1/60 s has no exact binary value, and cutting off a quotient just
    // under a whole number would lose a frame. A wait of 0.5 runs 30 frames; one under half a
    // frame runs none.
    long frames = std::lround(r.number(1) / ScenarioRunner::frame_length);
    for (long i = 0; i < frames; ++i) r.frame();
}

void timescale(ScenarioRunner& r) { r.engine().set_time_scale(static_cast<float>(r.number(1))); }

void random_fixed(ScenarioRunner& r) { r.engine().device().fix_draws(static_cast<int>(r.number(2))); }

void random_seeded(ScenarioRunner& r) { r.engine().device().fix_draws(std::nullopt); }

void online(ScenarioRunner& r) {
    r.engine().device().reachability = r.arg(1) == "on" ? Reachability::LocalNetwork : Reachability::NotReachable;
}

// Takes the word as written in the script; the form has already held it to on or off.
void ads_fill(ScenarioRunner& r) { r.engine().ads().fill = r.line().words[2] == "on"; }

namespace {

// Watching and closing both come through here, so either stops the script when no advertisement is
// showing.
AdsService& showing_ad(ScenarioRunner& r) {
    AdsService& service = r.engine().ads();
    if (service.showing() == FullScreenAd::None) throw ScenarioStop("expected an advertisement on screen, got none");
    return service;
}

}  // namespace

void ads_watch(ScenarioRunner& r) { showing_ad(r).watch_to_end(); }

void ads_close(ScenarioRunner& r) { showing_ad(r).close(); }

void screen(ScenarioRunner& r) {
    // Dereferenced without a test because a line fits WxH just when screen_size can read this same
    // word.
    glm::ivec2 size = *screen_size(r.arg(1));
    r.engine().device().screen_width = size.x;
    r.engine().device().screen_height = size.y;
}

void screen_at(ScenarioRunner& r) {
    // The size is word 1 in both screen forms, so the plain handler can be reused. Used alone,
    // that handler leaves the density as it was.
    screen(r);
    r.engine().device().display_density = static_cast<float>(r.number(3));
}

// As the window does once the player confirms: the scene loads at the next frame.
void menu_new_gym(ScenarioRunner& r) { NewGym::start(r.engine()); }

void mark(ScenarioRunner& r) { r.mark(); }

}  // namespace ih::scenario
