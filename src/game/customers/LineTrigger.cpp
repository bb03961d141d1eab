/*
 * Holds a registration customer at the desk and tells the rest of the game about it through the
 * manager's busy flag, the shared IsRegister flag and the guide's text. Entering raises the busy
 * flag and leaving drops it.
 */
#include "game/customers/LineTrigger.h"

#include "game/core/GameManager.h"
#include "game/core/TaskHandler.h"
#include "game/customers/AiHandler.h"
#include "game/customers/Registerinfo.h"
#include "platform/Engine.h"
#include "platform/navigation/NavAgent.h"

void LineTrigger::on_trigger_enter(ih::BoxCollider& other) {
    ih::SceneObject& customer = other.object();
    // Registerinfo is what marks a registration customer; other colliders pass through without
    // effect.
    if (!customer.get_component<Registerinfo>()) return;
    if (GameManager* gm = GameManager::Instance) gm->ISBusy = true;
    RegisterManager::IsRegister = true;
    engine().log().error("Ai Line me aii");
    customer.transform().set_position(object().transform().position());
    customer.transform().set_rotation(object().transform().rotation());
    // The walk and its arrival checks stay off while the customer waits. RegisterManager::Save
    // switches both back on before it sends the customer away.
    if (auto* handler = customer.get_component<AiHandler>()) handler->set_enabled(false);
    if (auto* agent = customer.get_component<ih::NavAgent>()) agent->set_enabled(false);
    if (TaskHandler* tasks = TaskHandler::Instance) tasks->set_task_text("GO To the Computer To Register Customers");
}

void LineTrigger::on_trigger_leave(ih::BoxCollider& other) {
    if (!other.object().get_component<Registerinfo>()) return;
    if (GameManager* gm = GameManager::Instance) gm->ISBusy = false;
    if (TaskHandler* tasks = TaskHandler::Instance) tasks->set_task_text("Manage Your Gym Equipments");
}
