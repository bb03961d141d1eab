/*
 * Polls the saved progress every frame and switches on the tick of each task that reads as done. A
 * tick is not switched off here, even if its condition later stops holding. The machine checks get
 * their keys and spots from GameManager::Instance, so before it is published only
 * FirstMachinePurchased can report a purchase.
 */
#include "game/core/GuideProgressTicks.h"

#include "game/core/GameManager.h"
#include "game/core/ProgressKeys.h"
#include "game/economy/SpawnContainer.h"
#include "platform/Engine.h"
#include "platform/scene/SetActive.h"

namespace {

// Registrations after which the machines call their own customers.
constexpr int registrations_to_finish = 3;
// Matches the kinds 0 to 3 that counter_key() knows; a larger number would read the store with an
// empty key.
constexpr int machine_kinds = 4;

void show(const ih::ObjectRef& tick) { ih::set_active_if_alive(tick, true); }

}  // namespace

void GuideProgressTicks::describe(ih::Describe<GuideProgressTicks>& d) {
    d.field("MachineBoughtTick", &GuideProgressTicks::MachineBoughtTick)
        .field("MachinePlacedTick", &GuideProgressTicks::MachinePlacedTick)
        .field("CustomersRegisteredTick", &GuideProgressTicks::CustomersRegisteredTick);
}

bool GuideProgressTicks::machine_bought() const {
    ih::Store& store = engine().store();
    if (store.read_int(keys::FirstMachinePurchased) != 0) return true;
    const GameManager* gm = GameManager::Instance;
    if (!gm) return false;
    // With the first-purchase flag still 0, one owned item of any kind is enough.
    for (int kind = 0; kind < machine_kinds; ++kind)
        if (store.read_int(gm->counter_key(kind)) > 0) return true;
    return false;
}

bool GuideProgressTicks::machine_placed() const {
    const GameManager* gm = GameManager::Instance;
    if (!gm) return false;
    for (const auto& spot : gm->SpawnPoints) {
        if (!spot.alive()) continue;
        // Spots without a container or a key of their own are passed over, so one incomplete spot
        // does not hide a used one.
        const auto* container = spot->get_component<SpawnContainer>();
        if (container && !container->SpawnPref.empty() && engine().store().read_int(container->SpawnPref) == 1)
            return true;
    }
    return false;
}

bool GuideProgressTicks::customers_registered() const {
    return engine().store().read_int(keys::TotalRegisterd) >= registrations_to_finish;
}

void GuideProgressTicks::on_frame() {
    if (machine_bought()) show(MachineBoughtTick);
    if (machine_placed()) show(MachinePlacedTick);
    if (customers_registered()) show(CustomersRegisteredTick);
}
