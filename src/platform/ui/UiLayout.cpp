/*
 * Turns a screen size into a frame of reference units, then places objects in it by climbing to
 * the nearest canvas and applying anchors, placements and fit scales on the way back down. Nothing
 * is cached: text sizes, the on-screen check and press tests all go back through ui_place, so they
 * agree on where an object lies. Boxes are in reference units and text is measured in pixels, with
 * pixels_per_unit joining the two. Button searches first find the topmost modal panel, then skip
 * buttons drawn before it.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <array>
#include <functional>

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Modal.h"
#include "platform/ui/PortraitRect.h"
#include "platform/ui/Markup.h"
#include "platform/ui/TextLayout.h"

namespace ih {

// One factor scales both sides, so the shape is kept: 1280 by 720 gives 1920 by 1080, and 720 by
// 1280 gives 1080 by 1920. The early return also avoids dividing by zero.
glm::vec2 canvas_size(int screen_w, int screen_h) {
    if (screen_h <= 0 || screen_w <= 0) return {reference_width, reference_height};
    float w = static_cast<float>(screen_w), h = static_cast<float>(screen_h);
    return glm::vec2(w, h) * (reference_height / std::min(w, h));
}

UiFrame ui_frame(int screen_w, int screen_h, float density, bool banner_on_top) {
    UiFrame f;
    f.canvas = canvas_size(screen_w, screen_h);
    if (screen_w > 0 && screen_h > 0) f.pixels_per_unit = static_cast<float>(std::min(screen_w, screen_h)) / reference_height;
    // Densities under 1 count as 1, which keeps the division below away from zero. A 1170 by 2532
    // screen at density 3 gets 42 pixel letters, 144 pixel buttons and, as 1170 / 3 = 390, counts
    // as a phone.
    density = std::max(1.0f, density);
    f.min_text_pixels = readable_text_pixels * density;
    f.min_button_pixels = touch_target_pixels * density;
    f.phone = screen_w > 0 && screen_h > 0 && static_cast<float>(std::min(screen_w, screen_h)) / density < 600.0f;
    if (banner_on_top) f.top_inset = banner_height;
    return f;
}

UiFrame ui_frame(Engine& engine) {
    const Device& d = engine.device();
    const AdsService& ads = engine.ads();
    return ui_frame(d.screen_width, d.screen_height, d.display_density,
                    ads.banner_visible() && ads.banner_position() == BannerPosition::Top);
}

namespace {

// A phone on its side takes a placement marked sideways. A phone held upright takes a phone
// placement, one for upright phones only before one for both ways; any upright screen, else,
// its first placement for every upright screen.
const PortraitRect* screen_placement(const SceneObject& obj, const UiFrame& frame) {
    const bool upright = frame.canvas.y > frame.canvas.x;
    if (!upright && !frame.phone) return nullptr;
    const PortraitRect *phone = nullptr, *any_upright = nullptr;
    for (const auto& c : obj.components())
        if (const auto* placement = dynamic_cast<const PortraitRect*>(c.get())) {
            const bool for_phone = placement->phone || placement->sideways;
            if (!upright) {
                if (placement->sideways) return placement;
            } else if (for_phone && frame.phone) {
                // The first phone placement is kept, except that one without `sideways` replaces
                // one with it, whatever order the components come in.
                if (!phone || (phone->sideways && !placement->sideways)) phone = placement;
            } else if (!for_phone && !any_upright) {
                any_upright = placement;
            }
        }
    // An upright phone falls back to the general placement. On a larger upright screen `phone` is
    // still null, since phone placements match neither branch above.
    return phone ? phone : any_upright;
}

}  // namespace

// The recursion stops at the nearest Canvas or at a root, so a nested canvas starts again from the
// whole screen at scale 1, whatever its parents do.
UiPlacement ui_place(const SceneObject& obj, const UiFrame& frame) {
    UiPlacement parent;
    if (auto* canvas = obj.get_component<Canvas>()) {
        parent.box = {{0.0f, canvas->below_banner ? frame.top_inset : 0.0f}, frame.canvas};
    } else if (obj.parent()) {
        parent = ui_place(*obj.parent(), frame);
    } else {
        parent.box = {{0.0f, 0.0f}, frame.canvas};
    }
    const Rect* r = obj.get_component<Rect>();
    if (!r) return parent;
    glm::vec2 anchor_min = r->anchor_min, anchor_max = r->anchor_max, pivot = r->pivot, position = r->position,
              authored_size = r->size, inner(1.0f);
    if (const PortraitRect* placed = screen_placement(obj, frame)) {
        anchor_min = placed->anchor_min;
        anchor_max = placed->anchor_max;
        pivot = placed->pivot;
        position = placed->position;
        authored_size = placed->size;
        inner = placed->scale;
    }
    const glm::vec2 k = parent.scale;
    glm::vec2 span = parent.box.size();
    glm::vec2 a0 = parent.box.min + span * anchor_min;
    glm::vec2 a1 = parent.box.min + span * anchor_max;
    // The distance between the anchors adds to the size: in a parent 1000 wide, anchors 0 and 1
    // with size -40 give 960, while both at 0.5 with size 300 give 300. A negative sum becomes
    // zero, so max never lies before min.
    glm::vec2 size = glm::max((a1 - a0) + authored_size * k, glm::vec2(0.0f));
    glm::vec2 pivot_at = a0 + (a1 - a0) * pivot + position * k;
    UiPlacement out;
    // A placement's scale reaches the object's letters and children but not its own box, which is
    // sized with the parent's scale alone.
    out.scale = k * inner;
    if (r->fit || r->fit_each_axis) {
        glm::vec2 f(1.0f);
        // Only a side larger than the parent's is shrunk. A 1500 by 800 box in a 1080 by 1920
        // parent gets factors 0.72 and 1: `fit` uses the smaller for both and gives 1080 by 576,
        // `fit_each_axis` gives 1080 by 800.
        for (int axis = 0; axis < 2; ++axis)
            if (size[axis] > span[axis] && size[axis] > 0.0f) f[axis] = std::max(0.0f, span[axis]) / size[axis];
        if (!r->fit_each_axis) f = glm::vec2(std::min(f.x, f.y));
        size *= f;
        out.scale = k * inner * f;
        // Slid back inside the parent: a fitted box is never cut by the screen's edge.
        glm::vec2 lo = pivot_at - size * pivot;
        // The first term pushes the box forward, the second back. A box 200 wide starting at 950
        // in a parent ending at 1080 moves by -70.
        glm::vec2 shift = glm::max(parent.box.min - lo, glm::vec2(0.0f)) + glm::min(parent.box.max - (lo + size), glm::vec2(0.0f));
        pivot_at += shift;
    }
    out.box.min = pivot_at - size * pivot;
    out.box.max = out.box.min + size;
    return out;
}

UiBox ui_box(const SceneObject& obj, const UiFrame& frame) { return ui_place(obj, frame).box; }

UiBox ui_box(const SceneObject& obj, glm::vec2 canvas) {
    UiFrame frame;
    frame.canvas = canvas;
    return ui_box(obj, frame);
}

float text_pixels(const SceneObject& obj, const Text& text, const UiFrame& frame) {
    UiPlacement at = ui_place(obj, frame);
    // An input line fits its one line to its width itself, so its letters keep the line's height
    // where a narrow screen narrows its box.
    float scale = text.keep_end ? at.scale.y : at.uniform_scale();
    // At 0.4 pixels per unit, letters of size 24 at scale 1 would be 9.6 pixels, so they are
    // raised to the minimum. Raised letters can outgrow the box they were authored for.
    return std::max(text.size * scale * frame.pixels_per_unit, frame.min_text_pixels);
}

namespace {

// DejaVu Sans advance widths of the printable ASCII characters, in font units. A label's size
// is the font's full height (ascent plus descent, 2384 units), as the renderer draws it.
// Anything else counts as 2048 units, wider than nearly every glyph of the font.
constexpr float font_height_units = 2384.0f;
constexpr std::array<unsigned short, 95> dejavu_advances = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};

const SceneObject* canvas_of(const SceneObject& obj) {
    for (const SceneObject* o = &obj; o; o = o->parent())
        if (o->get_component<Canvas>()) return o;
    return nullptr;
}

}  // namespace

float estimated_text_width(const std::string& text, float pixels) {
    float units = 0.0f;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned cp = next_code_point(text, i);
        // The table starts at the space, code 32, so `A`, code 65, reads entry 33: 1401 units,
        // about 14.1 pixels at a height of 24. Tag characters would count too, so callers remove
        // markup first.
        units += cp >= 32 && cp < 127 ? dejavu_advances[cp - 32] : 2048.0f;
    }
    return units * pixels / font_height_units;
}

float aligned_left(const Text& text, float min_x, float max_x, float width) {
    switch (text.align) {
        case TextAlign::Left: return min_x;
        case TextAlign::Right: return max_x - width;
        default: return 0.5f * (min_x + max_x - width);
    }
}

std::optional<UiBox> text_box(const SceneObject& obj, const Text& text, const UiFrame& frame) {
    if (!canvas_of(obj)) return std::nullopt;
    const float px = text_pixels(obj, text, frame);
    const UiBox box = ui_box(obj, frame);
    const float ppu = frame.pixels_per_unit;
    const float box_width = box.size().x * ppu;
    float widest = 0.0f;
    std::size_t lines = 1;
    if (text.keep_end) {
        widest = std::min(estimated_text_width(strip_markup(text.text), px), box_width);
    } else {
        // Wrapping runs in pixels, as the text is measured. The extra half pixel keeps a line that
        // exactly fills its box from wrapping through rounding, and text_fits grants the same half
        // pixel.
        auto wrapped = layout_lines(parse_markup(text.text, text.color), box_width + 0.5f,
                                    [&](std::string_view s) { return estimated_text_width(std::string(s), px); });
        lines = wrapped.size();
        for (auto& line : wrapped) widest = std::max(widest, line.width);
    }
    // Back to reference units: two lines of 20 pixels make 2 * 20 * 1.15 = 46 pixels, or 92 units
    // at 0.5 pixels per unit.
    const float width = widest / ppu, height = static_cast<float>(lines) * px * line_spacing / ppu;
    const float left = aligned_left(text, box.min.x, box.max.x, width);
    const float top = 0.5f * (box.min.y + box.max.y - height);
    return UiBox{{left, top}, {left + width, top + height}};
}

bool text_fits(const SceneObject& obj, const Text& text, const UiFrame& frame) {
    std::optional<UiBox> drawn = text_box(obj, text, frame);
    if (!drawn) return true;
    // Comparing sizes is enough, since a block no larger than its box is aligned and centred
    // within it.
    glm::vec2 slack = glm::vec2(0.5f, 1.0f) / frame.pixels_per_unit;
    return glm::all(glm::lessThanEqual(drawn->size(), ui_box(obj, frame).size() + slack));
}

namespace {

bool inside(const SceneObject& obj, const SceneObject& root) {
    for (const SceneObject* o = &obj; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

// The control an object belongs to: its nearest button, or itself. A button's own parts
// (its fill, highlight and label) lie over each other by design.
const SceneObject& control_of(const SceneObject& obj) {
    for (const SceneObject* o = &obj; o && !o->get_component<Canvas>(); o = o->parent())
        if (o->get_component<Button>()) return *o;
    return obj;
}

// Decides what can cover another object. Disabled components, fully transparent images and text
// that is empty without its markup do not count.
bool is_element(const SceneObject& o) {
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->color.a > 0.0f) return true;
        if (auto* text = dynamic_cast<const Text*>(c.get()); text && !strip_markup(text->text).empty()) return true;
        if (dynamic_cast<const Button*>(c.get())) return true;
    }
    return false;
}

std::string box_text(const UiBox& b) {
    auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
    return "(" + n(b.min.x) + "," + n(b.min.y) + ")-(" + n(b.max.x) + "," + n(b.max.y) + ")";
}

}  // namespace

// Returns the first problem found, so the order of checks decides the message: a button of no size
// is reported as too small to press, not as having no size.
std::string onscreen_problem(const SceneObject& obj, const UiFrame& frame) {
    if (!obj.active_in_hierarchy()) return "hidden";
    const SceneObject* canvas = canvas_of(obj);
    if (!canvas) return "not on a canvas";
    UiBox box = ui_box(obj, frame);
    UiBox px{box.min * frame.pixels_per_unit, box.max * frame.pixels_per_unit};
    glm::vec2 screen = frame.canvas * frame.pixels_per_unit;
    const float slack = 0.5f;
    if (px.min.x < -slack || px.min.y < -slack || px.max.x > screen.x + slack || px.max.y > screen.y + slack)
        return "off the screen at " + box_text(px) + " on a " + box_text({{0, 0}, screen}) + " screen";
    if (frame.top_inset > 0.0f && box.min.y < frame.top_inset && box.max.y > 0.0f)
        return "under the banner at " + box_text(px);
    glm::vec2 size = px.size();
    if (obj.get_component<Button>() && std::min(size.x, size.y) < frame.min_button_pixels - slack)
        return "a button of " + box_text(px) + ", smaller than " + std::to_string(static_cast<int>(frame.min_button_pixels)) +
               " pixels";
    if (size.x < 1.0f || size.y < 1.0f) return "no size at " + box_text(px);
    // Its own label and the labels that share its box.
    std::function<std::string(const SceneObject&, bool)> labels = [&](const SceneObject& o, bool self) -> std::string {
        if (!o.active_self() || (!self && o.get_component<Rect>())) return "";
        if (auto* t = o.get_component<Text>(); t && t->enabled() && !text_fits(o, *t, frame))
            return "the text \"" + strip_markup(t->text) + "\" runs out of its box " + box_text(px);
        for (auto& c : o.children())
            if (auto p = labels(*c, false); !p.empty()) return p;
        return "";
    };
    if (auto p = labels(obj, true); !p.empty()) return p;
    // Anything drawn over it. (What lies under it is checked from the other side: the sweeps
    // check every button and label.)
    const SceneObject& own = control_of(obj);
    // The walk follows drawing order within the canvas, so nothing counts as covering until the
    // object's own control has been reached.
    bool after = false;
    std::string covered;
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        if (!covered.empty() || !o.active_self()) return;
        if (&o != canvas && o.get_component<Canvas>()) return;  // a nested canvas draws in its own turn
        if (&o == &own) {
            after = true;
            return;  // its own parts
        }
        if (after && !inside(own, o) && is_element(o) && ui_box(o, frame).overlaps(box)) covered = "covered by " + o.path();
        for (auto& c : o.children()) walk(*c);
    };
    walk(*canvas);
    return covered;
}

namespace {

// Every object active in the hierarchy, in hierarchy order, with where it is drawn. Plain
// recursion over a template: run every frame, it allocates nothing.
template <class Visit>
void walk_shown(SceneObject& o, int order, long& sequence, Visit& visit) {
    if (!o.active_in_hierarchy()) return;
    if (auto* c = o.get_component<Canvas>()) order = c->order;
    // `sequence` is shared by reference, so positions are unique within one walk and a parent
    // comes before its children. `order` is copied, so a canvas's order reaches its descendants
    // but not its siblings.
    visit(o, DrawPosition{order, sequence++});
    for (auto& child : o.children()) walk_shown(*child, order, sequence, visit);
}

template <class Visit>
void walk_shown(const Engine& engine, Visit&& visit) {
    long sequence = 0;
    for (auto& root : engine.roots()) walk_shown(*root, 0, sequence, visit);
}

template <class Visit>
void shown_buttons(Engine& engine, Visit&& visit) {
    DrawPosition modal;
    // This walk and the one below must number the same active objects alike, or the positions
    // could not be compared. With a modal at order 5, sequence 40, a button at order 5, sequence
    // 12 is skipped, while one at sequence 41, or at order 6, is kept.
    bool any_modal = topmost_modal(engine, &modal) != nullptr;
    walk_shown(engine, [&](SceneObject& o, DrawPosition p) {
        if (any_modal && p < modal) return;
        if (auto* b = o.get_component<Button>(); b && b->enabled() && b->interactable) visit(*b, p.order);
    });
}

// Drawn last is on top: higher canvas order, then later in the hierarchy.
template <class Wanted>
Button* topmost(Engine& engine, Wanted&& wanted) {
    Button* best = nullptr;
    int best_order = 0;
    shown_buttons(engine, [&](Button& b, int order) {
        // `>=` lets the later of two buttons with equal orders win, and the null test admits the
        // first match even at a negative order.
        if (wanted(b) && (!best || order >= best_order)) {
            best = &b;
            best_order = order;
        }
    });
    return best;
}

}  // namespace

const SceneObject* topmost_modal(const Engine& engine, DrawPosition* at) {
    const SceneObject* best = nullptr;
    DrawPosition best_at;
    walk_shown(engine, [&](SceneObject& o, DrawPosition p) {
        auto* m = o.get_component<Modal>();
        if (m && m->enabled() && (!best || best_at < p)) {
            best = &o;
            best_at = p;
        }
    });
    // With no modal found this is the default position, sequence -1, so callers test the returned
    // pointer instead.
    if (at) *at = best_at;
    return best;
}

// Buttons come in hierarchy order, not sorted by canvas order. To find the one on top, compare
// `order` and let later visits win ties, as topmost does.
void for_each_shown_button(Engine& engine, const std::function<void(Button&, int order)>& visit) {
    shown_buttons(engine, visit);
}

// The press is turned into units to match the boxes: 540 at 0.5 pixels per unit is 1080. Box edges
// count as inside, so where two buttons touch, the topmost takes the press.
Button* button_at(Engine& engine, glm::vec2 pixel) {
    UiFrame frame = ui_frame(engine);
    glm::vec2 p = pixel / frame.pixels_per_unit;
    return topmost(engine, [&](Button& b) { return ui_box(b.object(), frame).contains(p); });
}

Button* topmost_button_calling(Engine& engine, const std::string& operation, const std::string* arg) {
    return topmost(engine, [&](Button& b) {
        return arg ? b.OnClick.calls_operation(operation, *arg) : b.OnClick.calls_operation(operation);
    });
}

}  // namespace ih
