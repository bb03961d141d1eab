#pragma once
// The gym scene's central component: holds the scene objects several behaviours act on and,
// when it starts, restores the stage the saved progress reached (doors, name sign, garbage,
// spawn points, task guide, first registration customer).
#include "game/interaction/TrashManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Canvas.h"

class TaskHandler;
class PriceContainer;
class BuyManager;
class RegisterManager;

class GameManager : public ih::Component {
public:
    static constexpr const char* type_name = "GameManager";
    static void describe(ih::Describe<GameManager>& d);

    // Null until the start-up restore reaches its end, then this manager for the life of the
    // scene; null again once it is gone. Components starting in the same frame hold a
    // scene-wired GM instead (desk, machines, spots) or wait for it (the look ray).
    static GameManager* Instance;

    ih::ObjectRef GymPurchaseTrigger;
    ih::ObjectRef NameTrigger;
    ih::Ref<ih::Text> textBox;
    ih::Ref<ih::Text> printBox;
    std::vector<ih::ObjectRef> GymDoors;
    ih::ObjectRef AllTrash;
    std::vector<ih::Ref<ih::BoxCollider>> TrashColliders;
    int TotalTrashCollected = 0;
    ih::ObjectRef BuyPanel;
    ih::ObjectRef PlacePanel;
    ih::ObjectRef RegisterPanel;
    std::vector<ih::ObjectRef> SpawnPoints;
    ih::ObjectRef GarbageCollectParticle;
    ih::ObjectRef GarbageFiller;
    ih::ObjectRef TempNameTrigger;
    ih::ObjectRef SelectedSpawnPoint;
    std::vector<ih::ObjectRef> SpawnParticle;
    ih::ObjectRef NoItemPanel;
    ih::ObjectRef NotEnoughCash;
    std::vector<ih::Ref<PriceContainer>> ItemsButton;
    std::vector<ih::ObjectRef> AIPerson;
    std::vector<ih::ObjectRef> AIPersonForRegister;
    std::vector<ih::ObjectRef> Machines;
    std::vector<ih::ObjectRef> AIPersonSpawnPoints;
    ih::ObjectRef ComputerCamera;
    ih::ObjectRef ComputerCamPoint;
    ih::ObjectRef Player;
    ih::ObjectRef PlayerCamera;
    ih::ObjectRef PlayeCanvas;
    std::string DumbellPref = "Dumbell";
    std::string TreadMillPref = "TreadMill";
    std::string CyclePref = "Cycle";
    std::string LatMachinePref = "LatMachine";
    bool ISBusy = false;
    std::vector<ih::ObjectRef> ActiveMachines;
    ih::Ref<RegisterManager> RM;
    ih::Ref<::BuyManager> BuyManager;  // no operation reads it
    ih::ObjectRef RegisterText;
    ih::ObjectRef DeclinedText;
    ih::Ref<TrashManager> TM;

    ~GameManager() override;
    // The start-up restore.
    void on_start() override;

    // The keyboard's editing of the typing label (textBox) and the submit label (printBox). A
    // name has no length limit: the labels draw a long one shrunk and cut, the save keeps it whole.
    void AddLetter(std::string letter);
    void DeleteLetter();
    void SubmitWord();

    // The registration view: the computer camera glides to the screen, the panel follows.
    void AskForRegiter();
    void ComputerCamDelay();
    // Starts every placed machine, once per save.
    void CheckForAiToWorkout();

    // The owned-item counter key of an equipment kind (0 dumbbell, 1 cycle, 2 treadmill,
    // 3 lat machine); empty for any other kind.
    const std::string& counter_key(int kind) const;

private:
    // The task guide whose label the restore writes: the guide's Instance, taken at the clean-up
    // step (or the placement step when the save skipped it).
    ih::Ref<TaskHandler> TH;
};
