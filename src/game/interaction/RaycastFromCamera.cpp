/*
 * Each frame on_frame casts the ray, hides the button and passes a hit to HandleTheGame, which
 * remembers the tag and object and shows the button again if action_for finds a usable action. A
 * press runs OnActionClick, which looks the remembered tag up in the same table and calls the
 * matching method. Those methods use GM without checking it, so they rely on OnActionClick having
 * done so. Collected and thrown garbage share one count, and reaching the total makes the machine
 * spots active.
 */
#include "game/interaction/RaycastFromCamera.h"

#include "game/core/GameManager.h"
#include "game/core/ProgressKeys.h"
#include "game/core/TaskHandler.h"
#include "game/economy/CoinManager.h"
#include "game/naming/NameManager.h"
#include "platform/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/SetActive.h"
#include "platform/tween/Tween.h"
#include "platform/visual/ParticleEffect.h"
#include "game/services/AnalyticsManager.h"

void RaycastFromCamera::describe(ih::Describe<RaycastFromCamera>& d) {
    d.field("raycastLength", &RaycastFromCamera::raycastLength)
        .field("layerMask", &RaycastFromCamera::layerMask)
        .field("mainCamera", &RaycastFromCamera::mainCamera)
        .field("ActionBtn", &RaycastFromCamera::ActionBtn)
        .field("IsPickingGarbage", &RaycastFromCamera::IsPickingGarbage)
        .field("GarbagePoint", &RaycastFromCamera::GarbagePoint)
        .field("CurrentTag", &RaycastFromCamera::CurrentTag)
        .field("CurrentObj", &RaycastFromCamera::CurrentObj)
        .op("OnActionClick", &RaycastFromCamera::OnActionClick);
}

void RaycastFromCamera::on_start() { start_sequence(ManagerWait()); }

ih::Sequence RaycastFromCamera::ManagerWait() {
    co_await ih::wait_game(0.5f);
    // With no manager published yet GM stays empty, and OnActionClick tries again at a press.
    if (GameManager* gm = GameManager::Instance) GM = gm->ref_as<GameManager>();
}

void RaycastFromCamera::on_frame() {
    if (!mainCamera.alive()) {
        engine().log().error("Main camera not found!");
        return;
    }
    const ih::Device& device = engine().device();
    int x = device.screen_width / 2;
    int y = device.screen_height / 2;
    ih::PhysicsSystem& physics = ih::physics(engine());
    ih::Ray ray = physics.screen_ray(*mainCamera, static_cast<float>(x), static_cast<float>(y));
    // The default layerMask of -1 becomes 0xFFFFFFFF, so all 32 layer bits are set.
    auto hit = physics.raycast(ray.origin, ray.direction, raycastLength, static_cast<uint32_t>(layerMask));
    // Hidden before the hit is handled, so the button stays up after this frame only if this hit
    // shows it; a miss leaves CurrentTag and CurrentObj at the last hit.
    hide_action_button();
    if (hit) {
        ih::SceneObject& obj = hit->collider->object();
        engine().log().info("Ray hit object: ", obj.name);
        HandleTheGame(obj.tag, obj.ref());
    } else {
        engine().log().info("Ray didn't hit anything.");
    }
}

void RaycastFromCamera::hide_action_button() { ih::set_active_if_alive(ActionBtn, false); }

// Every tag the look ray acts on, once: whether its button waits until no garbage is held, and
// what a press does. Any other tag shows no button and does nothing.
struct RaycastFromCamera::TagAction {
    const char* tag;
    bool only_empty_handed;
    void (RaycastFromCamera::*press)();
};

// Tags are compared whole and case-sensitively. The table is static, so the returned pointer
// outlives the call; null means the tag has no action.
const RaycastFromCamera::TagAction* RaycastFromCamera::action_for(const std::string& tag) {
    static constexpr TagAction actions[] = {
        {"BuyGym", false, &RaycastFromCamera::BuyGym},
        {"ChangeName", false, &RaycastFromCamera::ChangeName},
        {"SpawnEquip", false, &RaycastFromCamera::SpawnEquip},
        {"Computer", false, &RaycastFromCamera::UseComputer},
        {"PickGarbage", true, &RaycastFromCamera::PickGarbage},
        {"ThrowGarbage", false, &RaycastFromCamera::ThrowGarbage},
        {"Garbage", true, &RaycastFromCamera::CollectGarbage},
    };
    for (const TagAction& action : actions)
        if (tag == action.tag) return &action;
    return nullptr;
}

void RaycastFromCamera::HandleTheGame(std::string Tag, ih::ObjectRef Obj) {
    CurrentTag = Tag;
    CurrentObj = Obj;
    const TagAction* action = action_for(Tag);
    // While an item is held, "PickGarbage" and "Garbage" show no button but "ThrowGarbage" does.
    if (action && !(action->only_empty_handed && IsPickingGarbage)) ih::set_active_if_alive(ActionBtn, true);
}

void RaycastFromCamera::OnActionClick() {
    // A press in the first half second, before the manager wait ends, acts on the published
    // manager if there is one already; with none there is nothing to act on.
    if (!GM.alive() && GameManager::Instance) GM = GameManager::Instance->ref_as<GameManager>();
    if (!GM.alive()) return;
    if (const TagAction* action = action_for(CurrentTag)) (this->*action->press)();
}

void RaycastFromCamera::BuyGym() {
    for (auto& door : GM->GymDoors)
        if (auto* tween = door.alive() ? door->get_component<ih::Tween>() : nullptr) tween->play();
    // The flag and the price are saved together: a gym is never bought for free or paid for twice.
    ih::Store::Batch purchase(engine().store(), "the purchase of the gym");
    engine().store().write_int(keys::GymisPurchased, 1);
    hide_action_button();
    ih::set_active_if_alive(CurrentObj, false);
    GM->NameTrigger->set_active(true);
    if (TaskHandler* tasks = TaskHandler::Instance) {
        ih::set_entry_active(tasks->Tick, 0, true);
        tasks->CurrentTask(1);
    }
    GM->TempNameTrigger->set_active(true);
    // The deduction writes to the store inside the open batch, so it must stay above the commit.
    if (CoinManager* wallet = CoinManager::instance) wallet->DeductCoins(wallet->currency(), 5000);
    purchase.commit();
    engine().device().play_sound("door");
    send_milestone_event(engine(), "Gym_Purchased");
}

void RaycastFromCamera::ChangeName() {
    if (NameManager* names = NameManager::instance) {
        names->ChangeTheName(CurrentObj);
        names->set_sign_text("");
    }
    GM->TempNameTrigger->set_active(false);
    hide_action_button();
    send_milestone_event(engine(), "Gym_Name_Changed");
}

void RaycastFromCamera::SpawnEquip() {
    GM->PlacePanel->set_active(true);
    hide_action_button();
    // InventoryManager::OnPlaceBtn takes its spot from here, because CurrentObj moves on with the
    // next ray hit.
    GM->SelectedSpawnPoint = CurrentObj;
}

void RaycastFromCamera::UseComputer() {
    // While ISBusy is set, the press goes to the registration and the buy panel is not opened.
    if (GM->ISBusy) {
        hide_action_button();
        GM->AskForRegiter();
        return;
    }
    GM->BuyPanel->set_active(true);
    hide_action_button();
}

void RaycastFromCamera::CollectGarbage() { start_sequence(CollectTheGarbage(CurrentObj)); }

// CurrentTrash is taken by value because the wait spans frames in which on_frame overwrites
// CurrentObj; the sequence keeps the piece that was pressed.
ih::Sequence RaycastFromCamera::CollectTheGarbage(ih::ObjectRef CurrentTrash) {
    GM->GarbageFiller->set_active(true);
    hide_action_button();
    co_await ih::wait_game(0.3f);
    GM->GarbageFiller->set_active(false);
    // The piece may be gone after the wait; only its effect and hiding are skipped then, and it
    // still counts.
    if (CurrentTrash.alive()) {
        GM->GarbageCollectParticle->transform().set_position(CurrentTrash->transform().position());
        if (auto* effect = GM->GarbageCollectParticle->get_component<ih::ParticleEffect>()) effect->play();
        CurrentTrash->set_active(false);
    }
    engine().device().play_sound("pickup");
    GM->TotalTrashCollected += 1;
    // With 10 entries in TrashColliders, the tenth piece completes the clean-up.
    if (GM->TotalTrashCollected >= static_cast<int>(GM->TrashColliders.size())) {
        CompleteGarbage();
        send_milestone_event(engine(), "Gym_Garbage_Cleared");
    }
}

void RaycastFromCamera::PickGarbage() {
    ih::SceneObject* item = CurrentObj.get();
    if (!item || !GarbagePoint.alive()) return;
    engine().tweens().move(CurrentObj, GarbagePoint->transform().position(), 0.2f);
    engine().set_parent(*item, GarbagePoint.get(), true);
    if (auto* collider = item->get_component<ih::BoxCollider>()) collider->set_enabled(false);
    IsPickingGarbage = true;
    hide_action_button();
    engine().device().play_sound("pickup");
}

void RaycastFromCamera::ThrowGarbage() {
    if (!IsPickingGarbage) return;
    ih::SceneObject* bin = CurrentObj.get();
    // The held item is taken as child 0, so GarbagePoint must have no other child ahead of it.
    ih::SceneObject* held = GarbagePoint.alive() ? GarbagePoint->child(0) : nullptr;
    // Both are needed before anything changes, so a failed throw leaves the item held and
    // uncounted.
    if (!bin || !held) return;
    // Looked up before the item is parented below: in a bin without children, the item itself
    // would become child 0. Without a drop point the item gets no glide but still goes to the bin
    // and counts.
    if (ih::SceneObject* drop = bin->child(0))
        engine().tweens().move(held->ref(), drop->transform().position(), 0.5f);
    engine().set_parent(*held, bin, true);
    IsPickingGarbage = false;
    hide_action_button();
    CurrentObj.reset();
    GM->TotalTrashCollected += 1;
    if (GM->TotalTrashCollected >= static_cast<int>(GM->TrashColliders.size())) CompleteGarbage();
}

// Reached from both ways of clearing garbage. It stores the flag, swaps entry 0 of PARTS for entry
// 1 and activates the spawn points.
void RaycastFromCamera::CompleteGarbage() {
    engine().store().write_int(keys::GarbageDone, 1);
    GM->AllTrash->set_active(false);
    if (TaskHandler* tasks = TaskHandler::Instance) {
        ih::set_entry_active(tasks->PARTS, 0, false);
        ih::set_entry_active(tasks->PARTS, 1, true);
    }
    ih::set_active_if_alive(GM->SpawnPoints, true);
    engine().log().error("All Garbage is Collected");
}
