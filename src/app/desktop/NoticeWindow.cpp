/*
 * Shows a message with an OK button in a window of its own and blocks until it is dismissed or its
 * time is up. Each pass of the loop measures the layout from the current drawable size, tests the
 * events against it and draws from it, so the button answers exactly where it is painted, even
 * after a resize. A failure thrown while opening or drawing goes to the console and ends the wait.
 */
#include "app/desktop/NoticeWindow.h"

#include <imgui.h>

#include <algorithm>
#include <iostream>

#include "app/desktop/Window.h"
#include "app/render/ImGuiLayer.h"
#include "app/render/Screenshot.h"
#include "platform/log/Log.h"

namespace ih {

namespace {

// Rectangles in drawable pixels, laid out from the window's shape as the game's UI is: the unit
// is a 1080th of the smaller side.
struct Layout {
    float unit, font;
    ImVec2 panel_min, panel_max, text_at, ok_min, ok_max;
    float wrap;
};

Layout lay_out(glm::ivec2 size, const ImFont& face, const std::string& text) {
    Layout l{};
    // A 1280x720 window gives a unit of 0.667, so the 44-unit text is about 29 pixels tall.
    l.unit = std::min(size.x, size.y) / 1080.0f;
    l.font = 44 * l.unit;
    // The 0.9 limit matters on narrow windows: at 720x1280 the panel is 648 pixels wide, not 667,
    // and the text wraps at about 573.
    const float pad = 56 * l.unit, width = std::min(size.x * 0.9f, 1000 * l.unit);
    l.wrap = width - 2 * pad;
    ImVec2 words = face.CalcTextSizeA(l.font, FLT_MAX, l.wrap, text.c_str());
    const ImVec2 ok(260 * l.unit, 110 * l.unit);
    const float height = pad + words.y + pad + ok.y + pad;
    // A panel taller than the window starts at the top edge, so the beginning of the text stays in
    // view.
    l.panel_min = ImVec2((size.x - width) / 2, std::max(0.0f, (size.y - height) / 2));
    l.panel_max = ImVec2(l.panel_min.x + width, l.panel_min.y + height);
    l.text_at = ImVec2(l.panel_min.x + pad, l.panel_min.y + pad);
    l.ok_min = ImVec2((size.x - ok.x) / 2, l.text_at.y + words.y + pad);
    l.ok_max = ImVec2(l.ok_min.x + ok.x, l.ok_min.y + ok.y);
    return l;
}

// The right and bottom edges do not count as inside.
bool inside(ImVec2 p, ImVec2 min, ImVec2 max) { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }

}  // namespace

// The options are held by reference and must outlive this object; the text is its own.
NoticeWindow::NoticeWindow(const Options& options, std::string text) : options_(options), text_(std::move(text)) {}

void NoticeWindow::show() {
    try {
        glm::ivec2 size = options_.window_width > 0 ? glm::ivec2(options_.window_width, options_.window_height)
                                                    : glm::ivec2(1280, 720);
        Window window("Ironhouse", size, options_.fullscreen, options_.opengl_es);
        Log quiet;
        // Built after the window whose context it uses, and therefore destroyed before it.
        ImGuiLayer imgui(window.sdl(), window.context(), window.glsl_version(), Fonts::built({}, quiet));
        std::string text = imgui.fonts().drawable(text_);
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');  // a sentence here
        // Seconds become a frame number at 60 a second: 2 ends on frame 120 and 0 on the first
        // frame. A negative time gives -1, which the counter never meets, so only the player ends
        // the wait.
        const int last_frame = options_.after >= 0 ? static_cast<int>(options_.after * 60) : -1;
        for (int frame = 0;; ++frame) {
            const glm::ivec2 pixels = window.drawable_size();
            // The same 44 units as in lay_out, so the face is picked for the size it is measured
            // and drawn at.
            ImFont& face = *imgui.fonts().pick(44 * std::min(pixels.x, pixels.y) / 1080.0f);
            const Layout l = lay_out(pixels, face, text);
            SDL_Event e;
            bool done = false;
            while (SDL_PollEvent(&e)) {
                imgui.process_event(e);
                if (e.type == SDL_QUIT) done = true;
                if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
                                              e.key.keysym.sym == SDLK_ESCAPE))
                    done = true;
                if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
                    // SDL reports the mouse in window coordinates, which differ from drawable
                    // pixels on a high-density display.
                    glm::vec2 p = window.to_pixels({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                    done = done || inside(ImVec2(p.x, p.y), l.ok_min, l.ok_max);
                }
                // Finger positions come as fractions of the window from 0 to 1, so they are scaled
                // by the drawable size instead.
                if (e.type == SDL_FINGERUP)
                    done = done || inside(ImVec2(e.tfinger.x * pixels.x, e.tfinger.y * pixels.y), l.ok_min, l.ok_max);
            }
            if (done) return;

            glViewport(0, 0, pixels.x, pixels.y);
            glClearColor(0.08f, 0.09f, 0.12f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            ImDrawList& draw = imgui.begin(pixels, 1.0f / 60.0f);
            draw.AddRectFilled(l.panel_min, l.panel_max, IM_COL32(38, 42, 54, 255), 24 * l.unit);
            draw.AddText(&face, l.font, l.text_at, IM_COL32(240, 240, 240, 255), text.c_str(), nullptr, l.wrap);
            draw.AddRectFilled(l.ok_min, l.ok_max, IM_COL32(245, 194, 51, 255), 18 * l.unit);
            ImVec2 ok = face.CalcTextSizeA(l.font, FLT_MAX, 0, "OK");
            draw.AddText(&face, l.font, ImVec2((l.ok_min.x + l.ok_max.x - ok.x) / 2, (l.ok_min.y + l.ok_max.y - ok.y) / 2),
                         IM_COL32(30, 30, 30, 255), "OK");
            ImGuiLayer::draw(imgui.end().steady);
            // Captured before the swap, since the back buffer's contents are undefined after it.
            if (frame == last_frame) {
                if (!options_.screenshot.empty()) {
                    std::string error = write_screenshot(options_.screenshot, pixels);
                    if (!error.empty()) std::cerr << "ironhouse: --screenshot: " << error << '\n';
                }
                return;
            }
            window.swap();
            // Keeps the loop to about 60 passes a second even if the swap does not wait, which the
            // frame count for the timed ending relies on.
            SDL_Delay(16);
        }
    } catch (const std::exception& e) {
        // Nothing more to tell: the console has the message already.
        std::cerr << "ironhouse: cannot show the message in a window: " << one_line(e.what()) << '\n';
    }
}

}  // namespace ih
