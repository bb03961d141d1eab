/*
 * Hands a frame's gathered device input to the engine, then learns from it which presses the
 * buttons took. feed comes before the engine's frame and settle after it, and the presses stay
 * queued between the two so the answers can be matched to them. Looks, typing and the action key
 * are spent in feed.
 */
#include "app/desktop/InputQueue.h"

#include "app/runner/KeyboardTyping.h"
#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"

namespace ih {

void InputQueue::feed(Engine& engine, InputMode mode, bool play, glm::vec2 move, glm::vec2 touch_look, bool invert_look) {
    Input& in = engine.input();
    if (glm::length(move) > 1.0f) move = glm::normalize(move);
    in.move = move;

    glm::vec2 look = look_ + touch_look;
    // Emptied even when not playing, so motion made under a panel does not swing the view later.
    look_ = glm::vec2(0.0f);
    if (invert_look) look.y = -look.y;
    in.look = play ? look : glm::vec2(0.0f);

    if (mode == InputMode::Menu) presses_.clear();
    for (const Press& p : presses_) in.presses.push_back(p.pixel);
    if (mode == InputMode::Keyboard) {
        in.typed = typed_;
        type_from_physical_keyboard(engine);
    }
    typed_.clear();
    // The action button is the shown button whose event list calls OnActionClick.
    if (action_ && play)
        if (Button* button = topmost_button_calling(engine, "OnActionClick")) button->press();
    action_ = false;
}

bool InputQueue::settle(Engine& engine) {
    const std::vector<bool>& taken = engine.input().presses_taken;
    // These presses were the last the engine was given.
    std::size_t first = taken.size() >= presses_.size() ? taken.size() - presses_.size() : 0;
    bool look = false;
    // With three answers for two queued presses, first is 1: the earlier answer belongs to a press
    // added elsewhere.
    for (std::size_t i = 0; i < presses_.size() && first + i < taken.size(); ++i)
        if (presses_[i].looks && !taken[first + i]) look = true;
    presses_.clear();
    return look;
}

}  // namespace ih
