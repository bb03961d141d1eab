#pragma once
// Layout of UI objects, and where pointer presses land.
//
// Canvases are laid out in reference units in which the screen's smaller side is 1080: a
// landscape window is 1080 units tall, a portrait phone 1080 units wide, so anything authored
// to fit a 1080-unit square fits every screen shape, and a panel keeps the same share of the
// narrow side everywhere. Rects hang from anchors in their parent. A Rect marked "fit" shrinks,
// with everything inside it, until it fits its parent, and is kept inside it; "fit_each_axis"
// shrinks only the side that does not fit (the keyboard on a portrait phone keeps tall keys). A canvas marked "below_banner" starts under the top advertising banner while
// one shows. Labels are drawn at least as tall as a phone needs to read them and wrap at spaces
// inside their boxes.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace ih {

class Engine;
class SceneObject;
class Button;
class Text;

struct UiBox {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
    glm::vec2 size() const { return max - min; }
    // Shares an area (touching edges do not count).
    bool overlaps(const UiBox& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

constexpr float reference_height = 1080.0f;
constexpr float reference_width = 1920.0f;
// The top banner's height in reference units.
constexpr float banner_height = 90.0f;
// The smallest letter height that stays readable on a phone (about 2.5 mm), and the smallest
// side of a button a finger can hit (48 pixels at 160 dpi, about 7.5 mm), both in pixels at 160 dpi.
constexpr float readable_text_pixels = 14.0f;
constexpr float touch_target_pixels = 48.0f;

// How the canvases meet one screen.
struct UiFrame {
    glm::vec2 canvas{reference_width, reference_height};  // the screen in reference units
    float pixels_per_unit = 1.0f;
    float top_inset = 0.0f;  // reference units kept clear at the top on "below_banner" canvases
    float min_text_pixels = readable_text_pixels;
    float min_button_pixels = touch_target_pixels;
    // The screen's smaller side is under 600 pixels at 160 dpi: a phone's (a tablet's starts
    // there), where the reference canvas is so fine that most letters are drawn at the readable
    // minimum, larger than authored.
    bool phone = false;
};

// `density`: the display's pixels per 160 dpi (1 on a desktop monitor, 2 to 4 on phones).
UiFrame ui_frame(int screen_w, int screen_h, float density = 1.0f, bool banner_on_top = false);
// The frame of the engine's device screen, with the banner when the advertising service shows one.
UiFrame ui_frame(Engine& engine);

// The screen in reference units (its smaller side 1080).
glm::vec2 canvas_size(int screen_w, int screen_h);

// Where an object lies and how much its Rect values are scaled ("fit" parents shrink them).
struct UiPlacement {
    UiBox box;
    glm::vec2 scale{1.0f};
    // For what must keep its shape and stay inside the box: letters, corners.
    float uniform_scale() const { return std::min(scale.x, scale.y); }
};
UiPlacement ui_place(const SceneObject& obj, const UiFrame& frame);
// The object's box in reference units (its Rect within its parents' Rects; its parent's box for
// an object with no Rect, the canvas for a canvas).
UiBox ui_box(const SceneObject& obj, const UiFrame& frame);
UiBox ui_box(const SceneObject& obj, glm::vec2 canvas);

// The letter height a label is drawn at, in pixels: its size through the fit scales, never
// below the readable minimum.
float text_pixels(const SceneObject& obj, const Text& text, const UiFrame& frame);
// A label's width in pixels (DejaVu Sans advances, colour tags left out).
float estimated_text_width(const std::string& text, float pixels);
// The renderer's line height, in letter heights.
constexpr float line_spacing = 1.15f;
// Where a line `width` wide starts in a box from `min_x` to `max_x`, aligned as its label is.
float aligned_left(const Text& text, float min_x, float max_x, float width);
// Where a label's letters are drawn, in reference units: its lines wrapped at spaces as the
// renderer wraps them (one that keeps its end: its one line, never wider than its box), the block
// centred upright in its box and aligned across it, so a label too big for its box reaches out
// of it. None for a label that is not on a canvas (it is drawn in the world).
std::optional<UiBox> text_box(const SceneObject& obj, const Text& text, const UiFrame& frame);
// Whether a label, so drawn, stays inside its box.
bool text_fits(const SceneObject& obj, const Text& text, const UiFrame& frame);

// Why an object is not wholly usable on screen: off the screen, under the top banner, too small
// to read or press, its text out of its box, or covered by another element of its canvas; ""
// when it is.
std::string onscreen_problem(const SceneObject& obj, const UiFrame& frame);

// Where an object is drawn: its canvas's order, then its place in the hierarchy walk.
struct DrawPosition {
    int order = 0;
    long sequence = -1;
    bool operator<(const DrawPosition& o) const { return order != o.order ? order < o.order : sequence < o.sequence; }
};
// The topmost shown modal panel (see Modal) and where it is drawn; null when none shows.
const SceneObject* topmost_modal(const Engine& engine, DrawPosition* at = nullptr);

// The topmost active, interactable button under a window pixel, or null.
Button* button_at(Engine& engine, glm::vec2 pixel);
// The topmost active, interactable button whose event list calls `operation` (with an argument
// whose text is `*arg`, when given), or null: what a player sees and can press.
Button* topmost_button_calling(Engine& engine, const std::string& operation, const std::string* arg = nullptr);
// Every active, interactable button in drawing order, with its canvas order; none that lies
// under a shown modal panel.
void for_each_shown_button(Engine& engine, const std::function<void(Button&, int order)>& visit);

}  // namespace ih
