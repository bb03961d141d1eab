/*
 * Steers a navigation agent and detects arrival by measuring the distance itself in the physics
 * step. An arrival goes to one owner, chosen by ForRegister, and then Flag blocks further reports
 * until Delay clears it.
 */
#include "game/customers/AiHandler.h"

#include "game/customers/MachineHandler.h"
#include "game/customers/RegisterManager.h"
#include "platform/Engine.h"

namespace {
const char* const no_agent_line = "NavMeshAgent component not found on this object!";
}

void AiHandler::describe(ih::Describe<AiHandler>& d) {
    d.field("navMeshAgent", &AiHandler::navMeshAgent)
        .field("MyMachine", &AiHandler::MyMachine)
        .field("MyRegister", &AiHandler::MyRegister)
        .field("ForRegister", &AiHandler::ForRegister)
        .field("CurrentTarget", &AiHandler::CurrentTarget)
        .field("Flag", &AiHandler::Flag)
        .op("Delay", &AiHandler::Delay);
}

void AiHandler::on_create() {
    if (!navMeshAgent.alive()) engine().log().error(no_agent_line);
}

void AiHandler::MoveToDestination(glm::vec3 targetTransform) {
    if (!navMeshAgent.alive()) {
        engine().log().error(no_agent_line);
        return;
    }
    navMeshAgent->set_destination(targetTransform);
    // Stored only when the agent took the order, so the arrival test measures against the point
    // the agent was really sent to.
    CurrentTarget = targetTransform;
}

void AiHandler::on_physics_step() {
    if (Flag || !navMeshAgent.alive()) return;
    if (glm::distance(CurrentTarget, object().transform().position()) > 1.0f) return;
    engine().log().info("AI has reached its destination!");
    // Taken before the report because the owner may remove this customer while handling it, as
    // MachineHandler does after the walk home. The check after the call then keeps Flag and the
    // timer from being touched on a dead object.
    ih::ObjectRef self = object().ref();
    // An owner that never set itself has nobody to tell; the latch still guards the repeats.
    if (ForRegister) {
        if (MyRegister.alive()) MyRegister->OnReachDestination();
    } else if (MyMachine.alive()) {
        MyMachine->OnReachDestination();
    }
    if (!self.alive()) return;
    Flag = true;
    call_later("Delay", 2.0f);
}

void AiHandler::Delay() { Flag = false; }
