/*
 * Builds the spot's machine copies first and then restores from the store what
 * InventoryManager::OnPlaceBtn saved, since the stored kind is looked up among those copies.
 */
#include "game/economy/SpawnContainer.h"

#include "game/core/GameManager.h"
#include "platform/Engine.h"

void SpawnContainer::describe(ih::Describe<SpawnContainer>& d) {
    d.field("SpawnPref", &SpawnContainer::SpawnPref).field("GM", &SpawnContainer::GM);
}

void SpawnContainer::on_start() {
    GameManager* gm = GM.get();
    ih::SceneObject& spot = object();
    if (gm) {
        for (auto& tmpl : gm->Machines) {
            if (!tmpl.alive()) continue;
            ih::SceneObject& copy = engine().create_copy(*tmpl, spot.transform().position(), spot.transform().rotation());
            engine().set_parent(copy, &spot, true);
        }
    }
    // Set before the reads below, and replaces any value from the scene; the placement code builds
    // its keys from it.
    SpawnPref = spot.name;
    ih::Store& store = engine().store();
    if (store.read_int(SpawnPref) == 1) {
        int kind = store.read_int(SpawnPref + "Child");
        // Stored kind 2 shows child 3; a negative kind shows nothing.
        if (kind >= 0)
            if (ih::SceneObject* machine = spot.child(static_cast<std::size_t>(kind) + 1)) machine->set_active(true);
        if (auto* collider = spot.get_component<ih::BoxCollider>()) collider->set_enabled(false);
    } else if (ih::SceneObject* marker = spot.find_child("Particle")) {
        marker->set_active(true);
    }
}
