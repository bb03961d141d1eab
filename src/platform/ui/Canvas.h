#pragma once
// The root of a user-interface panel tree. Its objects are laid out in reference units (the
// screen's smaller side is 1080, see UiLayout.h), y down, and drawn in hierarchy order over the
// 3D view. Fields set by the scene: "order" (higher draws on top), "below_banner" (the canvas
// starts under the top advertising banner while one shows). The UI model knows while it shows.
#include <cstdint>

#include "platform/scene/TypeRegistry.h"

namespace ih {

class Canvas : public Component {
public:
    static constexpr const char* type_name = "Canvas";
    static void describe(Describe<Canvas>& d) { d.field("order", &Canvas::order).field("below_banner", &Canvas::below_banner); }

    int order = 0;
    bool below_banner = false;

    void on_activate() override;
    void on_deactivate() override;
};

// A rectangle in the reference space, relative to the parent's rectangle. Fields set by the
// scene: "anchor_min", "anchor_max" (0..1 of the parent, (0,0) top-left), "pivot" (0..1 of
// itself), "position" (pivot offset from the anchors, reference pixels) and "size" (added to
// the anchors' span, so stretched rects use it as a margin), "fit" (when it is larger than its
// parent, it shrinks with everything inside it until it fits, and is kept inside the parent),
// "fit_each_axis" (the same, each side on its own: a wide keyboard narrows but keeps its height).
class Rect : public Component {
public:
    static constexpr const char* type_name = "Rect";
    static void describe(Describe<Rect>& d) {
        d.field("anchor_min", &Rect::anchor_min)
            .field("anchor_max", &Rect::anchor_max)
            .field("pivot", &Rect::pivot)
            .field("position", &Rect::position)
            .field("size", &Rect::size)
            .field("fit", &Rect::fit)
            .field("fit_each_axis", &Rect::fit_each_axis);
    }

    glm::vec2 anchor_min{0.5f};
    glm::vec2 anchor_max{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
    bool fit = false;
    bool fit_each_axis = false;
};

// A filled, optionally rounded rectangle. Fields: "color", "corner_radius" (reference pixels),
// "picture" (an object, usually a template: the front end draws a picture of it, rendered
// once, over the colour).
class Image : public Component {
public:
    static constexpr const char* type_name = "Image";
    static void describe(Describe<Image>& d) {
        d.field("color", &Image::color).field("corner_radius", &Image::corner_radius).field("picture", &Image::picture);
    }

    Color color{1, 1, 1, 1};
    float corner_radius = 0.0f;
    ObjectRef picture;
};

enum class TextAlign : uint8_t { Center, Left, Right };
inline constexpr EnumName<TextAlign> text_aligns[] = {
    {"center", TextAlign::Center}, {"left", TextAlign::Left}, {"right", TextAlign::Right}};
constexpr std::span<const EnumName<TextAlign>> enum_names(TextAlign) { return text_aligns; }

// A text label; the text understands colour markup (<color=Red>..</color>, <color=#RRGGBB>).
// Fields: "text", "color", "size" (reference pixels, drawn never below the readable minimum),
// "align" (left, center, right). Text wraps at spaces inside its box.
// A label on an object without a Rect is drawn in the world at the object's position, facing
// along its forward, "size" then in centimetres of letter height; with "max_width" (metres) it
// stays on one line that wide, drawn smaller (to half its size) and then cut with an ellipsis.
// A label in a box with "keep_end" (an input line) stays on one line inside it the same way, but
// is cut at its start, so the end, the latest typed, always shows.
class Text : public Component {
public:
    static constexpr const char* type_name = "Text";
    static void describe(Describe<Text>& d) {
        d.field("text", &Text::text)
            .field("color", &Text::color)
            .field("size", &Text::size)
            .field("align", &Text::align)
            .field("max_width", &Text::max_width)
            .field("keep_end", &Text::keep_end);
    }

    std::string text;
    Color color{0, 0, 0, 1};
    float size = 36.0f;
    TextAlign align = TextAlign::Center;
    float max_width = 0.0f;
    bool keep_end = false;
};

}  // namespace ih
