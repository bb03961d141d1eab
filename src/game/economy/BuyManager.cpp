/*
 * Runs the shop's tabs and purchases and switches on machines recorded in the store. Opening the
 * shop selects the first tab and then runs ActivePurchasedOne. A purchase goes from OnBuyCLick
 * through the wallet and the spawn point record to SetTotalItemCotained, all within one store
 * batch. The keys CurrentSpawnPoint and ItemInSpawnPoint plus a number link the purchase with the
 * restore.
 */
#include "game/economy/BuyManager.h"

#include "game/core/GameManager.h"
#include "game/core/TaskHandler.h"
#include "game/economy/CoinManager.h"
#include "game/economy/PriceContainer.h"
#include "platform/Engine.h"
#include "platform/scene/SetActive.h"
#include "game/services/AnalyticsManager.h"

void BuyManager::describe(ih::Describe<BuyManager>& d) {
    d.field("SpawnPoints", &BuyManager::SpawnPoints)
        .field("SpawnCollider", &BuyManager::SpawnCollider)
        .field("TopButtonHighLights", &BuyManager::TopButtonHighLights)
        .field("BottomScrollPanels", &BuyManager::BottomScrollPanels)
        .field("PuchasedCompletePanel", &BuyManager::PuchasedCompletePanel)
        .field("EquipPrices", &BuyManager::EquipPrices)
        .field("PurchasedText", &BuyManager::PurchasedText)
        .op("TopButtons", &BuyManager::TopButtons)
        .op("OnBuyCLick", &BuyManager::OnBuyCLick)
        .op("SetTotalItemCotained", &BuyManager::SetTotalItemCotained)
        .op("ActivePurchasedOne", &BuyManager::ActivePurchasedOne);
}

void BuyManager::on_activate() {
    TopButtons(0);
    ActivePurchasedOne();
}

void BuyManager::TopButtons(int Index) {
    // The loop counts highlights and clears the panel of the same number with each. A panel past
    // the end of the highlight list would not be switched off, so the two lists need the same
    // length.
    for (std::size_t i = 0; i < TopButtonHighLights.size(); ++i) {
        ih::set_active_if_alive(TopButtonHighLights[i], false);
        ih::set_entry_active(BottomScrollPanels, static_cast<long>(i), false);
    }
    ih::set_entry_active(TopButtonHighLights, Index, true);
    ih::set_entry_active(BottomScrollPanels, Index, true);
}

void BuyManager::OnBuyCLick(int Index) {
    GameManager* gm = GameManager::Instance;
    CoinManager* wallet = CoinManager::instance;
    // The tests run left to right, so the button entry is read only once the index is known to be
    // in range.
    if (!gm || !wallet || Index < 0 || static_cast<std::size_t>(Index) >= gm->ItemsButton.size() ||
        !gm->ItemsButton[static_cast<std::size_t>(Index)].alive()) {
        engine().log().error("The shop has no item " + std::to_string(Index));
        return;
    }
    // The price comes from the item's own button entry; EquipPrices is not consulted here.
    int price = gm->ItemsButton[static_cast<std::size_t>(Index)]->price;
    ih::Log& log = engine().log();
    ih::Store& store = engine().store();
    log.error("Price ====" + std::to_string(price));
    int32_t balance = wallet->GetValueof(CoinType::Coins);
    log.error("Total Coins ====" + std::to_string(balance));
    log.error("Total Coins ====" + std::to_string(balance));
    // An exact balance is enough: 300 coins buy an item at 300, while 299 show the message and
    // leave the store and the wallet unchanged.
    if (balance < price) {
        gm->NotEnoughCash->set_active(true);
        return;
    }
    // The price, the purchase record and the machine's counter are saved together.
    ih::Store::Batch purchase(store, "the purchase of a machine");
    wallet->DeductCoins(CoinType::Coins, price);
    // The number in the key is the stored CurrentSpawnPoint, so while that stays the same each
    // purchase overwrites the record of the one before.
    store.write_int("ItemInSpawnPoint" + std::to_string(store.read_int("CurrentSpawnPoint")), Index);
    if (PurchasedText.alive()) PurchasedText->text = "Congratulations your Puchased is SuccesFull";
    if (TaskHandler* tasks = TaskHandler::Instance) tasks->set_task_text("Place The EquipMent");
    PuchasedCompletePanel->set_active(true);
    // Has to run before commit() for the counter to be part of the same batch.
    SetTotalItemCotained(Index);
    purchase.commit();
    engine().device().play_sound("coin");
    send_milestone_event(engine(), "Gym_Equipment_Purchased");
}

void BuyManager::SetTotalItemCotained(int Index) {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    std::string key = gm->counter_key(Index);
    // An empty key means the manager has no counter for this item, and nothing is written.
    if (key.empty()) return;
    ih::Store& store = engine().store();
    // The addition saturates, so a counter at its limit stays there and does not wrap to a
    // negative count.
    store.write_int(key, CoinManager::saturating_add(store.read_int(key), 1));
}

// Machines placed on the spots come back through the spots themselves; this older restore path
// only runs for saves that count "CurrentSpawnPoint", which the game never writes.
void BuyManager::ActivePurchasedOne() {
    ih::Store& store = engine().store();
    int count = store.read_int("CurrentSpawnPoint");
    // Stops at the shorter of the two: a count of 3 with two spawn points visits spots 0 and 1.
    for (int n = 0; n < count && static_cast<std::size_t>(n) < SpawnPoints.size(); ++n) {
        ih::SceneObject* spot = SpawnPoints[static_cast<std::size_t>(n)].get();
        if (!spot) continue;
        // OnBuyCLick stored the shop index here, and it is used as a child index, so the machines
        // under a spot have to be in the shop's item order.
        int child = store.read_int("ItemInSpawnPoint" + std::to_string(n));
        if (child < 0) continue;
        if (ih::SceneObject* machine = spot->child(static_cast<std::size_t>(child))) {
            machine->set_active(true);
            if (auto* collider = machine->get_component<ih::BoxCollider>()) collider->set_enabled(false);
        }
    }
}
