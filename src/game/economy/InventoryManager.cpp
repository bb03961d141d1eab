/*
 * Turns a press on the placement panel into a machine on the spot that RaycastFromCamera put in
 * SelectedSpawnPoint. OnPlaceBtn checks the owned counter, switches the machine on, then saves
 * what SpawnContainer needs to show it again in a later run and takes one from the counter.
 */
#include "game/economy/InventoryManager.h"

#include "game/core/GameManager.h"
#include "game/core/ProgressKeys.h"
#include "game/customers/RegisterManager.h"
#include "game/economy/CoinManager.h"
#include "game/economy/SpawnContainer.h"
#include "platform/Engine.h"
#include "game/services/AnalyticsManager.h"

void InventoryManager::describe(ih::Describe<InventoryManager>& d) {
    d.op("OnPlaceBtn", &InventoryManager::OnPlaceBtn).op("DedecutItemPlaced", &InventoryManager::DedecutItemPlaced);
}

bool InventoryManager::CheckIfItCanPLace(int Type) {
    GameManager* gm = GameManager::Instance;
    std::string key = gm ? gm->counter_key(Type) : "";
    if (key.empty()) return ReturnValue;
    ReturnValue = engine().store().read_int(key) != 0;
    return ReturnValue;
}

// Nothing here stops at zero, so a count of 0 becomes -1; OnPlaceBtn checks the counter first.
void InventoryManager::DedecutItemPlaced(int Index) {
    GameManager* gm = GameManager::Instance;
    std::string key = gm ? gm->counter_key(Index) : "";
    if (key.empty()) return;
    ih::Store& store = engine().store();
    store.write_int(key, CoinManager::saturating_add(store.read_int(key), -1));
}

void InventoryManager::OnPlaceBtn(int Index) {
    GameManager* gm = GameManager::Instance;
    ih::SceneObject* spot = gm ? gm->SelectedSpawnPoint.get() : nullptr;
    if (!gm) return;
    // A negative Index must fail here: -1 cast to size_t and raised by 1 wraps to 0, which would
    // switch on child 0.
    if (CheckIfItCanPLace(Index) && spot && Index >= 0) {
        if (ih::SceneObject* machine = spot->child(static_cast<std::size_t>(Index) + 1)) machine->set_active(true);
        if (ih::SceneObject* marker = spot->find_child("Particle")) marker->set_active(false);
        if (auto* collider = spot->get_component<ih::BoxCollider>()) collider->set_enabled(false);
        ih::Store& store = engine().store();
        // The spot, the counter and the first-placement flag are saved together.
        ih::Store::Batch placement(store, "the placement of a machine");
        if (auto* container = spot->get_component<SpawnContainer>()) {
            // SpawnContainer reads these two keys when it starts, so both names must match there.
            store.write_int(container->SpawnPref, 1);
            store.write_int(container->SpawnPref + "Child", Index);
        }
        gm->PlacePanel->set_active(false);
        DedecutItemPlaced(Index);
        // The flag is read before it is set below; the other way round, this line would never call
        // the first customer.
        if (store.read_int(keys::FirstMachinePurchased) == 0 && gm->RM.alive()) gm->RM->AskForAiToRegister();
        store.write_int(keys::FirstMachinePurchased, 1);
        placement.commit();
        engine().device().play_sound("door");
    } else {
        gm->NoItemPanel->set_active(true);
    }
    send_milestone_event(engine(), "Gym_Equipment_Placed");
}
