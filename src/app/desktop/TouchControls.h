#pragma once
// Touch controls for the one engine input state: a floating joystick in the left half of the
// screen (it appears under the thumb, follows the thumb when pushed past its reach, and walks
// faster the further it is pushed) and a look drag area in the right half. A short tap that
// barely moves is one press. Pure logic, in drawable pixels, so it can be tested without a screen.
#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace ih {

class TouchControls {
public:
    struct Config {
        // Sizes are pixels where the screen's smaller side is 1080, as the UI's: a portrait phone's
        // thumbs get the reach and turning rate of the same phone held sideways.
        float joystick_radius = 110.0f;
        float dead_zone = 0.15f;         // fraction of the radius
        float look_degrees_per_pixel = 0.18f;
        float tap_slop = 18.0f;
        double tap_seconds = 0.35;
    };

    void configure(const Config& config) { config_ = config; }
    void set_screen(glm::vec2 size) { screen_ = size; }

    // `on_button`: the finger came down on an on-screen button, so it only taps.
    void finger_down(int64_t id, glm::vec2 pixel, double now, bool on_button);
    void finger_move(int64_t id, glm::vec2 pixel);
    void finger_up(int64_t id, glm::vec2 pixel, double now);
    void cancel_all();

    // Walk axis now (x right, y forward), length at most 1.
    glm::vec2 move() const;
    // Look degrees since the last call (x yaw right, y pitch up).
    glm::vec2 take_look();
    // Taps since the last call, where they came down.
    std::vector<glm::vec2> take_taps();

    struct Stick {
        glm::vec2 origin;
        glm::vec2 thumb;
        float radius;
    };
    std::optional<Stick> stick() const;
    float radius_pixels() const;

private:
    enum class Role { Stick, Look, Tap };
    struct Finger {
        int64_t id;
        Role role;
        glm::vec2 down_at;
        glm::vec2 last;
        double down_time;
        bool moved_far;
    };
    float unit() const {
        float side = std::min(screen_.x, screen_.y);
        return side > 0 ? side / 1080.0f : 1.0f;
    }
    Finger* find(int64_t id);

    Config config_;
    glm::vec2 screen_{1920, 1080};
    std::vector<Finger> fingers_;
    glm::vec2 origin_{0.0f};
    glm::vec2 thumb_{0.0f};
    int64_t stick_finger_ = -1;
    glm::vec2 look_{0.0f};
    std::vector<glm::vec2> taps_;
};

}  // namespace ih
