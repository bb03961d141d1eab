#include "game/core/NewGym.h"

#include <vector>

#include "platform/Engine.h"
#include "platform/prefs/Store.h"

bool NewGym::kept(const std::string& key) { return key == "PPOpen" || key == "PPAccepted"; }

void NewGym::clear_progress(ih::Store& store) {
    std::vector<ih::Store::Entry> keep;
    for (const auto& e : store.entries())
        if (kept(e.key)) keep.push_back(e);
    ih::Store::Batch batch(store, "the new gym");
    store.clear();
    for (const auto& e : keep) {
        if (e.is_int) store.write_int(e.key, e.int_value);
        else store.write_string(e.key, e.string_value);
    }
    batch.commit();
}

void NewGym::start(ih::Engine& engine, const std::string& scene) {
    clear_progress(engine.store());
    // A panel open at that moment held the time and the sound; the new scene has no such panel.
    engine.set_time_scale(1.0f);
    engine.device().sound_volume = 1.0f;
    engine.load_scene(scene);
}
