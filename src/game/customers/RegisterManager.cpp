/*
 * Takes registration customers through the desk in a loop. AskForAiToRegister copies one, sends it
 * to ReachingPoint and fills the panel through UpdateRegisterPanel; Save settles the player's
 * pick, sends that customer off and calls the next. TempAi, AiiHandler and Ri describe the current
 * customer and are replaced with each new one. IsRegister, raised by LineTrigger, tells
 * OnReachDestination that the customer is already in the queue.
 */
#include "game/customers/RegisterManager.h"

#include "game/core/GameManager.h"
#include "game/core/ProgressKeys.h"
#include "game/core/TaskHandler.h"
#include "game/economy/CoinManager.h"
#include "platform/Engine.h"
#include "game/services/AnalyticsManager.h"

bool RegisterManager::IsRegister = false;

void RegisterManager::describe(ih::Describe<RegisterManager>& d) {
    d.field("ReachingPoint", &RegisterManager::ReachingPoint)
        .field("CurrentRegisterIndex", &RegisterManager::CurrentRegisterIndex)
        .field("NameSurname", &RegisterManager::NameSurname)
        .field("ChangeText", &RegisterManager::ChangeText)
        .field("Surname", &RegisterManager::Surname)
        .field("Name", &RegisterManager::Name)
        .field("AiiHandler", &RegisterManager::AiiHandler)
        .field("TempAi", &RegisterManager::TempAi)
        .field("Anim", &RegisterManager::Anim)
        .field("Ri", &RegisterManager::Ri)
        .field("GM", &RegisterManager::GM)
        .op("AskForAiToRegister", &RegisterManager::AskForAiToRegister)
        .op("UpdateRegisterPanel", &RegisterManager::UpdateRegisterPanel)
        .op("OnReachDestination", &RegisterManager::OnReachDestination)
        .op("Save", &RegisterManager::Save);
}

// The flag is shared by the one desk of a scene; a new scene starts with it clear.
void RegisterManager::on_create() { IsRegister = false; }

// The match is exact and case-sensitive. Save takes a 0 as no payment and leaves the wallet alone.
int RegisterManager::fee(const std::string& state) {
    if (state == "Standard") return 300;
    if (state == "LowClass") return 150;
    if (state == "Vip") return 500;
    return 0;
}

void RegisterManager::AskForAiToRegister() {
    if (CurrentRegisterIndex > 2) return;
    // Cleared before the checks below, so the flag is down even when no customer can be called.
    IsRegister = false;
    if (!GM.alive() || GM->AIPersonForRegister.empty() || GM->AIPersonSpawnPoints.empty()) {
        engine().log().error("No registration customer can come: the scene lists no customer templates or spawn points");
        return;
    }
    ih::Device& device = engine().device();
    // Needs a non-empty list, which the check above ensures for both. The result is null when the
    // drawn entry no longer exists, so each one is tested before use.
    auto pick = [&](const std::vector<ih::ObjectRef>& list) -> ih::SceneObject* {
        return list[static_cast<std::size_t>(device.random_int(0, static_cast<int>(list.size())))].get();
    };
    ih::SceneObject* tmpl = pick(GM->AIPersonForRegister);
    ih::SceneObject* at = pick(GM->AIPersonSpawnPoints);
    // Position and facing are drawn separately, so a customer may start at one spawn point with
    // the rotation of another.
    ih::SceneObject* facing = pick(GM->AIPersonSpawnPoints);
    if (!tmpl || !at || !facing) return;
    ih::SceneObject& customer =
        engine().create_copy(*tmpl, at->transform().position(), facing->transform().rotation());
    TempAi = customer.ref();
    auto* handler = customer.get_component<AiHandler>();
    // Emptied when the copy has no AiHandler, so that Save does not steer the previous customer by
    // mistake.
    AiiHandler = handler ? handler->ref_as<AiHandler>() : ih::Ref<AiHandler>();
    if (handler) {
        handler->MoveToDestination(ReachingPoint->transform().position());
        // The desk is told of the arrival only if the customer's ForRegister is true, which has to
        // come from the template.
        handler->MyRegister = ref_as<RegisterManager>();
    }
    UpdateRegisterPanel();
}

void RegisterManager::UpdateRegisterPanel() {
    auto* info = TempAi.alive() ? TempAi->get_component<Registerinfo>() : nullptr;
    // Without a Registerinfo this becomes empty, so Save cannot compare the pick with the previous
    // customer's wish. The labels keep their old text in that case.
    Ri = info ? info->ref_as<Registerinfo>() : ih::Ref<Registerinfo>();
    if (!info) return;
    if (Name.alive()) Name->text = info->Name;
    if (Surname.alive()) Surname->text = info->Surname;
    if (NameSurname.alive()) NameSurname->text = info->Name + "&" + info->Surname;
    if (ChangeText.alive()) ChangeText->text = "I want to register for <color=Red>" + info->State + "</color> Membership";
}

void RegisterManager::OnReachDestination() {
    // The queue has already placed this customer, so the arrival is only logged and no idle
    // sequence starts.
    if (IsRegister) {
        engine().log().error("Register Ho kr Destination pr aya ");
        return;
    }
    start_sequence(WaitForRegister());
    engine().log().error("Register Hone k liye Destination pr aya ");
}

ih::Sequence RegisterManager::WaitForRegister() {
    co_await ih::wait_game(0.0f);
    // TempAi is looked up after the wait, so a customer removed in the meantime is simply skipped.
    // Anim is remembered for Save, which ends the idle pose through it.
    auto* animator = TempAi.alive() ? TempAi->get_component<ih::Animator>() : nullptr;
    Anim = animator ? animator->ref_as<ih::Animator>() : ih::Ref<ih::Animator>();
    if (animator) animator->set_bool("Idle", true);
}

void RegisterManager::Save(std::string PlayerState) {
    GameManager* gm = GM.get();
    if (!gm) return;
    // LineTrigger switched both off when the customer entered the queue. They have to be on again
    // before the walk to the exit is ordered further down.
    if (AiiHandler.alive()) {
        AiiHandler->set_enabled(true);
        if (auto* agent = AiiHandler->object().get_component<ih::NavAgent>()) agent->set_enabled(true);
    }
    gm->RegisterPanel->set_active(false);
    gm->Player->set_active(true);
    gm->PlayeCanvas->set_active(true);
    gm->ComputerCamera->set_active(false);

    ih::Store& store = engine().store();
    // The pick has to equal the customer's wish exactly. A customer without a Registerinfo never
    // matches and is handled as declined.
    bool matching = Ri.alive() && PlayerState == Ri->State;
    if (matching) {
        // The fee, the count and (from the third) the workout flag are saved together.
        ih::Store::Batch registration(store, "the registration");
        if (int amount = fee(Ri->State); amount != 0)
            if (CoinManager* wallet = CoinManager::instance) wallet->UpdateCoins(CoinType::Coins, amount);
        store.write_int("FistPersonisRegisterd", 1);
        store.write_int(keys::TotalRegisterd, CoinManager::saturating_add(store.read_int(keys::TotalRegisterd), 1));
        // Read back after the write, so the registration just made counts: a stored 2 has become 3
        // and passes, while a stored 1 has become 2 and does not. Later registrations pass as
        // well.
        if (store.read_int(keys::TotalRegisterd) > 2) gm->CheckForAiToWorkout();
        registration.commit();
        gm->RegisterText->set_active(true);
        engine().device().play_sound("coin");
    } else {
        gm->DeclinedText->set_active(true);
    }
    // Matching or not, the customer leaves towards a randomly drawn spawn point.
    if (!gm->AIPersonSpawnPoints.empty() && AiiHandler.alive()) {
        auto index = static_cast<std::size_t>(engine().device().random_int(0, static_cast<int>(gm->AIPersonSpawnPoints.size())));
        if (ih::SceneObject* exit = gm->AIPersonSpawnPoints[index].get())
            AiiHandler->MoveToDestination(exit->transform().position());
    }
    if (TempAi.alive()) engine().remove(*TempAi, 15.0f);
    // Before any customer stood idle at the desk there is no controller to wake.
    if (Anim.alive()) Anim->set_bool("Idle", false);
    // Has to come after the old customer is sent off and its removal ordered, because it
    // overwrites TempAi and AiiHandler with the next customer's.
    AskForAiToRegister();
    send_milestone_event(engine(), "Gym_Member_Registered");
    send_milestone_event(engine(), "Gym_User_Now_Managing");
}
