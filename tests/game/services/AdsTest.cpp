// The advertising manager across scene loads: one kept manager, a later copy removing itself,
// the start-up calls to the service, the stored reward, and a reward that arrives after the
// gym was loaded again.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "game/economy/CoinManager.h"
#include "game/services/AdsManager.h"
#include "platform/ui/Canvas.h"

namespace {

using game_test::run_frames;

class Ads : public ::testing::Test {
protected:
    void SetUp() override {
        register_game_types(engine.types());
        engine.store().write_int("PPOpen", 1);
        engine.store().write_int("PPAccepted", 1);
        engine.store().write_int("FirstReward", 1);
        engine.load_scene_file(std::filesystem::path(IRONHOUSE_ASSET_DIR) / "scenes/startup.json");
        run_frames(engine, 2.0);  // the gym is in by now
    }
    long calls(const std::string& call) const {
        const auto& all = const_cast<ih::Engine&>(engine).ads().calls();
        return std::count(all.begin(), all.end(), call);
    }
    ih::Engine engine;
};

TEST_F(Ads, StartsTheServiceOnceWithBannerInterstitialAndSixInitialisations) {
    ASSERT_NE(AdsManager::Instance, nullptr);
    ASSERT_NE(engine.find_path("Gym"), nullptr);
    const std::string key = "ironhouse-test-app-key";
    EXPECT_EQ(calls("init " + key), 1);
    EXPECT_EQ(calls("init " + key + " rewardedvideo,interstitial,offerwall,banner"), 1);
    EXPECT_EQ(calls("init " + key + " rewardedvideo"), 1);
    EXPECT_EQ(calls("init " + key + " banner"), 1);
    EXPECT_EQ(calls("set_metadata Facebook_IS_CacheFlag IMAGE"), 1);
    EXPECT_EQ(calls("load_banner smart top"), 1);
    EXPECT_TRUE(engine.ads().banner_visible());
    EXPECT_EQ(engine.ads().banner_position(), ih::BannerPosition::Top);
}

TEST_F(Ads, ALaterManagerRemovesItselfButStillInitialisesWithItsKey) {
    AdsManager* first = AdsManager::Instance;
    game_test::load_scene_text(engine, R"({"objects": [
        {"name": "SecondAds", "components": [{"type": "AdsManager", "Appkey": "other-key"}]}]})");
    run_frames(engine, 0.1);
    EXPECT_EQ(AdsManager::Instance, first);
    EXPECT_EQ(engine.find_path("SecondAds"), nullptr);
    EXPECT_EQ(calls("init other-key"), 1);
    EXPECT_EQ(calls("init other-key rewardedvideo,interstitial,offerwall,banner"), 0) << "the copy never starts";
    // Its handlers went with it: an interstitial shown now reloads through the kept manager only.
    long loads = calls("load_interstitial");
    first->ShowInterstitial();
    run_frames(engine, 0.1);
    engine.ads().close();
    run_frames(engine, 0.1);
    // One after the show, and one per show-succeeded and closed event of each set.
    EXPECT_EQ(calls("load_interstitial") - loads, 5);
}

// The reward was earned: a gym loaded again in between (a new wallet) gets it, saved and shown,
// and the callback stays stored for the next video.
TEST_F(Ads, ARewardAfterTheGymWasLoadedAgainPaysIntoTheLiveWallet) {
    engine.store().write_int("Coins", 1000);
    CoinManager::instance->RewardedPlay();
    run_frames(engine, 0.1);
    ASSERT_EQ(engine.ads().showing(), ih::FullScreenAd::RewardedVideo);
    engine.load_scene("gym");  // a new wallet; the old one is removed with the old scene
    run_frames(engine, 0.1);
    engine.ads().watch_to_end();
    run_frames(engine, 0.1);
    EXPECT_EQ(engine.store().read_int("Coins"), 1500);
    ih::SceneObject* amount = engine.find_path("HUD/Coins/Amount");
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->get_component<ih::Text>()->text, "1500");
    AdsManager::ShowRewardedVideoAd();
    run_frames(engine, 0.1);
    engine.ads().watch_to_end();
    run_frames(engine, 0.1);
    EXPECT_EQ(engine.store().read_int("Coins"), 2000);
}

TEST_F(Ads, TheStoredRewardPaysAgainForALaterVideoShownWithoutOne) {
    engine.store().write_int("Coins", 1000);
    CoinManager::instance->RewardedPlay();
    run_frames(engine, 0.1);
    engine.ads().watch_to_end();
    run_frames(engine, 0.1);
    ASSERT_EQ(engine.store().read_int("Coins"), 1500);
    AdsManager::ShowRewardedVideoAd();
    run_frames(engine, 0.1);
    engine.ads().watch_to_end();
    run_frames(engine, 0.1);
    EXPECT_EQ(engine.store().read_int("Coins"), 2000);
}

TEST_F(Ads, PauseIsForwardedToTheService) {
    engine.device().set_application_paused(true);
    EXPECT_TRUE(engine.ads().paused());
    engine.device().set_application_paused(false);
    EXPECT_EQ(calls("on_application_pause true"), 1);
    EXPECT_EQ(calls("on_application_pause false"), 1);
}

}  // namespace
