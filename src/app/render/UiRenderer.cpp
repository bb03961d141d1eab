/*
 * Turns the canvases of the object tree into rectangles, pictures and text appended to a Dear
 * ImGui draw list. draw() collects the enabled canvases, sorts them, and walks each one with
 * draw_object(), which draws an object's components before its children, so children lie on top.
 * Labels pass through draw_text(), which breaks or shrinks them once and keeps the layout in
 * labels_ until the cache asks for a fresh one. Boxes come in layout units and are multiplied by
 * pixels_per_unit before they reach the list.
 */
#include "app/render/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/render/Fonts.h"
#include "app/render/LabelText.h"
#include "platform/ui/TextLayout.h"
#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Markup.h"
#include "platform/ui/Modal.h"
#include "platform/ui/UiLayout.h"

namespace ih {

namespace {

// Clamped first, because a channel above 255 would spill into its neighbour in the packed colour.
// Rounded to nearest: 0.5 becomes 128.
ImU32 to_imgui(const Color& c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

// Goes depth first, a parent before its children, which gives the hierarchy order that equal
// canvases keep. An inactive object cuts off all below it; a disabled canvas is left out itself,
// but its children are still searched.
void collect_canvases(const SceneObject& obj, std::vector<const SceneObject*>& out) {
    if (!obj.active_self()) return;
    if (auto* c = obj.get_component<Canvas>(); c && c->enabled()) out.push_back(&obj);
    for (auto& child : obj.children()) collect_canvases(*child, out);
}

}  // namespace

// Centres the lines vertically in the box. Nothing is clipped: lines too many for the box stick
// out equally at the top and bottom.
void UiRenderer::draw_text(ImDrawList& list, const Text& text, glm::vec2 box_min, glm::vec2 box_max, float px,
                           float min_px) {
    if (px < 1.0f || text.text.empty()) return;
    ImFont* font = fonts_.pick(px);
    float k = px / font->FontSize;
    // Measures at the font's own size and scales the result by k. It holds k by reference, so its
    // answers shrink once k does, further down.
    auto measure = [&](std::string_view s) { return font->CalcTextSizeA(font->FontSize, 1e30f, 0.0f, s.data(), s.data() + s.size()).x * k; };
    float max_width = std::max(1.0f, box_max.x - box_min.x + 0.5f);
    bool fresh = false;
    // The key holds all that the line breaks depend on besides the text: font, font generation,
    // letter size and width. `fresh` tells that the layout has to be filled in here.
    LabelLayout& layout = labels_.layout(text, {font, fonts_.generation(), px, max_width}, fresh);
    if (fresh && text.keep_end) {
        // Drawn smaller down to half its size, never below the readable minimum.
        float min_scale = std::min(1.0f, std::max(0.5f, min_px / px));
        FittedLine fitted = fit_line(parse_markup(fonts_.drawable(label_suffix(text.text)), text.color), max_width,
                                     min_scale, measure, true);
        layout.lines = {{std::move(fitted.runs), fitted.width}};
        layout.scale = fitted.scale;
    } else if (fresh) {
        layout.lines = layout_lines(parse_markup(fonts_.drawable(label_prefix(text.text)), text.color), max_width, measure);
    }
    const std::vector<TextLine>& lines = layout.lines;
    // Lines were measured at full size, so from here on px, k and each line's width all take the
    // scale; left out of one, a shrunk label would be misaligned.
    px *= layout.scale;
    k *= layout.scale;
    float line_h = px * line_spacing;
    float total = line_h * static_cast<float>(lines.size());
    // The extra height of a line is split above and below its letters. Letters of 20 in lines of
    // 24, two lines in a box from 0 to 100: 50 - 24 + 2 = 28, and the second line starts at 52.
    float y = 0.5f * (box_min.y + box_max.y) - 0.5f * total + (line_h - px) * 0.5f;
    for (auto& line : lines) {
        float x = aligned_left(text, box_min.x, box_max.x, line.width * layout.scale);
        for (auto& run : line.runs) {
            // Only the drawn position is rounded to whole pixels; x itself keeps its fraction, so
            // rounding errors do not add up over the runs.
            list.AddText(font, px, ImVec2(std::round(x), std::round(y)), to_imgui(run.color), run.text.data(),
                         run.text.data() + run.text.size());
            x += measure(run.text);
        }
        y += line_h;
    }
}

// Draws one object and what it holds, in pixels. Leaving early skips the children as well: a
// hidden button takes its label with it, and a nested canvas is left to its own entry in
// canvases_.
void UiRenderer::draw_object(ImDrawList& list, const SceneObject& obj, const UiFrame& frame, bool root,
                             bool hide_buttons) {
    if (!obj.active_self()) return;
    if (!root && obj.get_component<Canvas>()) return;  // drawn in its own turn
    if (hide_buttons && obj.get_component<Button>()) return;
    UiBox box = ui_box(obj, frame);
    const float scale = frame.pixels_per_unit;
    glm::vec2 lo = box.min * scale, hi = box.max * scale;
    // Added before the object's own components, so the shade covers the whole screen and all that
    // was drawn earlier, but not the panel.
    if (auto* modal = obj.get_component<Modal>(); modal && modal->enabled() && modal->shade.a > 0.0f) {
        glm::vec2 screen = frame.canvas * scale;
        list.AddRectFilled(ImVec2(0, 0), ImVec2(screen.x, screen.y), to_imgui(modal->shade));
    }
    for (auto& c : obj.components()) {
        if (!c->enabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(c.get())) {
            // Held to half the shorter side: a radius of 30 on a box 100 by 40 becomes 20.
            float r = std::min(image->corner_radius * ui_place(obj, frame).uniform_scale() * scale, 0.5f * std::min(hi.x - lo.x, hi.y - lo.y));
            list.AddRectFilled(ImVec2(lo.x, lo.y), ImVec2(hi.x, hi.y), to_imgui(image->color), std::max(0.0f, r));
            // Both tests come before the call: the picture's object may be gone, and calling an
            // empty std::function throws.
            if (void* picture = image->picture.alive() && pictures ? pictures(*image->picture) : nullptr) {
                // Fitted into the rectangle, 4 by 3, upside down as GL keeps textures.
                glm::vec2 span = hi - lo, fit = span;
                // A box of 200 by 100 is wider than 4 by 3 (600 > 400), so the picture becomes
                // 133.3 by 100 and starts 33.3 in from the left.
                if (span.x * 3.0f > span.y * 4.0f) fit.x = span.y * 4.0f / 3.0f;
                else fit.y = span.x * 3.0f / 4.0f;
                glm::vec2 a = lo + 0.5f * (span - fit), b = a + fit;
                list.AddImageRounded(picture, ImVec2(a.x, a.y), ImVec2(b.x, b.y), ImVec2(0, 1), ImVec2(1, 0), IM_COL32_WHITE,
                                     std::max(0.0f, r));
            }
        } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
            // A canvas's own object draws its text only if it has a Rect.
            if (obj.get_component<Rect>() || !root) draw_text(list, *text, lo, hi, text_pixels(obj, *text, frame), frame.min_text_pixels);
        }
    }
    for (auto& child : obj.children()) draw_object(list, *child, frame, false, hide_buttons);
}

// Appends one frame of UI to `list`. `screen` and `hover` are in pixels.
void UiRenderer::draw(Engine& engine, ImDrawList& list, glm::ivec2 screen, std::optional<glm::vec2> hover) {
    canvases_.clear();
    for (auto& root : engine.roots()) collect_canvases(*root, canvases_);
    // By order, in hierarchy order among equals: an insertion sort keeps them so without the
    // buffer a stable sort takes, and there are only a few canvases.
    auto order = [](const SceneObject* c) { return c->get_component<Canvas>()->order; };
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && order(canvases_[j]) < order(canvases_[j - 1]); --j) std::swap(canvases_[j], canvases_[j - 1]);
    const Device& device = engine.device();
    const AdsService& ads = engine.ads();
    UiFrame frame = ui_frame(screen.x, screen.y, device.display_density,
                             ads.banner_visible() && ads.banner_position() == BannerPosition::Top);
    const float scale = frame.pixels_per_unit;
    // Under a modal panel the player's own controls on lower canvases are not drawn.
    DrawPosition modal;
    // modal.order is read only when a panel was found. Canvases with the same order as the panel's
    // keep their buttons.
    bool any_modal = topmost_modal(engine, &modal) != nullptr;
    for (auto* c : canvases_)
        if (c->active_in_hierarchy())
            draw_object(list, *c, frame, true, any_modal && c->get_component<Canvas>()->order < modal.order);
    labels_.sweep();
    // Comes last, so the faint white lies over the button's image and label alike. It takes the
    // image's corner radius to stay within the rounded shape.
    if (hover) {
        if (Button* b = button_at(engine, *hover)) {
            UiBox box = ui_box(b->object(), frame);
            float r = 0;
            if (auto* image = b->object().get_component<Image>()) r = image->corner_radius * ui_place(b->object(), frame).uniform_scale() * scale;
            list.AddRectFilled(ImVec2(box.min.x * scale, box.min.y * scale), ImVec2(box.max.x * scale, box.max.y * scale),
                               IM_COL32(255, 255, 255, 36), r);
        }
    }
}

}  // namespace ih
