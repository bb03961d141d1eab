#pragma once
// What the client itself draws over the game: the loading screen, the touch joystick, the
// crosshair and the control hints.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/AdOverlay.h"
#include "app/desktop/TouchControls.h"

struct ImDrawList;

namespace ih {

class Engine;
class Fonts;
struct UiFrame;

void draw_loading_screen(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, float progress);

struct HudState {
    bool mouse_captured = false;
    bool touch_mode = false;
    bool can_walk = false;  // a player to walk: the joystick's resting ring shows
    std::optional<TouchControls::Stick> stick;
    float stick_radius = 110.0f;  // pixels, for the resting hint
    const char* hint = nullptr;  // the controls' hint (control_hint), or none
    float min_text_pixels = 14.0f;  // the smallest letters a phone can read, for the hint
};

// The hint at the bottom of the screen in the first seconds of play: a finger's controls on a
// touch screen, and only once there is a player to walk; the mouse's and the keys' elsewhere.
// None (nullptr) where there is nothing to say.
const char* control_hint(bool touch, bool mouse_captured, bool can_walk);

// The touch user's menu button. On a portrait screen at the bottom centre, where the thumbs
// are; otherwise in the top row under the banner (`top` pixels tall), at the middle of the
// screen, or where the HUD's pieces (`taken`) fill the middle, in the middle of the free stretch
// of that row nearest to it; below them when the row has no room. Never less than `min_side`
// pixels across (a finger's width at the display's density).
ScreenBox touch_menu_button(glm::ivec2 screen, float top = 0.0f, const std::vector<ScreenBox>& taken = {},
                            float min_side = 0.0f);
// The same button once it shows, added to the HUD's boxes (`hud`), so the next-step marker and
// the world's labels keep off it as they keep off the rest of the HUD.
ScreenBox show_touch_menu_button(glm::ivec2 screen, float top, std::vector<ScreenBox>& hud, float min_side = 0.0f);

// The pieces of the scene's UI on screen, in pixels, that the client's own controls keep clear
// of; a panel covering much of the screen does not count (the controls hide under it). Into
// `boxes`, emptied first.
void shown_ui_boxes(const Engine& engine, const UiFrame& frame, std::vector<ScreenBox>& boxes);

// Trouble with this machine's files (see Notices), newest last, in a strip at the bottom of the
// screen over everything else: wrapped to the screen's width, never more than a third of it tall.
void draw_notices(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, const std::vector<std::string>& lines);

void draw_hud(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, const HudState& hud, const ScreenBox& menu_button);

}  // namespace ih
