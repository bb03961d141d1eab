/*
 * Replays an authored movement by handing one move and one rotate tween to the engine's shared
 * tween list, both measured from the pose captured at creation.
 */
#include "platform/tween/Tween.h"

#include "platform/Engine.h"

namespace ih {

void Tween::on_create() {
    start_position_ = object().transform().local_position();
    start_rotation_ = object().transform().local_rotation();
}

void Tween::on_start() {
    if (play_on_start) play();
}

void Tween::play() {
    Ease e = Ease::OutQuad;
    if (!parse_ease(ease, e)) engine().log().error("Tween on " + object().path() + ": unknown ease \"" + ease + "\"");
    Transform& t = object().transform();
    // Reset first: the tweens take their starting pose from the transform, so repeated plays don't
    // add up the offset.
    t.set_local_position(start_position_);
    t.set_local_rotation(start_rotation_);
    ObjectRef self = object().ref();
    engine().tweens().move(self, start_position_ + position_offset, duration, e, TweenSpace::Local);
    engine().tweens().rotate(self, start_rotation_ * quat_from_euler_degrees(rotation_offset), duration, e,
                             TweenSpace::Local);
}

}  // namespace ih
