#include "app/desktop/Overlays.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/render/Fonts.h"

namespace ih {

namespace {

void centred(ImDrawList& list, ImFont* font, float size, glm::vec2 at, ImU32 color, const char* text) {
    ImVec2 ext = font->CalcTextSizeA(size, 1e30f, 0, text);
    list.AddText(font, size, ImVec2(std::round(at.x - ext.x * 0.5f), std::round(at.y - ext.y * 0.5f)), color, text);
}

}  // namespace

void draw_loading_screen(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, float progress) {
    float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y), u = h / 1080.0f;
    list.AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(w, h), IM_COL32(22, 28, 40, 255), IM_COL32(22, 28, 40, 255),
                                 IM_COL32(40, 52, 74, 255), IM_COL32(40, 52, 74, 255));
    centred(list, fonts.pick(110 * u), 110 * u, {w * 0.5f, h * 0.42f}, IM_COL32(255, 255, 255, 255), "IRONHOUSE");
    centred(list, fonts.pick(40 * u), 40 * u, {w * 0.5f, h * 0.52f}, IM_COL32(190, 200, 220, 255), "Loading\xE2\x80\xA6");
    float bar_w = std::min(w * 0.6f, 900 * u), bar_h = 26 * u;
    ImVec2 lo(w * 0.5f - bar_w * 0.5f, h * 0.6f), hi(w * 0.5f + bar_w * 0.5f, h * 0.6f + bar_h);
    list.AddRectFilled(lo, hi, IM_COL32(255, 255, 255, 40), bar_h * 0.5f);
    float p = std::clamp(progress, 0.0f, 1.0f);
    if (p > 0) list.AddRectFilled(lo, ImVec2(lo.x + std::max(bar_h, bar_w * p), hi.y), IM_COL32(250, 190, 60, 255), bar_h * 0.5f);
}

MenuButton touch_menu_button(glm::ivec2 screen) {
    float u = screen.y / 1080.0f;
    glm::vec2 centre(screen.x * 0.5f, 50 * u);
    return {centre - glm::vec2(44, 36) * u, centre + glm::vec2(44, 36) * u};
}

void draw_hud(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, const HudState& hud) {
    float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y), u = h / 1080.0f;
    if (hud.mouse_captured) {
        // A small dot shows what the camera points at, which is what the action works on.
        list.AddCircleFilled(ImVec2(w * 0.5f, h * 0.5f), 5.0f * u + 1.0f, IM_COL32(0, 0, 0, 110));
        list.AddCircleFilled(ImVec2(w * 0.5f, h * 0.5f), 3.0f * u + 0.5f, IM_COL32(255, 255, 255, 220));
    }
    if (hud.touch_mode) {
        MenuButton b = touch_menu_button(screen);
        list.AddRectFilled(ImVec2(b.min.x, b.min.y), ImVec2(b.max.x, b.max.y), IM_COL32(0, 0, 0, 90), 18 * u);
        for (int i = 0; i < 3; ++i) {
            float y = b.min.y + (22 + 14 * i) * u;
            list.AddRectFilled(ImVec2(b.min.x + 24 * u, y), ImVec2(b.max.x - 24 * u, y + 5 * u), IM_COL32(255, 255, 255, 200), 2 * u);
        }
        if (hud.stick) {
            ImVec2 o(hud.stick->origin.x, hud.stick->origin.y);
            list.AddCircleFilled(o, hud.stick->radius, IM_COL32(255, 255, 255, 40), 48);
            list.AddCircle(o, hud.stick->radius, IM_COL32(255, 255, 255, 110), 48, 3.0f * u);
            glm::vec2 d = hud.stick->thumb - hud.stick->origin;
            if (glm::length(d) > hud.stick->radius) d = d / glm::length(d) * hud.stick->radius;
            list.AddCircleFilled(ImVec2(o.x + d.x, o.y + d.y), hud.stick->radius * 0.42f, IM_COL32(255, 255, 255, 170), 32);
        } else {
            ImVec2 rest(w * 0.16f, h * 0.74f);
            list.AddCircle(rest, hud.stick_radius, IM_COL32(255, 255, 255, 55), 48, 3.0f * u);
            list.AddCircleFilled(rest, hud.stick_radius * 0.42f, IM_COL32(255, 255, 255, 45), 32);
        }
    }
    if (hud.show_hint && !hud.touch_mode) {
        const char* hint = hud.mouse_captured
                               ? "WASD walk \xC2\xB7 mouse look \xC2\xB7 E / Space / click: act \xC2\xB7 Tab: free the cursor \xC2\xB7 Esc: settings"
                               : "Click the view to look around \xC2\xB7 Esc: settings \xC2\xB7 F11: full screen";
        float size = 26 * u;
        ImFont* font = fonts.pick(size);
        ImVec2 ext = font->CalcTextSizeA(size, 1e30f, 0, hint);
        ImVec2 lo(w * 0.5f - ext.x * 0.5f - 18 * u, h - 64 * u), hi(w * 0.5f + ext.x * 0.5f + 18 * u, h - 64 * u + ext.y + 14 * u);
        list.AddRectFilled(lo, hi, IM_COL32(0, 0, 0, 120), 12 * u);
        list.AddText(font, size, ImVec2(std::round(lo.x + 18 * u), std::round(lo.y + 7 * u)), IM_COL32(255, 255, 255, 230), hint);
    }
}

}  // namespace ih
