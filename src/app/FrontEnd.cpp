/*
 * Runs one frame for any front end, calling its device-specific methods around the engine's step,
 * and splits the time into logic and drawing.
 */
#include "app/FrontEnd.h"

#include "app/desktop/FrameComposer.h"
#include "platform/Engine.h"

namespace ih {

void FrontEnd::attach_composer(FrameComposer* composer) {
    composer_ = composer;
    // The hook keeps the raw pointer, so pass null here before the composer is destroyed.
    engine_.draw = composer ? std::function<void()>([composer] { composer->draw(); }) : nullptr;
}

bool FrontEnd::run_frame(double seconds) {
    double start = now();
    poll_events(seconds);
    if (lifecycle() != Lifecycle::Running) return false;

    if (engine_.scene_load_pending()) {
        composer_->draw_loading();
        present();
    }
    double logic_start = now();
    engine_.frame(seconds);
    double logic_end = now();
    double drawing = composer_->take_draw_seconds();
    settle_input();

    Device& device = engine_.device();
    play_sounds(device.pending_sounds, device.sound_volume);
    device.pending_sounds.clear();

    double present_start = now();
    present();
    double end = now();
    if (on_frame_timed) {
        FrameTiming timing;
        timing.frame = end - start;
        timing.drawing = drawing + (end - present_start);
        // Drawing happens inside the engine's step, so it is subtracted: a 10 ms step with 7 ms of
        // drawing, then a 4 ms present, gives 3 ms logic and 11 ms drawing.
        timing.logic = (logic_end - logic_start) - drawing;
        timing.ui_redrawn = composer_->take_ui_redrawn();
        on_frame_timed(timing);
    }
    return true;
}

}  // namespace ih
