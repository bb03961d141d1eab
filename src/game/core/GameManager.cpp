/*
 * Brings the gym scene to the stage held in the saved progress flags, then serves the typing
 * labels, the registration view and the first workout call. The restore applies its stages in a
 * fixed order: purchase, name, clean-up, first machine. A later stage switches off or overwrites
 * what an earlier one set, so the order must stay. Scene objects are held as references that can
 * die, and the task guide may be absent, so both are tested where the restore can do without them.
 */
#include "game/core/GameManager.h"

#include "game/core/ProgressKeys.h"
#include "game/core/TaskHandler.h"
#include "game/customers/MachineHandler.h"
#include "game/customers/RegisterManager.h"
#include "game/economy/BuyManager.h"
#include "game/economy/PriceContainer.h"
#include "platform/Engine.h"
#include "platform/scene/SetActive.h"
#include "platform/text/Utf8.h"
#include "platform/tween/Tween.h"
#include "game/services/AnalyticsManager.h"

GameManager* GameManager::Instance = nullptr;

// The four equipment key strings (DumbellPref and its siblings) and TH are not registered here, so
// the keys keep their header defaults unless code changes them.
void GameManager::describe(ih::Describe<GameManager>& d) {
    d.field("GymPurchaseTrigger", &GameManager::GymPurchaseTrigger)
        .field("NameTrigger", &GameManager::NameTrigger)
        .field("textBox", &GameManager::textBox)
        .field("printBox", &GameManager::printBox)
        .field("GymDoors", &GameManager::GymDoors)
        .field("AllTrash", &GameManager::AllTrash)
        .field("TrashColliders", &GameManager::TrashColliders)
        .field("TotalTrashCollected", &GameManager::TotalTrashCollected)
        .field("BuyPanel", &GameManager::BuyPanel)
        .field("PlacePanel", &GameManager::PlacePanel)
        .field("RegisterPanel", &GameManager::RegisterPanel)
        .field("SpawnPoints", &GameManager::SpawnPoints)
        .field("GarbageCollectParticle", &GameManager::GarbageCollectParticle)
        .field("GarbageFiller", &GameManager::GarbageFiller)
        .field("TempNameTrigger", &GameManager::TempNameTrigger)
        .field("SelectedSpawnPoint", &GameManager::SelectedSpawnPoint)
        .field("SpawnParticle", &GameManager::SpawnParticle)
        .field("NoItemPanel", &GameManager::NoItemPanel)
        .field("NotEnoughCash", &GameManager::NotEnoughCash)
        .field("ItemsButton", &GameManager::ItemsButton)
        .field("AIPerson", &GameManager::AIPerson)
        .field("AIPersonForRegister", &GameManager::AIPersonForRegister)
        .field("Machines", &GameManager::Machines)
        .field("AIPersonSpawnPoints", &GameManager::AIPersonSpawnPoints)
        .field("ComputerCamera", &GameManager::ComputerCamera)
        .field("ComputerCamPoint", &GameManager::ComputerCamPoint)
        .field("Player", &GameManager::Player)
        .field("PlayerCamera", &GameManager::PlayerCamera)
        .field("PlayeCanvas", &GameManager::PlayeCanvas)
        .field("ISBusy", &GameManager::ISBusy)
        .field("ActiveMachines", &GameManager::ActiveMachines)
        .field("RM", &GameManager::RM)
        .field("BuyManager", &GameManager::BuyManager)
        .field("RegisterText", &GameManager::RegisterText)
        .field("DeclinedText", &GameManager::DeclinedText)
        .field("TM", &GameManager::TM)
        .op("AddLetter", &GameManager::AddLetter)
        .op("DeleteLetter", &GameManager::DeleteLetter)
        .op("SubmitWord", &GameManager::SubmitWord)
        .op("AskForRegiter", &GameManager::AskForRegiter)
        .op("ComputerCamDelay", &GameManager::ComputerCamDelay)
        .op("CheckForAiToWorkout", &GameManager::CheckForAiToWorkout);
}

GameManager::~GameManager() {
    // Only the published manager clears the pointer; one that is destroyed after another has taken
    // its place leaves the newer one in force.
    if (Instance == this) Instance = nullptr;
}

const std::string& GameManager::counter_key(int kind) const {
    // The method returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    switch (kind) {
        case 0: return DumbellPref;
        case 1: return CyclePref;
        case 2: return TreadMillPref;
        case 3: return LatMachinePref;
        default: return none;
    }
}

namespace {

void play_door_tweens(const std::vector<ih::ObjectRef>& doors) {
    for (auto& door : doors)
        if (auto* tween = door.alive() ? door->get_component<ih::Tween>() : nullptr) tween->play();
}

}  // namespace

void GameManager::on_start() {
    ih::Store& store = engine().store();
    if (AnalyticsManager* analytics = AnalyticsManager::Instance; analytics && !analytics->object().marked_for_removal())
        analytics->CustomEventCall("Gym_Game_Started");

    // Spots start hidden whatever the scene says; the clean-up stage below shows them again when
    // GarbageDone is 1.
    ih::set_active_if_alive(SpawnPoints, false);
    // Keeps both lists the same length, so index k means the same spot in each. The loop at the
    // end fills in the "Particle" children; a spot without one keeps an empty reference.
    SpawnParticle.assign(SpawnPoints.size(), ih::ObjectRef());

    TaskHandler* tasks = TaskHandler::Instance;
    if (store.read_int(keys::GymisPurchased) == 1) {
        play_door_tweens(GymDoors);
        GymPurchaseTrigger->set_active(false);
        NameTrigger->set_active(true);
        if (tasks) {
            tasks->CurrentTask(1);
            tasks->CompletedTask(0);
        }
        TempNameTrigger->set_active(true);
    }

    // The flag is applied in both directions: colliders are switched off in an unnamed gym as well
    // as on in a named one, so garbage cannot be picked up before the naming.
    bool named = store.read_int(keys::NameChanged) == 1;
    for (auto& collider : TrashColliders)
        if (collider.alive()) collider->set_enabled(named);
    if (named) {
        if (tasks) {
            tasks->CurrentTask(2);
            tasks->CompletedTask(1);
        }
        // Undoes the purchase stage, which switched this object on a moment ago when both flags
        // are set.
        TempNameTrigger->set_active(false);
    }

    if (store.read_int(keys::GarbageDone) == 1) {
        AllTrash->set_active(false);
        engine().log().error("Garabge Band Hua ");
        if (tasks) {
            tasks->CurrentTask(3);
            ih::set_entry_active(tasks->PARTS, 0, false);
            ih::set_entry_active(tasks->PARTS, 1, true);
        }
        ih::set_active_if_alive(SpawnPoints, true);
        if (tasks) TH = tasks->ref_as<TaskHandler>();
        if (TH.alive()) TH->set_task_text("Purchase Machine From the Computer");
    }

    // Comes after the clean-up stage so that its instruction is the last one written: with both
    // flags at 1, the purchase text is followed at once by the placement text.
    if (store.read_int(keys::FirstMachinePurchased) == 1) {
        if (RM.alive()) RM->AskForAiToRegister();
        // A save with a placed machine but no finished clean-up never comes from play; the label
        // still goes to the scene's task guide rather than nowhere.
        if (!TH.alive() && tasks) TH = tasks->ref_as<TaskHandler>();
        if (TH.alive()) TH->set_task_text("Place Machines on the Given Points");
    }

    // Published only now, so whatever runs inside the restore, such as the call to RM above, does
    // not yet find this manager through Instance.
    Instance = this;

    for (std::size_t k = 0; k < SpawnPoints.size(); ++k)
        if (SpawnPoints[k].alive())
            if (ih::SceneObject* particle = SpawnPoints[k]->find_child("Particle")) SpawnParticle[k] = particle->ref();
}

void GameManager::AddLetter(std::string letter) {
    if (!textBox.alive()) return;
    textBox->text += letter;
}

void GameManager::DeleteLetter() {
    if (!textBox.alive() || textBox->text.empty()) return;
    // The label holds UTF-8: drop the whole last character, never a stray byte of it.
    std::string& text = textBox->text;
    // Walks from the front and remembers where the latest character began. For "aé", which is
    // three bytes, i takes 0 and 1 and stops at 3, so last is 1 and the erase leaves "a".
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size(); i += ih::read_utf8(text, i).size) last = i;
    text.erase(last);
}

void GameManager::SubmitWord() {
    // Copied before the clear below, since printBox must receive the word that textBox is about to
    // lose. Without a live textBox the submitted word is empty.
    std::string word = textBox.alive() ? textBox->text : "";
    if (printBox.alive()) printBox->text = word;
    if (textBox.alive()) textBox->text.clear();
}

void GameManager::AskForRegiter() {
    // The computer camera takes over the player camera's pose before the switch, so the glide
    // starts from the player's own view instead of jumping.
    ih::Transform& cam = ComputerCamera->transform();
    cam.set_position(PlayerCamera->transform().position());
    cam.set_rotation(PlayerCamera->transform().rotation());
    Player->set_active(false);
    PlayeCanvas->set_active(false);
    ComputerCamera->set_active(true);
    glm::vec3 point = ComputerCamPoint->transform().position();
    engine().tweens().move(ComputerCamera, point, 2.0f);
    engine().tweens().look_at(ComputerCamera, point, 2.0f);
    // The string is the name this method has in describe(), so the two must change together. The
    // delay equals the length of both tweens, which makes the panel appear as the glide ends.
    call_later("ComputerCamDelay", 2.0f);
}

void GameManager::ComputerCamDelay() { RegisterPanel->set_active(true); }

void GameManager::CheckForAiToWorkout() {
    ih::Store& store = engine().store();
    if (store.read_int("IsAskedForWorkout") != 0) return;
    // Written before any machine is started, so a second call made while the loop runs returns at
    // once.
    store.write_int("IsAskedForWorkout", 1);
    // Iterates over a copy, so the loop stays valid even if a handler changes ActiveMachines while
    // it runs.
    auto machines = ActiveMachines;
    for (auto& machine : machines)
        if (auto* handler = machine.alive() ? machine->get_component<MachineHandler>() : nullptr) handler->AskForAi();
}
