/*
 * Runs the renaming of the gym, from the camera flight to the saved name. ChangeTheName swaps the
 * player's view for a second camera and sends it towards the board; on_frame keeps it turning to
 * the chosen object until Delay fixes its final pose and opens the keyboard. OnEnter stores the
 * sign's text, undoes the view change and moves the game on to its next task. The sign's label
 * itself holds the name while it is edited.
 */
#include "game/naming/NameManager.h"

#include "game/core/GameManager.h"
#include "game/core/ProgressKeys.h"
#include "game/core/TaskHandler.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/SetActive.h"
#include "platform/ui/Canvas.h"

NameManager* NameManager::instance = nullptr;

void NameManager::describe(ih::Describe<NameManager>& d) {
    d.field("Player", &NameManager::Player)
        .field("PlayerCamera", &NameManager::PlayerCamera)
        .field("CameraPosition", &NameManager::CameraPosition)
        .field("CameraRotaion", &NameManager::CameraRotaion)
        .field("BoardPosition", &NameManager::BoardPosition)
        .field("KeyBoardCanvas", &NameManager::KeyBoardCanvas)
        .field("ChangeAbleNameText", &NameManager::ChangeAbleNameText)
        .field("PlayerCanvas", &NameManager::PlayerCanvas)
        .field("FpsCamera", &NameManager::FpsCamera)
        .op("ChangeTheName", &NameManager::ChangeTheName)
        .op("Delay", &NameManager::Delay)
        .op("OnEnter", &NameManager::OnEnter)
        .op("TempNameChangeTrigger", &NameManager::TempNameChangeTrigger);
}

// A manager created later may already have taken over the pointer, so only the current holder
// clears it.
NameManager::~NameManager() {
    if (instance == this) instance = nullptr;
}

void NameManager::on_create() { instance = this; }

std::string NameManager::sign_text() const {
    ih::SceneObject* sign = ChangeAbleNameText.get();
    auto* label = sign ? sign->get_component<ih::Text>() : nullptr;
    return label ? label->text : "";
}

void NameManager::set_sign_text(const std::string& text) {
    ih::SceneObject* sign = ChangeAbleNameText.get();
    if (auto* label = sign ? sign->get_component<ih::Text>() : nullptr) label->text = text;
}

// While FirstOpen reads 0, a placeholder name is stored and the flag becomes 1, so later
// activations leave a chosen name alone. The sign then shows whatever the store holds.
void NameManager::on_activate() {
    ih::Store& store = engine().store();
    if (store.read_int("FirstOpen") == 0) {
        ih::Store::Batch first_name(store, "the gym's first name");
        store.write_int("FirstOpen", 1);
        store.write_string("GymName", "EnterGymName");
        first_name.commit();
    }
    set_sign_text(store.read_string("GymName"));
}

void NameManager::ChangeTheName(ih::ObjectRef Look) {
    FpsCamera->set_active(false);
    PlayerCamera->set_active(true);
    ih::Transform& cam = PlayerCamera->transform();
    // The renaming camera starts from the player's viewpoint, so the switch between cameras shows
    // no jump.
    cam.set_position(FpsCamera->transform().position());
    cam.set_rotation(FpsCamera->transform().rotation());
    PlayerCanvas->set_active(false);
    // Saved before the flight begins; OnEnter puts the camera back to this pose.
    CameraPosition = cam.position();
    CameraRotaion = cam.rotation();
    Player->set_active(false);
    engine().tweens().move(PlayerCamera, BoardPosition->transform().position(), 2.0f);
    // Matches the 2 s of the move, so the keyboard opens as the camera arrives.
    call_later("Delay", 2.0f);
    CanLook = true;
    ObjectToLook = Look;
}

// Asks for a fresh turn on each frame while CanLook is set, since the direction to the target
// changes as the camera moves.
void NameManager::on_frame() {
    if (!CanLook || !ObjectToLook.alive()) return;
    engine().tweens().look_at(PlayerCamera, ObjectToLook->transform().position(), 2.0f);
}

void NameManager::Delay() {
    KeyBoardCanvas->set_active(true);
    CanLook = false;
    // Running tweens are stopped first; one still active could move the camera off the exact pose
    // set below.
    engine().tweens().kill(PlayerCamera);
    PlayerCamera->transform().set_position(BoardPosition->transform().position());
    PlayerCamera->transform().set_rotation(BoardPosition->transform().rotation());
}

void NameManager::OnEnter() {
    ih::Store& store = engine().store();
    // The name and its flag are saved together.
    ih::Store::Batch naming(store, "the gym's name");
    // Whatever the label shows is saved, an empty text included.
    store.write_string("GymName", sign_text());
    PlayerCamera->transform().set_position(CameraPosition);
    PlayerCamera->transform().set_rotation(CameraRotaion);
    KeyBoardCanvas->set_active(false);
    Player->set_active(true);
    PlayerCanvas->set_active(true);
    FpsCamera->set_active(true);
    PlayerCamera->set_active(false);
    store.write_int(keys::NameChanged, 1);
    naming.commit();
    if (GameManager* gm = GameManager::Instance)
        for (auto& collider : gm->TrashColliders)
            if (collider.alive()) collider->set_enabled(true);
    if (TaskHandler* tasks = TaskHandler::Instance) {
        tasks->CurrentTask(2);
        // Switches on entries 0 and 1 of Tick.
        for (long i = 0; i < 2; ++i) ih::set_entry_active(tasks->Tick, i, true);
    }
}

// Clears only the label; the stored name stays until OnEnter writes it.
void NameManager::TempNameChangeTrigger() { set_sign_text(""); }
