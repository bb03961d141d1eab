#pragma once
// What the player did this frame, gathered from the device events until the engine's frame
// takes it: looking, pointer presses, typing and the action key.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "app/desktop/InputMode.h"
#include "platform/device/TypedKeys.h"

namespace ih {

class Engine;

class InputQueue {
public:
    void add_look(glm::vec2 degrees) { look_ += degrees; }
    void clear_look() { look_ = glm::vec2(0.0f); }
    // `looks`: if no button takes it, mouse look starts (a click on the open view).
    void add_press(glm::vec2 pixel, bool looks) { presses_.push_back({pixel, looks}); }
    TypedKeys& typing() { return typed_; }
    void press_action() { action_ = true; }

    // Into the engine's input: `move` and the looks when the player walks (`play`), the presses
    // unless the menu has them, the typing when the on-screen keyboard shows.
    void feed(Engine& engine, InputMode mode, bool play, glm::vec2 move, glm::vec2 touch_look, bool invert_look);
    // After the frame: whether a press that looks was taken by no button.
    bool settle(Engine& engine);

private:
    struct Press {
        glm::vec2 pixel;
        bool looks = false;
    };

    glm::vec2 look_{0.0f};
    std::vector<Press> presses_;  // this frame's, until the engine has hit-tested them
    bool action_ = false;
    TypedKeys typed_;  // in the order it came
};

}  // namespace ih
