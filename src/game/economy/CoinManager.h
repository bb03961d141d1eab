#pragma once
// The wallet: coin and gem balances, kept in the preferences store only (every change is saved
// at once), shown on their labels. Grants 15000 coins the first time it becomes active in a
// fresh store. Scene fields: CoinsText, GemsText (labels), RewardPannel (the offer panel).
// Balances saturate at the 32-bit limits instead of wrapping.
//
// It also runs the rewarded-coins offer: the offer panel comes up 60 s of game time after the
// wallet is created and every 62 s after that, until a check finds the device offline; a
// rewarded video watched to the end pays 500 coins.
#include <cstdint>

#include "platform/time/Sequence.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Canvas.h"

enum class CoinType : int32_t { Coins = 0, Gems = 1 };

class CoinManager : public ih::Component {
public:
    static constexpr const char* type_name = "CoinManager";
    static void describe(ih::Describe<CoinManager>& d);

    // Set when the wallet is created (before anything starts), null until then and once it is gone.
    static CoinManager* instance;

    std::vector<ih::Ref<ih::Text>> CoinsText;
    std::vector<ih::Ref<ih::Text>> GemsText;
    std::string CoinPref = "Coins";
    std::string GemPref = "Gems";
    ih::ObjectRef RewardPannel;
    int temp = 0;

    ~CoinManager() override;
    void on_create() override;
    void on_activate() override;

    void UpdateCoins(CoinType Type, int32_t Value);
    void DeductCoins(CoinType Type, int32_t Value);
    int32_t GetValueof(CoinType Type);
    void UpdateText();

    void RewardedPlay();
    void InterstitialPlay();

    CoinType currency() const { return CT; }
    // a + b clamped to the 32-bit range.
    static int32_t saturating_add(int32_t a, int64_t b);

private:
    ih::Sequence RewardedPannel();
    void Get100Coins();
    CoinType CT = CoinType::Coins;
};
