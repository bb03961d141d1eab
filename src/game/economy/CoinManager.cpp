/*
 * Each balance is read from the store, changed with a clamped addition and written straight back,
 * and then UpdateText copies it to the labels, which follow nothing by themselves. Creation
 * publishes the wallet in instance and starts the timed offer; activation fills the labels and
 * makes the one-time grant. From the offer panel, RewardedPlay leads through the advertising
 * manager back to Get100Coins, while InterstitialPlay asks for an advertisement and pays nothing.
 */
#include "game/economy/CoinManager.h"

#include <limits>

#include "platform/Engine.h"
#include "platform/scene/SetActive.h"
#include "game/services/AdsManager.h"

CoinManager* CoinManager::instance = nullptr;

void CoinManager::describe(ih::Describe<CoinManager>& d) {
    d.field("CoinsText", &CoinManager::CoinsText)
        .field("GemsText", &CoinManager::GemsText)
        .field("RewardPannel", &CoinManager::RewardPannel)
        .field("temp", &CoinManager::temp)
        .op("UpdateText", &CoinManager::UpdateText)
        .op("RewardedPlay", &CoinManager::RewardedPlay)
        .op("InterstitialPlay", &CoinManager::InterstitialPlay)
        .op("Get100Coins", &CoinManager::Get100Coins);
}

CoinManager::~CoinManager() {
    // A newer wallet may already have taken the pointer, and it must stay published when this one
    // goes.
    if (instance == this) instance = nullptr;
}

// The sum is made in 64 bits so it can pass the 32-bit limits before it is compared: 2147483000 +
// 1000 gives 2147484000, which returns 2147483647.
int32_t CoinManager::saturating_add(int32_t a, int64_t b) {
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

void CoinManager::on_create() {
    instance = this;
    start_sequence(RewardedPannel());
}

ih::Sequence CoinManager::RewardedPannel() {
    co_await ih::wait_game(60.0f);
    // Going offline ends the chain for this wallet: nothing below runs, so no later round is
    // started.
    if (engine().device().internet_reachability() == ih::Reachability::NotReachable) {
        engine().log().info("Error. Check internet connection!");
        co_return;
    }
    ih::set_active_if_alive(RewardPannel, true);
    co_await ih::wait_game(2.0f);
    // Each round starts the next one as a fresh sequence, and this one then ends.
    start_sequence(RewardedPannel());
}

void CoinManager::RewardedPlay() {
    ih::set_active_if_alive(RewardPannel, false);
    AdsManager* ads = AdsManager::Instance;
    // Without an advertising manager there is nobody to show a video.
    if (!ads) return;
    if (!engine().ads().is_rewarded_available()) {
        ads->start_sequence(ads->RewardedAdsNotAvailable());
        return;
    }
    // The reward may come after the gym was loaded again: it was earned all the same, so it goes
    // to whichever wallet is live when it comes.
    ads->ShowRewardedVideoAdCallBack([] {
        if (CoinManager* wallet = CoinManager::instance) wallet->Get100Coins();
    });
}

void CoinManager::InterstitialPlay() {
    if (AdsManager* ads = AdsManager::Instance) ads->ShowInterstitial();
    ih::set_active_if_alive(RewardPannel, false);
}

void CoinManager::Get100Coins() {
    ih::Store::Batch reward(engine().store(), "the reward for a video");
    UpdateCoins(CoinType::Coins, 500);
    reward.commit();
}

void CoinManager::on_activate() {
    // The labels are filled before the early return, since a store that already has its grant
    // makes no other call here.
    UpdateText();
    ih::Store& store = engine().store();
    if (store.read_int("FirstReward") != 0) return;
    // Saved with its flag, so a restart can neither repeat the grant nor lose it.
    ih::Store::Batch grant(store, "the starting grant");
    UpdateCoins(CoinType::Coins, 15000);
    store.write_int("FirstReward", 1);
    grant.commit();
}

void CoinManager::UpdateCoins(CoinType, int32_t Value) {
    ih::Store& store = engine().store();
    if (CT == CoinType::Coins) {
        store.write_int(CoinPref, saturating_add(store.read_int(CoinPref), Value));
        engine().log().error("Reward Mila ha ===" + std::to_string(store.read_int(CoinPref)));
    } else if (CT == CoinType::Gems) {
        store.write_int(GemPref, saturating_add(store.read_int(GemPref), Value));
    }
    UpdateText();
}

void CoinManager::DeductCoins(CoinType, int32_t Value) {
    ih::Store& store = engine().store();
    const std::string& key = CT == CoinType::Gems ? GemPref : CoinPref;
    // Value is widened before the minus, because the negative of the lowest 32-bit number does not
    // fit in 32 bits. Zero is no floor: 3000 less 5000 is stored as -2000.
    store.write_int(key, saturating_add(store.read_int(key), -static_cast<int64_t>(Value)));
    UpdateText();
}

int32_t CoinManager::GetValueof(CoinType) {
    temp = engine().store().read_int(CT == CoinType::Gems ? GemPref : CoinPref);
    return temp;
}

void CoinManager::UpdateText() {
    ih::Store& store = engine().store();
    for (auto& label : CoinsText)
        if (label.alive()) label->text = std::to_string(store.read_int(CoinPref));
    for (auto& label : GemsText)
        if (label.alive()) label->text = std::to_string(store.read_int(GemPref));
}
