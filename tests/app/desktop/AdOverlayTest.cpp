// The test advertisements' layout and presses, on the real advertising service.
#include "app/desktop/AdOverlay.h"
#include "platform/ui/UiLayout.h"

#include <gtest/gtest.h>


namespace ih {
namespace {

// The service with an interstitial or a rewarded video on screen, counting its rewards.
struct Showing {
    AdsService ads;
    int rewards = 0;
    // Subscribes before the advertisement is shown, so no reward can go uncounted. The handler
    // holds this object's address, so a Showing must stay where it was built.
    explicit Showing(FullScreenAd kind) {
        ads.on(AdEventKind::RewardedRewarded, [this](const AdEvent&) { ++rewards; });
        ads.init("test");
        if (kind == FullScreenAd::Interstitial) {
            ads.load_interstitial();
            ads.show_interstitial();
        } else {
            ads.show_rewarded();
        }
    }
    // Runs one frame's event delivery by hand, as no engine loop does it here; tests call it
    // before reading rewards.
    void deliver() {
        ads.begin_frame();
        ads.deliver();
    }
};

const glm::ivec2 screen(1280, 720);

TEST(AdOverlay, AFullScreenAdTakesEveryPressAndClosesOnlyOnItsButton) {
    for (FullScreenAd kind : {FullScreenAd::Interstitial, FullScreenAd::RewardedVideo}) {
        // The expected box comes from the layout function itself, so the presses below follow the
        // button if its size or place changes.
        ScreenBox close = ad_close_button(screen, kind);
        struct Case {
            glm::vec2 at;
            bool closes;
        };
        const Case cases[] = {
            {{640, 360}, false},                       // the middle, where the game's buttons are
            {{1130, 570}, false},                      // where the gym's USE button sits
            {close.min - glm::vec2(2.0f), false},      // just outside the corner
            {{close.centre().x, close.max.y + 2}, false},
            {close.centre(), true},
            {close.min + glm::vec2(1.0f), true},
        };
        // Each press gets a fresh service, since one that closes the advertisement would leave
        // nothing on screen for the next case.
        for (const Case& c : cases) {
            Showing s(kind);
            ASSERT_EQ(s.ads.showing(), kind);
            // The press counts as taken even where it closes nothing, which keeps it from reaching
            // the game beneath.
            EXPECT_TRUE(ad_take_press(s.ads, screen, c.at));
            EXPECT_EQ(s.ads.showing() == FullScreenAd::None, c.closes)
                << "kind " << static_cast<int>(kind) << " press at " << c.at.x << "," << c.at.y;
        }
    }
    AdsService idle;
    EXPECT_FALSE(ad_take_press(idle, screen, {640, 360})) << "with no advertisement the game gets the press";
}

TEST(AdOverlay, TheRewardedVideoPaysOnlyWhenClosedAfterItsCountdown) {
    Showing early(FullScreenAd::RewardedVideo);
    // Half a second short of the end: by the rounding tested below the countdown still reads 1,
    // and closing now forfeits the reward.
    early.ads.advance(AdsService::rewarded_length - 0.5);
    EXPECT_NE(ad_close_label(early.ads).find("no reward"), std::string::npos) << ad_close_label(early.ads);
    ad_take_press(early.ads, screen, ad_close_button(screen, FullScreenAd::RewardedVideo).centre());
    // Without this delivery the zero below would prove nothing, as a reward wrongly raised might
    // still be waiting.
    early.deliver();
    EXPECT_EQ(early.rewards, 0);

    Showing played(FullScreenAd::RewardedVideo);
    // Exactly the full length, the earliest moment at which closing must pay.
    played.ads.advance(AdsService::rewarded_length);
    EXPECT_NE(ad_close_label(played.ads).find("Collect"), std::string::npos) << ad_close_label(played.ads);
    ad_take_press(played.ads, screen, ad_close_button(screen, FullScreenAd::RewardedVideo).centre());
    played.deliver();
    // Exactly one, so a reward paid twice fails as well.
    EXPECT_EQ(played.rewards, 1);
}

TEST(AdOverlay, TheCountdownRoundsUpSoZeroMeansPlayedOut) {
    // Fractions go up to the next whole second (14.01 shows 15, 0.05 shows 1), whole values stay
    // as they are, and an overshoot such as -0.2 shows 0 rather than a negative count.
    const std::pair<float, int> cases[] = {{15.0f, 15}, {14.01f, 15}, {1.0f, 1}, {0.05f, 1}, {0.0f, 0}, {-0.2f, 0}};
    for (auto [remaining, shown] : cases) EXPECT_EQ(rewarded_seconds_left(remaining), shown) << remaining;
}

TEST(AdOverlay, BannerAndCloseButtonStayInsideAnyWindow) {
    const glm::ivec2 screens[] = {{1280, 720}, {1920, 1080}, {720, 1280}, {3840, 1600}, {64, 64}};
    for (glm::ivec2 s : screens) {
        // Scales by the smaller side, so 1280x720 and 720x1280 both give 720 / 1080, about 0.67,
        // and their banners are equally tall.
        float u = std::min(s.x, s.y) / 1080.0f;  // the game's canvases use the same unit
        ScreenBox top = ad_banner_box(s, BannerPosition::Top), bottom = ad_banner_box(s, BannerPosition::Bottom);
        // Screen y grows downwards: the top banner begins at 0 and the bottom one ends at the
        // screen's height.
        EXPECT_FLOAT_EQ(top.min.y, 0.0f);
        EXPECT_FLOAT_EQ(top.max.x - top.min.x, static_cast<float>(s.x));
        EXPECT_NEAR(top.max.y, banner_height * u, 0.01f);
        EXPECT_FLOAT_EQ(bottom.max.y, static_cast<float>(s.y));
        EXPECT_NEAR(bottom.max.y - bottom.min.y, banner_height * u, 0.01f);
        for (FullScreenAd kind : {FullScreenAd::Interstitial, FullScreenAd::RewardedVideo}) {
            ScreenBox b = ad_close_button(s, kind);
            EXPECT_GE(b.min.x, 0.0f);
            EXPECT_LE(b.max.x, static_cast<float>(s.x));
            EXPECT_GT(b.max.x - b.min.x, 0.0f);
            EXPECT_LE(b.max.y, static_cast<float>(s.y));
            // The box may reach towards the middle on a tiny window such as 64x64, but its centre
            // must stay in the right half.
            EXPECT_GT(b.centre().x, s.x * 0.5f) << "top right";
        }
    }
    // A phone's page at its pixel ratio: a finger tall, and a press on it closes the advertisement.
    const glm::ivec2 phone(1071, 2379);
    ScreenBox b = ad_close_button(phone, FullScreenAd::Interstitial, 2.6f);
    EXPECT_GE(b.max.y - b.min.y, touch_target_pixels * 2.6f);
    Showing s(FullScreenAd::Interstitial);
    // Two pixels above the button's lower edge, so only a hit area as tall as the enlarged button
    // takes it. The press needs the same 2.6 as the layout, or the two would work from different
    // boxes.
    ad_take_press(s.ads, phone, {b.centre().x, b.max.y - 2.0f}, 2.6f);
    EXPECT_EQ(s.ads.showing(), FullScreenAd::None);
}

}  // namespace
}  // namespace ih
