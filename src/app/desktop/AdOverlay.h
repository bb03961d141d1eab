#pragma once
// The advertising service's test advertisements as the window shows them: a banner strip while
// one is loaded, and the full-screen interstitial and rewarded video with their close button.
// Layout and presses are pure, in drawable pixels, so they are tested without a screen.
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "platform/ads/AdsService.h"

struct ImDrawList;

namespace ih {

class Fonts;

struct ScreenBox {
    glm::vec2 min{0.0f}, max{0.0f};
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    // Shares an area (touching edges do not count).
    bool overlaps(const ScreenBox& o) const { return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y; }
};

// Full width, 90 reference pixels tall, along the banner's edge of the window.
ScreenBox ad_banner_box(glm::ivec2 screen, BannerPosition position);
// The close button of the full-screen advertisement now showing, top right; at least a finger
// tall at the display's `density` (pixels per 160 dpi).
ScreenBox ad_close_button(glm::ivec2 screen, FullScreenAd showing, float density = 1.0f);
// "Close" on an interstitial; on a rewarded video a warning that closing early pays nothing,
// then, once it has played out, the offer to collect.
std::string ad_close_label(const AdsService& ads);
// The countdown the rewarded video shows: whole seconds, rounded up, so 0 only at the end.
int rewarded_seconds_left(float remaining);

// A pointer press while a full-screen advertisement shows: the advertisement takes every press,
// and one on its close button closes it (the service decides whether that pays). Returns
// whether the press was taken, so false only when no full-screen advertisement shows.
bool ad_take_press(AdsService& ads, glm::ivec2 screen, glm::vec2 pixel, float density = 1.0f);

void draw_ad_banner(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, BannerPosition position);
// `hover`: the free mouse pointer, to light the close button; `seconds`: a clock for the motion.
void draw_full_screen_ad(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, const AdsService& ads,
                         std::optional<glm::vec2> hover, double seconds, float density = 1.0f);

}  // namespace ih
