/*
 * Lays out and paints the test advertisements into an ImGui draw list, and decides what a press on
 * a full-screen one does. It keeps no state: each call works from the screen size, the ads service
 * and a clock handed in by the caller. Drawing and pressing both take the close button's box from
 * ad_close_button, so the caller must pass both the same screen size and density, or the button
 * would react somewhere other than where it is seen. Sizes are in reference units scaled by
 * unit(), so they follow the window's smaller side.
 */
#include "app/desktop/AdOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/render/Fonts.h"
#include "platform/ui/UiLayout.h"

namespace ih {

namespace {

constexpr const char* close_mark = "\xE2\x9C\x95";  // the multiplication-style X
// A middle dot in UTF-8 with a space on each side, to join two parts of a label.
constexpr const char* dot = " \xC2\xB7 ";

// The UI's reference unit: the screen's smaller side is 1080, as for the game's canvases.
float unit(glm::ivec2 screen) { return static_cast<float>(std::min(screen.x, screen.y)) / reference_height; }

ImVec2 im(glm::vec2 v) { return ImVec2(v.x, v.y); }

// The huge maximum width and the zero wrap width keep ImGui from cutting or wrapping the text, so
// this is its full width on one line. It matches the drawn text only if that uses the same size.
float text_width(const Fonts& fonts, float size, const std::string& text) {
    return fonts.pick(size)->CalcTextSizeA(size, 1e30f, 0, text.c_str()).x;
}

// Centres the text on `at` in both directions. The corner is rounded to whole pixels to keep the
// glyphs sharp: text 121 wide centred on 500 starts at 439.5, which becomes 440.
void centred(ImDrawList& list, const Fonts& fonts, float size, glm::vec2 at, ImU32 color, const std::string& text) {
    ImFont* font = fonts.pick(size);
    ImVec2 ext = font->CalcTextSizeA(size, 1e30f, 0, text.c_str());
    list.AddText(font, size, ImVec2(std::round(at.x - ext.x * 0.5f), std::round(at.y - ext.y * 0.5f)), color, text.c_str());
}

// The yellow tag every placeholder carries, so no one takes it for a real advertisement.
// Returns its width.
float draw_test_tag(ImDrawList& list, const Fonts& fonts, glm::vec2 left_centre, float height) {
    const std::string tag = "TEST AD";
    float size = height * 0.62f;
    // The text's width plus 0.4 of the height as padding on each side: a tag 50 high has text of
    // size 31 and 20 of padding left and right. draw_ad_banner repeats this formula and must
    // change with it.
    float w = text_width(fonts, size, tag) + height * 0.8f;
    glm::vec2 lo(left_centre.x, left_centre.y - height * 0.5f);
    list.AddRectFilled(im(lo), im(lo + glm::vec2(w, height)), IM_COL32(242, 177, 52, 255), height * 0.22f);
    centred(list, fonts, size, {lo.x + w * 0.5f, left_centre.y}, IM_COL32(28, 36, 48, 255), tag);
    return w;
}

}  // namespace

// Scales with the smaller side, so turning the device keeps the strip's height: 90 pixels at both
// 1920x1080 and 1080x1920, and 60 at 1280x720.
ScreenBox ad_banner_box(glm::ivec2 screen, BannerPosition position) {
    float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y);
    float height = std::min(banner_height * unit(screen), h);
    if (position == BannerPosition::Top) return {{0.0f, 0.0f}, {w, height}};
    return {{0.0f, h - height}, {w, h}};
}

// The rewarded video's button is wider because its labels are longer. At 1920x1080 the margin is
// 36, so the right edge is at 1884 and the left at 1444 for a rewarded video or 1634 for an
// interstitial.
ScreenBox ad_close_button(glm::ivec2 screen, FullScreenAd showing, float density) {
    float u = unit(screen);
    float width = (showing == FullScreenAd::RewardedVideo ? 440.0f : 250.0f) * u;
    // A density below 1 counts as 1, so the finger-sized minimum never shrinks. Only the height
    // has this minimum; the width follows the screen alone.
    float height = std::max(96.0f * u, touch_target_pixels * std::max(1.0f, density)), margin = 36.0f * u;
    glm::vec2 max(static_cast<float>(screen.x) - margin, margin + height);
    // The left edge stops at 0, so in a very narrow window the button gets narrower instead of
    // running off the screen.
    return {{std::max(0.0f, max.x - width), margin}, max};
}

std::string ad_close_label(const AdsService& ads) {
    switch (ads.showing()) {
        case FullScreenAd::None: return "";
        case FullScreenAd::Interstitial: return std::string("Close ") + close_mark;
        case FullScreenAd::RewardedVideo:
            if (ads.rewarded_remaining() > 0.0f) return std::string("Close") + dot + "no reward";
            return std::string("Collect reward ") + close_mark;
    }
    return "";
}

// 4.2 gives 5 and 0.01 gives 1. A remaining time of zero or below gives 0, which the drawing code
// takes as the sign that the reward is earned.
int rewarded_seconds_left(float remaining) {
    return remaining > 0.0f ? static_cast<int>(std::ceil(remaining)) : 0;
}

bool ad_take_press(AdsService& ads, glm::ivec2 screen, glm::vec2 pixel, float density) {
    FullScreenAd showing = ads.showing();
    if (showing == FullScreenAd::None) return false;
    // A press outside the button still returns true below, so the caller can keep it from reaching
    // the game underneath.
    if (ad_close_button(screen, showing, density).contains(pixel)) ads.close();
    return true;
}

void draw_ad_banner(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, BannerPosition position) {
    float u = unit(screen);
    ScreenBox b = ad_banner_box(screen, position);
    // ImGui takes the corner colours clockwise from the top left, so the first two are the upper
    // edge and the last two the darker lower edge.
    list.AddRectFilledMultiColor(im(b.min), im(b.max), IM_COL32(250, 250, 252, 255), IM_COL32(250, 250, 252, 255),
                                 IM_COL32(222, 228, 236, 255), IM_COL32(222, 228, 236, 255));
    // The dividing line lies on the side facing the game, inside the strip: along the bottom of a
    // top banner and along the top of a bottom one.
    float edge = position == BannerPosition::Top ? b.max.y - 3.0f * u : b.min.y;
    list.AddRectFilled(ImVec2(b.min.x, edge), ImVec2(b.max.x, edge + 3.0f * u), IM_COL32(150, 160, 175, 255));
    // Centred, so the HUD's corners (which sit over the strip) leave it readable.
    const std::string text = std::string("Test advertisement") + dot + "banner";
    float size = 34.0f * u, tag_h = 50.0f * u, gap = 20.0f * u;
    // The tag's width is needed before anything is drawn, because tag, gap and text are centred as
    // one group. With a tag of 140, a gap of 20 and text of 460, the group is 620 wide and starts
    // at 650 in a window 1920 wide, with the text at 810.
    float tag_w = text_width(fonts, tag_h * 0.62f, "TEST AD") + tag_h * 0.8f;
    float total = tag_w + gap + text_width(fonts, size, text);
    float y = b.centre().y, x = b.centre().x - total * 0.5f;
    draw_test_tag(list, fonts, {x, y}, tag_h);
    float tx = x + tag_w + gap;
    ImFont* font = fonts.pick(size);
    float th = font->CalcTextSizeA(size, 1e30f, 0, text.c_str()).y;
    list.AddText(font, size, ImVec2(std::round(tx), std::round(y - th * 0.5f)), IM_COL32(40, 48, 60, 255), text.c_str());
}

// Paints from back to front, since later shapes cover earlier ones: backdrop, discs, titles,
// countdown or message, and the close button last so that nothing hides it.
void draw_full_screen_ad(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, const AdsService& ads,
                         std::optional<glm::vec2> hover, double seconds, float density) {
    FullScreenAd showing = ads.showing();
    if (showing == FullScreenAd::None) return;
    bool rewarded = showing == FullScreenAd::RewardedVideo;
    float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y), u = unit(screen);
    ImU32 top = rewarded ? IM_COL32(62, 38, 112, 255) : IM_COL32(26, 62, 122, 255);
    ImU32 bottom = rewarded ? IM_COL32(18, 92, 112, 255) : IM_COL32(14, 22, 38, 255);
    list.AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(w, h), top, top, bottom, bottom);
    // Drifting soft discs stand in for the video, so it is plain that something plays.
    for (int i = 0; i < 6; ++i) {
        float t = static_cast<float>(seconds);
        // The six discs sit from 0.1 to 0.9 of the width, and adding i to the angle gives each its
        // own phase so they don't sway in step.
        glm::vec2 c(w * (0.1f + 0.16f * static_cast<float>(i)) + std::sin(t * 0.7f + static_cast<float>(i)) * 50.0f * u,
                    h * 0.58f + std::cos(t * 0.5f + static_cast<float>(i) * 1.3f) * 90.0f * u);
        list.AddCircleFilled(im(c), (90.0f + 24.0f * static_cast<float>(i % 3)) * u, IM_COL32(255, 255, 255, 16), 48);
    }

    draw_test_tag(list, fonts, {40.0f * u, 84.0f * u}, 60.0f * u);
    centred(list, fonts, 96.0f * u, {w * 0.5f, h * 0.28f}, IM_COL32(255, 255, 255, 255), "Test advertisement");
    centred(list, fonts, 46.0f * u, {w * 0.5f, h * 0.28f + 96.0f * u}, IM_COL32(205, 214, 230, 255),
            rewarded ? "Rewarded video" : "Interstitial");

    if (rewarded) {
        float remaining = std::max(0.0f, ads.rewarded_remaining());
        // The share already played, from 0 to 1. If the length were 30 s with 7.5 s left, played
        // would be 0.75, the ring three quarters full and the number shown 8.
        float played = 1.0f - std::clamp(remaining / AdsService::rewarded_length, 0.0f, 1.0f);
        int left = rewarded_seconds_left(remaining);
        glm::vec2 c(w * 0.5f, h * 0.62f);
        float r = 120.0f * u;
        list.AddCircleFilled(im(c), r, IM_COL32(0, 0, 0, 90), 64);
        list.AddCircle(im(c), r, IM_COL32(255, 255, 255, 60), 64, 12.0f * u);
        if (played > 0.0f) {
            constexpr float pi = 3.14159265f;
            // Angle 0 points right and y grows downwards, so starting at minus a quarter turn
            // fills the ring clockwise from the top. A quarter played ends at three o'clock.
            list.PathArcTo(im(c), r, -pi * 0.5f, -pi * 0.5f + 2.0f * pi * played, 64);
            list.PathStroke(IM_COL32(242, 177, 52, 255), 0, 12.0f * u);
        }
        centred(list, fonts, 96.0f * u, c, IM_COL32(255, 255, 255, 255), left > 0 ? std::to_string(left) : "\xE2\x9C\x93");
        centred(list, fonts, 40.0f * u, {c.x, c.y + r + 60.0f * u}, IM_COL32(230, 236, 245, 255),
                left > 0 ? "Reward in " + std::to_string(left) + " s" : std::string("Reward earned: collect it"));
        // The bar leaves 80 units free on each side. Its filled part is never narrower than the
        // bar is high, so the rounded ends keep their shape right after the start.
        float bar_w = w - 160.0f * u, bar_h = 12.0f * u;
        glm::vec2 lo(80.0f * u, h - 70.0f * u);
        list.AddRectFilled(im(lo), ImVec2(lo.x + bar_w, lo.y + bar_h), IM_COL32(255, 255, 255, 50), bar_h * 0.5f);
        if (played > 0.0f)
            list.AddRectFilled(im(lo), ImVec2(lo.x + std::max(bar_h, bar_w * played), lo.y + bar_h),
                               IM_COL32(242, 177, 52, 255), bar_h * 0.5f);
    } else {
        const char* whole = "A full-screen advertisement shows here between rounds of play.";
        const float size = 40.0f * u;
        const glm::vec2 at(w * 0.5f, h * 0.62f);
        const ImU32 ink = IM_COL32(205, 214, 230, 255);
        // Keeps at least 40 units free on each side. The two-line version repeats the sentence in
        // halves, so a change of wording has to be made in both places.
        if (text_width(fonts, size, whole) <= w - 80.0f * u) {
            centred(list, fonts, size, at, ink, whole);
        } else {
            // Two lines where one would run off a screen held upright.
            centred(list, fonts, size, {at.x, at.y - size * 0.65f}, ink, "A full-screen advertisement shows here");
            centred(list, fonts, size, {at.x, at.y + size * 0.65f}, ink, "between rounds of play.");
        }
    }

    ScreenBox b = ad_close_button(screen, showing, density);
    // The same condition that ad_close_label uses, so the button's colour changes at the moment
    // its text turns into the offer to collect.
    bool ready = !rewarded || ads.rewarded_remaining() <= 0.0f;
    ImU32 fill = !rewarded ? IM_COL32(255, 255, 255, 235) : ready ? IM_COL32(242, 177, 52, 255) : IM_COL32(0, 0, 0, 140);
    ImU32 ink = rewarded && !ready ? IM_COL32(255, 255, 255, 235) : IM_COL32(28, 36, 48, 255);
    float radius = (b.max.y - b.min.y) * 0.5f;
    list.AddRectFilled(im(b.min), im(b.max), fill, radius);
    // The waiting button is a see-through black that could get lost on the dark backdrop, so it
    // gets an outline.
    if (rewarded && !ready) list.AddRect(im(b.min), im(b.max), IM_COL32(255, 255, 255, 120), radius, 0, 2.0f * u);
    // The highlight goes over the fill but under the label, which keeps its full contrast. Without
    // a hover position there is none.
    if (hover && b.contains(*hover)) list.AddRectFilled(im(b.min), im(b.max), IM_COL32(255, 255, 255, 50), radius);
    centred(list, fonts, std::max(36.0f * u, readable_text_pixels * std::max(1.0f, density)), b.centre(), ink, ad_close_label(ads));
}

}  // namespace ih
