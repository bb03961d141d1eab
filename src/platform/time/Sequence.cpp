/*
 * Turns a relative wait into a deadline on the scaled or real clock, stored in the coroutine's
 * promise with the current frame.
 */
#include "platform/time/Sequence.h"

#include "platform/Engine.h"

namespace ih {

void WaitAwaiter::await_suspend(Sequence::Handle h) const {
    auto& promise = h.promise();
    const Clock& clock = promise.engine->clock();
    promise.wait.kind = kind;
    promise.wait.after_frame = clock.frame;
    promise.wait.until = seconds + (kind == WaitState::Kind::Real ? clock.real : clock.scaled);
}

}  // namespace ih
