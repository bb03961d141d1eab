#pragma once
// What the client itself draws over the game: the loading screen, the touch joystick, the
// crosshair and the control hints.
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "app/desktop/TouchControls.h"

struct ImDrawList;

namespace ih {

class Fonts;

void draw_loading_screen(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, float progress);

struct HudState {
    bool mouse_captured = false;
    bool touch_mode = false;
    std::optional<TouchControls::Stick> stick;
    float stick_radius = 110.0f;  // pixels, for the resting hint
    bool show_hint = false;
};

void draw_hud(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, const HudState& hud);

// The touch user's menu button, top centre: where it is in pixels.
struct MenuButton {
    glm::vec2 min, max;
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};
MenuButton touch_menu_button(glm::ivec2 screen);

}  // namespace ih
