/*
 * Draws the client's own layer over the game into an ImGui draw list, and works out where its
 * controls can go without covering the scene's UI. shown_ui_boxes empties and refills the list of
 * UI pieces, so it has to run before show_touch_menu_button, which places the button among those
 * pieces and then adds it to them. The resulting box goes on to draw_hud, which paints the button
 * there and lifts the hint clear of it. Sizes scale with the screen's smaller side, with lower
 * limits where text or a finger needs them.
 */
#include "app/desktop/Overlays.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/render/Fonts.h"
#include "platform/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

namespace ih {

namespace {

// The corner is rounded to whole pixels so the glyphs stay sharp; the huge width limit means no
// wrapping.
void centred(ImDrawList& list, ImFont* font, float size, glm::vec2 at, ImU32 color, const char* text) {
    ImVec2 ext = font->CalcTextSizeA(size, 1e30f, 0, text);
    list.AddText(font, size, ImVec2(std::round(at.x - ext.x * 0.5f), std::round(at.y - ext.y * 0.5f)), color, text);
}

// Sizes are reference pixels where the screen's smaller side is 1080, as the UI's.
float unit_of(glm::ivec2 screen) { return static_cast<float>(std::min(screen.x, screen.y)) / 1080.0f; }

// Walks the tree depth first. An inactive object cuts off everything beneath it, while one that
// merely draws nothing (a nearly transparent image, an empty text) is skipped but its children are
// still visited. Once a canvas is met, all its descendants count as inside it.
void add_shown_boxes(const SceneObject& o, bool in_canvas, const UiFrame& frame, float screen_area, std::vector<ScreenBox>& boxes) {
    if (!o.active_self()) return;
    in_canvas = in_canvas || o.get_component<Canvas>();
    if (in_canvas && o.get_component<Rect>()) {
        auto* image = o.get_component<Image>();
        auto* text = o.get_component<Text>();
        if ((image && image->enabled() && image->color.a > 0.05f) || (text && text->enabled() && !text->text.empty())) {
            UiBox box = ui_box(o, frame);
            glm::vec2 s = box.size();
            // Areas are compared in canvas units, and only then is the box scaled to pixels. On a
            // 1920x1080 canvas the limit is 622080: an 800x700 piece is kept, a 1000x700 panel is
            // not.
            if (s.x * s.y < 0.3f * screen_area) boxes.push_back({box.min * frame.pixels_per_unit, box.max * frame.pixels_per_unit});
        }
    }
    for (auto& c : o.children()) add_shown_boxes(*c, in_canvas, frame, screen_area, boxes);
}

}  // namespace

void shown_ui_boxes(const Engine& engine, const UiFrame& frame, std::vector<ScreenBox>& boxes) {
    boxes.clear();
    for (auto& root : engine.roots()) add_shown_boxes(*root, false, frame, frame.canvas.x * frame.canvas.y, boxes);
}

void draw_loading_screen(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, float progress) {
    float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y), u = unit_of(screen);
    list.AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(w, h), IM_COL32(22, 28, 40, 255), IM_COL32(22, 28, 40, 255),
                                 IM_COL32(40, 52, 74, 255), IM_COL32(40, 52, 74, 255));
    centred(list, fonts.pick(110 * u), 110 * u, {w * 0.5f, h * 0.42f}, IM_COL32(255, 255, 255, 255), "IRONHOUSE");
    centred(list, fonts.pick(40 * u), 40 * u, {w * 0.5f, h * 0.52f}, IM_COL32(190, 200, 220, 255), "Loading\xE2\x80\xA6");
    float bar_w = std::min(w * 0.6f, 900 * u), bar_h = 26 * u;
    ImVec2 lo(w * 0.5f - bar_w * 0.5f, h * 0.6f), hi(w * 0.5f + bar_w * 0.5f, h * 0.6f + bar_h);
    list.AddRectFilled(lo, hi, IM_COL32(255, 255, 255, 40), bar_h * 0.5f);
    float p = std::clamp(progress, 0.0f, 1.0f);
    // The fill is never shorter than it is tall, so its rounded ends keep their shape: with a 900
    // by 26 bar, 1% would be 9 pixels and is drawn as 26. At zero nothing is drawn.
    if (p > 0) list.AddRectFilled(lo, ImVec2(lo.x + std::max(bar_h, bar_w * p), hi.y), IM_COL32(250, 190, 60, 255), bar_h * 0.5f);
}

void draw_notices(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y), u = unit_of(screen);
    // The strip is inset by one pad on each side and the text by another, hence four in the
    // wrapping width.
    float size = std::max(14.0f, 30 * u), pad = 16 * u, gap = 8 * u, wrap = w - 4 * pad;
    ImFont* font = fonts.pick(size);
    std::vector<std::pair<std::string, float>> shown;  // newest first, as many as fit
    float total = 0.0f;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        std::string text = fonts.drawable(one_line(*it));
        float tall = font->CalcTextSizeA(size, 1e30f, wrap, text.c_str()).y;
        float more = (shown.empty() ? 0.0f : gap) + tall;
        if (!shown.empty() && total + more > h / 3) break;
        total += more;
        shown.emplace_back(std::move(text), tall);
    }
    float y = h - 2 * pad - total;
    list.AddRectFilled(ImVec2(pad, y - pad), ImVec2(w - pad, h - pad), IM_COL32(160, 28, 28, 235), 10 * u);
    // Walked backwards again, so the kept lines read from oldest down to newest.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        list.AddText(font, size, ImVec2(2 * pad, y), IM_COL32(255, 255, 255, 255), it->first.c_str(), nullptr, wrap);
        y += it->second + gap;
    }
}

ScreenBox touch_menu_button(glm::ivec2 screen, float top, const std::vector<ScreenBox>& taken, float min_side) {
    float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y), u = unit_of(screen);
    // A finger's width and more (48 pixels at 160 dpi down to 800x600); a phone's screen is
    // finer than that, so there its density sets the least.
    glm::vec2 half = glm::max(glm::vec2(50, 44) * u, glm::vec2(0.5f * min_side));
    float gap = 12 * u;
    auto at = [&](float x, float cy) { return ScreenBox{glm::vec2(x, cy) - half, glm::vec2(x, cy) + half}; };
    // A phone held upright: under the thumbs, between the joystick's half and USE, whatever
    // comes and goes at the top.
    if (h > w) return at(w * 0.5f, h - 40 * u - half.y);
    // The HUD's first row: its pieces start 30 units under the banner.
    float y = top + 30 * u + half.y;

    // The row's free stretches between the pieces that reach into it.
    ScreenBox row = at(w * 0.5f, y);
    // Only the row's height comes from the button; it is widened to the whole screen to catch
    // every piece that reaches into it.
    row.min.x = 0.0f;
    row.max.x = w;
    // Kept between calls: placed every frame, it allocates nothing once it has its room.
    thread_local std::vector<glm::vec2> used;
    used.clear();
    for (const ScreenBox& b : taken)
        if (b.overlaps(row)) used.push_back({b.min.x - gap, b.max.x + gap});
    // Ordered by left edge, so one sweep from left to right meets the free stretches in turn.
    std::sort(used.begin(), used.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; });
    float best_x = -1.0f, best_distance = 0.0f;
    float from = gap;
    // Centres the button on the screen if the stretch allows it, otherwise in the stretch. On a
    // 1920-wide screen with a unit of 1 and 800 to 1100 used, the stretches 12 to 800 and 1100 to
    // 1908 offer 406 and 1504; the second is 544 from the middle against 554 and wins. On a tie
    // the left one stays.
    auto consider = [&](float lo, float hi) {
        if (hi - lo < 2 * half.x) return;
        float x = w * 0.5f >= lo + half.x && w * 0.5f <= hi - half.x ? w * 0.5f : (lo + hi) * 0.5f;
        float distance = std::abs(x - w * 0.5f);
        if (best_x < 0 || distance < best_distance) {
            best_x = x;
            best_distance = distance;
        }
    };
    for (glm::vec2 span : used) {
        consider(from, span.x);
        // The maximum matters when pieces overlap: after a span ending at 500, one from 200 to 300
        // must not move the start back.
        from = std::max(from, span.y);
    }
    consider(from, w - gap);
    if (best_x >= 0) return at(best_x, y);

    // No room in the row: under whatever fills the middle.
    float below = y - half.y;
    // The column runs from the row's top to the bottom of the screen, as wide as the button; the
    // button goes under the piece in it that reaches lowest.
    ScreenBox column = at(w * 0.5f, y);
    column.max.y = static_cast<float>(screen.y);
    for (const ScreenBox& b : taken)
        if (b.overlaps(column)) below = std::max(below, b.max.y + gap);
    return at(w * 0.5f, below + half.y);
}

ScreenBox show_touch_menu_button(glm::ivec2 screen, float top, std::vector<ScreenBox>& hud, float min_side) {
    ScreenBox button = touch_menu_button(screen, top, hud, min_side);
    // Added only after placing, so the button does not avoid itself. Calling this again on the
    // same list would make it dodge its own earlier box.
    hud.push_back(button);
    return button;
}

namespace {

// The hint on one line when it fits the screen, shrunk as far as a phone can still read, or
// else broken at its separators.
std::vector<std::string> hint_lines(const std::string& hint, ImFont* font, float& size, float width, float min_size) {
    auto width_of = [&](const std::string& t, float s) { return font->CalcTextSizeA(s, 1e30f, 0, t.c_str()).x; };
    float full = width_of(hint, size);
    if (full <= width) return {hint};
    // Text width grows in proportion to size, so this is the size that just fits. At size 26 and a
    // width of 1000, a hint 1300 wide drops to 20; one 2600 wide would need 10, stops at a minimum
    // of 14 and is broken into lines. The caller gets the new size back through the reference.
    size = std::max(min_size, size * width / full);
    if (width_of(hint, size) <= width) return {hint};
    const std::string dot = " \xC2\xB7 ";
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t at = 0; at <= hint.size();) {
        std::size_t next = hint.find(dot, at);
        std::string piece = hint.substr(at, next == std::string::npos ? std::string::npos : next - at);
        std::string joined = line.empty() ? piece : line + dot + piece;
        // Pieces are packed greedily. One that is too wide by itself still gets a line of its own,
        // because an empty line accepts anything.
        if (!line.empty() && width_of(joined, size) > width) {
            lines.push_back(line);
            line = piece;
        } else {
            line = joined;
        }
        if (next == std::string::npos) break;
        at = next + dot.size();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

// Returns string literals, so the pointer can sit in HudState without anyone owning it.
const char* control_hint(bool touch, bool mouse_captured, bool can_walk) {
    if (touch) return can_walk ? "Thumb on the left: walk \xC2\xB7 drag on the right: look \xC2\xB7 USE: act" : nullptr;
    return mouse_captured ? "WASD walk \xC2\xB7 mouse look \xC2\xB7 E / Space / click: act \xC2\xB7 Tab: free the cursor \xC2\xB7 Esc: settings"
                          : "Click the view to look around \xC2\xB7 Esc: settings \xC2\xB7 F11: full screen";
}

void draw_hud(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, const HudState& hud, const ScreenBox& menu_button) {
    float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y), u = unit_of(screen);
    if (hud.mouse_captured) {
        // A small dot shows what the camera points at, which is what the action works on.
        list.AddCircleFilled(ImVec2(w * 0.5f, h * 0.5f), 5.0f * u + 1.0f, IM_COL32(0, 0, 0, 110));
        list.AddCircleFilled(ImVec2(w * 0.5f, h * 0.5f), 3.0f * u + 0.5f, IM_COL32(255, 255, 255, 220));
    }
    if (hud.touch_mode) {
        const ScreenBox& b = menu_button;
        list.AddRectFilled(ImVec2(b.min.x, b.min.y), ImVec2(b.max.x, b.max.y), IM_COL32(0, 0, 0, 90), 18 * u);
        for (int i = 0; i < 3; ++i) {
            // Bars centred 14 units above, on and 14 units below the button's middle; 2.5 is half
            // a bar's thickness.
            float y = b.centre().y + (14 * (i - 1) - 2.5f) * u;
            list.AddRectFilled(ImVec2(b.min.x + 24 * u, y), ImVec2(b.max.x - 24 * u, y + 5 * u), IM_COL32(255, 255, 255, 200), 2 * u);
        }
        if (hud.stick) {
            ImVec2 o(hud.stick->origin.x, hud.stick->origin.y);
            list.AddCircleFilled(o, hud.stick->radius, IM_COL32(255, 255, 255, 40), 48);
            list.AddCircle(o, hud.stick->radius, IM_COL32(255, 255, 255, 110), 48, 3.0f * u);
            glm::vec2 d = hud.stick->thumb - hud.stick->origin;
            // A thumb beyond the ring leaves the knob on its edge in the same direction: with a
            // radius of 110, an offset of 220 to the right is drawn at 110.
            if (glm::length(d) > hud.stick->radius) d = d / glm::length(d) * hud.stick->radius;
            list.AddCircleFilled(ImVec2(o.x + d.x, o.y + d.y), hud.stick->radius * 0.42f, IM_COL32(255, 255, 255, 170), 32);
        } else if (hud.can_walk) {
            // Where the thumb usually goes, kept wholly on screen.
            ImVec2 rest(std::max(w * 0.16f, hud.stick_radius + 20 * u), h * 0.74f);
            list.AddCircle(rest, hud.stick_radius, IM_COL32(255, 255, 255, 55), 48, 3.0f * u);
            list.AddCircleFilled(rest, hud.stick_radius * 0.42f, IM_COL32(255, 255, 255, 45), 32);
        }
    }
    if (hud.hint) {
        const char* hint = hud.hint;
        float size = 26 * u;
        ImFont* font = fonts.pick(size);
        std::vector<std::string> lines = hint_lines(hint, font, size, w - 2 * 48 * u, hud.min_text_pixels);
        // Picked again because hint_lines may have shrunk the size.
        font = fonts.pick(size);
        float line_h = font->CalcTextSizeA(size, 1e30f, 0, "Ag").y;
        float widest = 0.0f;
        for (const std::string& l : lines) widest = std::max(widest, font->CalcTextSizeA(size, 1e30f, 0, l.c_str()).x);
        float block = line_h * static_cast<float>(lines.size());
        ImVec2 lo(w * 0.5f - widest * 0.5f - 18 * u, h - 20 * u - block - 14 * u), hi(w * 0.5f + widest * 0.5f + 18 * u, h - 20 * u);
        // Above a phone's menu button at the bottom.
        const ScreenBox& m = menu_button;
        if (hud.touch_mode && m.min.x < hi.x && lo.x < m.max.x && m.min.y < hi.y && lo.y < m.max.y) {
            // Brings the hint's bottom edge 12 units above the button. On a 1080x1920 screen with
            // the button's top at 1792, the bottom moves from 1900 to 1780, and the top moves by
            // the same 120.
            float up = hi.y - (m.min.y - 12 * u);
            lo.y -= up;
            hi.y -= up;
        }
        list.AddRectFilled(lo, hi, IM_COL32(0, 0, 0, 120), 12 * u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            float lw = font->CalcTextSizeA(size, 1e30f, 0, lines[i].c_str()).x;
            list.AddText(font, size, ImVec2(std::round(w * 0.5f - lw * 0.5f), std::round(lo.y + 7 * u + line_h * i)),
                         IM_COL32(255, 255, 255, 230), lines[i].c_str());
        }
    }
}

}  // namespace ih
