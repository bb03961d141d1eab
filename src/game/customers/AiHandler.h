#pragma once
// A customer's walk: goes where its owner sends it and, each physics step, reports arriving
// within 1.0 of that destination (height included) to its owner, the desk or a machine.
// After a report it stays quiet for 2 s of game time. Scene fields: navMeshAgent, ForRegister.
#include "platform/navigation/NavAgent.h"
#include "platform/scene/TypeRegistry.h"

class MachineHandler;
class RegisterManager;

class AiHandler : public ih::Component {
public:
    static constexpr const char* type_name = "AiHandler";
    static void describe(ih::Describe<AiHandler>& d);

    ih::Ref<ih::NavAgent> navMeshAgent;
    ih::Ref<MachineHandler> MyMachine;
    ih::Ref<RegisterManager> MyRegister;
    bool ForRegister = false;
    glm::vec3 CurrentTarget{0.0f};
    bool Flag = false;

    void on_create() override;
    void on_physics_step() override;

    void MoveToDestination(glm::vec3 targetTransform);
    void Delay();
};
