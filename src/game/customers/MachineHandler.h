#pragma once
// A placed workout machine: once three registrations are counted it calls workout customers one
// after another; each walks in, works out for 10 s as one of the machine's posed figures,
// leaves a piece of trash and walks back out. Scene fields: WorkoutPersons (one posed figure per
// workout customer template, in the game manager's AIPerson order), GM (the game manager: a
// machine starts while the manager's restore may still be running).
#include "game/customers/AiHandler.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/time/Sequence.h"

class GameManager;

class MachineHandler : public ih::Component {
public:
    static constexpr const char* type_name = "MachineHandler";
    static void describe(ih::Describe<MachineHandler>& d);

    std::vector<ih::ObjectRef> WorkoutPersons;
    ih::Ref<AiHandler> AiiHandler;
    glm::vec3 AiOrignalPos{0.0f};
    int SelectedAi = 0;
    ih::ObjectRef SelectedAiObject;
    bool AlreadeAsked = false;
    bool WorkoutDone = false;
    ih::Ref<GameManager> GM;

    void on_start() override;

    void AskForAi();
    void OnReachDestination();

private:
    ih::Sequence StartWorkout();
};
