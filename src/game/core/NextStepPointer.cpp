/*
 * Picks one next step by testing conditions in priority order, where the first that holds returns:
 * carried garbage, the purchase, naming and clean-up flags, a waiting customer, a machine to
 * place, the first machine to buy. Steps with several possible objects offer them to Nearest,
 * which keeps the closest. A step may come with an empty target when its object is hidden, so
 * callers must not take an empty target to mean Step::None.
 */
#include "game/core/NextStepPointer.h"

#include <glm/glm.hpp>

#include "game/core/GameManager.h"
#include "game/core/ProgressKeys.h"
#include "game/interaction/RaycastFromCamera.h"
#include "platform/Engine.h"

namespace {

constexpr int machine_kinds = 4;

bool shown(const ih::ObjectRef& o) { return o.alive() && o->active_in_hierarchy(); }

// Only what the look ray can still pick: a switched-off collider means taken, thrown or used.
bool can_be_used(const ih::SceneObject& o) {
    if (!o.active_in_hierarchy()) return false;
    const auto* box = o.get_component<ih::BoxCollider>();
    // An object without a box collider counts as usable as long as it is active.
    return !box || box->enabled();
}

struct Nearest {
    explicit Nearest(glm::vec3 from) : from(from) {}
    glm::vec3 from;
    ih::ObjectRef best;
    float best_distance = 0.0f;
    void offer(const ih::SceneObject& o) {
        float d = glm::distance(o.transform().position(), from);
        // The first offer is taken at any distance because best is still empty; on a tie the
        // earlier one stays.
        if (!best.alive() || d < best_distance) best = o.ref(), best_distance = d;
    }
};

}  // namespace

void NextStepPointer::describe(ih::Describe<NextStepPointer>& d) {
    d.field("Look", &NextStepPointer::Look)
        .field("Bins", &NextStepPointer::Bins)
        .field("Computer", &NextStepPointer::Computer)
        .field("Target", &NextStepPointer::Target);
}

NextStepPointer::NextStep NextStepPointer::next_step() const {
    const GameManager* gm = GameManager::Instance;
    // Nothing to point at while the player is away in the renaming or registration view.
    if (!gm || !shown(gm->Player)) return {};
    ih::Store& store = engine().store();
    // With the player camera hidden, distances are measured from the world origin.
    Nearest nearest(shown(gm->PlayerCamera) ? gm->PlayerCamera->transform().position() : glm::vec3(0.0f));
    auto shown_or_none = [](const ih::ObjectRef& o) { return shown(o) ? o : ih::ObjectRef{}; };

    // Tested before the save flags, so a carried piece sends the player to a bin whatever stage
    // the gym has reached.
    if (Look.alive() && Look->IsPickingGarbage) {
        for (const auto& bin : Bins)
            if (bin.alive() && can_be_used(*bin)) nearest.offer(*bin);
        return {Step::ThrowInBin, nearest.best};
    }
    if (store.read_int(keys::GymisPurchased) != 1) return {Step::BuyGym, shown_or_none(gm->GymPurchaseTrigger)};
    if (store.read_int(keys::NameChanged) != 1) return {Step::NameGym, shown_or_none(gm->NameTrigger)};
    if (store.read_int(keys::GarbageDone) != 1) {
        for (const auto& collider : gm->TrashColliders)
            if (collider.alive() && collider->enabled() && collider->object().active_in_hierarchy())
                nearest.offer(collider->object());
        return {Step::ClearGarbage, nearest.best};
    }
    ih::ObjectRef computer = shown_or_none(Computer);
    if (gm->ISBusy) return {Step::RegisterCustomer, computer};
    bool owns_a_machine = false;
    for (int kind = 0; kind < machine_kinds; ++kind)
        if (store.read_int(gm->counter_key(kind)) > 0) owns_a_machine = true;
    // Nearest is still empty here, since the steps above that fill it have returned. If no spot is
    // usable, the code falls through, and an owned machine does not by itself produce a step.
    if (owns_a_machine) {
        for (const auto& spot : gm->SpawnPoints)
            if (spot.alive() && can_be_used(*spot)) nearest.offer(*spot);
        if (nearest.best.alive()) return {Step::PlaceMachine, nearest.best};
    }
    if (store.read_int(keys::FirstMachinePurchased) != 1) return {Step::BuyMachine, computer};
    return {};
}
