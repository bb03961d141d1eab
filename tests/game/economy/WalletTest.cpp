// The wallet: the starting grant on activation, the balance operations on the store, their
// labels and log line, and balances held at the 32-bit limits rather than wrapped.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "game/economy/CoinManager.h"
#include "game/GameTestSupport.h"

namespace {

// Two coin labels, so every label is shown to be written, not just the first.
const char* wallet_scene = R"({
  "objects": [
    {"name": "Wallet", "components": [{"type": "CoinManager",
      "CoinsText": ["@Hud/CoinsA:Text", "@Hud/CoinsB:Text"], "GemsText": ["@Hud/Gems:Text"]}]},
    {"name": "Hud", "children": [
      {"name": "CoinsA", "components": [{"type": "Text", "text": "?"}]},
      {"name": "CoinsB", "components": [{"type": "Text", "text": "?"}]},
      {"name": "Gems", "components": [{"type": "Text", "text": "?"}]}]}
  ]
})";

class Wallet : public ::testing::Test {
protected:
    // Registration has to come before load(), because the scene text names CoinManager and Text by
    // type string and the loader looks them up in this registry.
    Wallet() { register_game_types(engine.types()); }

    // Loads the scene and runs one frame, during which the wallet activates and decides on the
    // grant. Store keys a test wants the wallet to see at activation must therefore be written
    // before this call.
    CoinManager& load() {
        game_test::load_scene_text(engine, wallet_scene);
        engine.frame(game_test::frame_length);
        return *CoinManager::instance;
    }
    std::string label(const std::string& name) {
        return engine.find_path("Hud/" + name)->get_component<ih::Text>()->text;
    }
    // Both coin labels must match; Gems is expected to read 0 throughout, since no test here
    // changes that balance, not even the rows that pass CoinType::Gems.
    void expect_labels(const std::string& coins) {
        EXPECT_EQ(label("CoinsA"), coins);
        EXPECT_EQ(label("CoinsB"), coins);
        EXPECT_EQ(label("Gems"), "0");
    }
    // Matches only the prefix, so lines count whatever balance follows it. UpdateCoins logs the
    // same text, so the count equals the number of grants only in tests that make no credit of
    // their own.
    long grant_lines() {
        auto lines = capture.lines();
        return std::count_if(lines.begin(), lines.end(), [](const ih::LogLine& l) {
            return l.text.rfind("Reward Mila ha ===", 0) == 0;
        });
    }

    ih::Engine engine;
    // Declared after engine because it is built from the engine's log, and so it is also destroyed
    // first.
    ih::LogCapture capture{engine.log()};
};

struct GrantRow {
    const char* name;
    // An empty optional leaves the key unwritten, which is a different case from writing 0; the
    // rows cover both and expect a grant for each.
    std::optional<int> first_reward;
    std::optional<int> coins;
    int want_coins;
    int want_first_reward;
    bool granted;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so a failing case shows its row name
// instead of a dump of the struct's bytes.
void PrintTo(const GrantRow& r, std::ostream* os) { *os << r.name; }

// WithParamInterface rather than TestWithParam, because Wallet already derives from Test and a
// second Test base would be ambiguous.
class WalletGrant : public Wallet, public ::testing::WithParamInterface<GrantRow> {};

// The grant adds 15000 to whatever is there: 700 becomes 15700 and -300 becomes 14700. Afterwards
// the flag is 1, while a flag that was already non-zero keeps its value, as the row with 2 shows.
TEST_P(WalletGrant, FirstActivationGrantsOnlyWhileFirstRewardIsZero) {
    const GrantRow& row = GetParam();
    if (row.first_reward) engine.store().write_int("FirstReward", *row.first_reward);
    if (row.coins) engine.store().write_int("Coins", *row.coins);
    load();
    EXPECT_EQ(engine.store().read_int("Coins"), row.want_coins);
    EXPECT_EQ(engine.store().read_int("FirstReward"), row.want_first_reward);
    expect_labels(std::to_string(row.want_coins));
    EXPECT_EQ(grant_lines(), row.granted ? 1 : 0);
    if (row.granted) {
        EXPECT_TRUE(capture.contains(ih::LogLevel::Error, "Reward Mila ha ===" + std::to_string(row.want_coins)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, WalletGrant,
    ::testing::Values(GrantRow{"Fresh", std::nullopt, std::nullopt, 15000, 1, true},
                      GrantRow{"CoinsButNoGrantYet", std::nullopt, 700, 15700, 1, true},
                      GrantRow{"ZeroFlagNegativeCoins", 0, -300, 14700, 1, true},
                      GrantRow{"AlreadyGranted", 1, 700, 700, 1, false},
                      GrantRow{"AnyNonZeroFlag", 2, 700, 700, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Wallet, ActivatingAgainRefreshesTheLabelsButGrantsNothing) {
    load();
    ih::SceneObject* wallet = engine.find_path("Wallet");
    wallet->set_active(false);
    // Written while the wallet is inactive, so the labels can show 123 only if activation reads
    // the store again. The single grant line expected below comes from load().
    engine.store().write_int("Coins", 123);
    wallet->set_active(true);
    EXPECT_EQ(engine.store().read_int("Coins"), 123);
    expect_labels("123");
    EXPECT_EQ(grant_lines(), 1);
}

enum class Op { Update, Deduct };

struct BalanceRow {
    const char* name;
    int32_t start;
    Op op;
    CoinType type;  // ignored by the wallet: its own currency, coins, is always the one changed
    int32_t value;
    int32_t want;
};

void PrintTo(const BalanceRow& r, std::ostream* os) { *os << r.name; }

class WalletBalance : public Wallet, public ::testing::WithParamInterface<BalanceRow> {};

TEST_P(WalletBalance, ChangesTheCoinBalanceInTheStoreAndOnTheLabels) {
    const BalanceRow& row = GetParam();
    // Turns the grant off; otherwise load() would add 15000 to the row's start value.
    engine.store().write_int("FirstReward", 1);
    engine.store().write_int("Coins", row.start);
    CoinManager& wallet = load();
    // Drops what loading logged, so the line counts below cover the one operation alone.
    capture.clear();

    if (row.op == Op::Update) wallet.UpdateCoins(row.type, row.value);
    else wallet.DeductCoins(row.type, row.value);

    EXPECT_EQ(engine.store().read_int("Coins"), row.want);
    EXPECT_EQ(engine.store().read_int("Gems"), 0);
    expect_labels(std::to_string(row.want));
    if (row.op == Op::Update) {
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.contains(ih::LogLevel::Error, "Reward Mila ha ===" + std::to_string(row.want)));
    } else {
        EXPECT_TRUE(capture.lines().empty());
    }
    // Asking for gems also returns the coin balance, in line with the ignored type argument.
    EXPECT_EQ(wallet.GetValueof(CoinType::Gems), row.want);
    EXPECT_EQ(wallet.temp, row.want);
}

// Results outside 32 bits stop at the nearest limit: INT32_MAX - 10 plus 100 gives INT32_MAX.
// DeductMaxToExactMin is the edge that needs no clamping, as -1 - 2147483647 is exactly INT32_MIN.
// DeductMinFromZero would be 2147483648, one too many, and ends at INT32_MAX.
INSTANTIATE_TEST_SUITE_P(
    Operations, WalletBalance,
    ::testing::Values(
        BalanceRow{"DeductBelowZero", 3000, Op::Deduct, CoinType::Coins, 5000, -2000},
        BalanceRow{"CreditNegative", 1000, Op::Update, CoinType::Coins, -250, 750},
        BalanceRow{"GemsArgumentCredit", 10, Op::Update, CoinType::Gems, 5, 15},
        BalanceRow{"GemsArgumentDeduct", 10, Op::Deduct, CoinType::Gems, 5, 5},
        BalanceRow{"CreditPastMax", INT32_MAX - 10, Op::Update, CoinType::Coins, 100, INT32_MAX},
        BalanceRow{"CreditMaxOnMax", INT32_MAX, Op::Update, CoinType::Coins, INT32_MAX, INT32_MAX},
        BalanceRow{"CreditPastMin", INT32_MIN + 10, Op::Update, CoinType::Coins, -100, INT32_MIN},
        BalanceRow{"CreditMinOnMin", INT32_MIN, Op::Update, CoinType::Coins, INT32_MIN, INT32_MIN},
        BalanceRow{"DeductPastMin", INT32_MIN + 10, Op::Deduct, CoinType::Coins, 100, INT32_MIN},
        BalanceRow{"DeductMaxToExactMin", -1, Op::Deduct, CoinType::Coins, INT32_MAX, INT32_MIN},
        // Subtracting the smallest value must not negate it in 32 bits.
        BalanceRow{"DeductMinFromZero", 0, Op::Deduct, CoinType::Coins, INT32_MIN, INT32_MAX},
        BalanceRow{"DeductMinFromMin", INT32_MIN, Op::Deduct, CoinType::Coins, INT32_MIN, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
