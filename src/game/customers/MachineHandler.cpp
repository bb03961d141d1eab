/*
 * Runs an endless round of customers for one machine. AskForAi copies a customer and sends it
 * here, its AiHandler calls OnReachDestination on arrival, and StartWorkout hides it behind a
 * posed figure before sending it home. The arrival at home comes through the same
 * OnReachDestination, which removes the customer and schedules the next AskForAi. WorkoutDone is
 * what tells the two arrivals apart.
 */
#include "game/customers/MachineHandler.h"

#include <cstdio>

#include "game/core/GameManager.h"
#include "game/core/ProgressKeys.h"
#include "game/core/TaskHandler.h"
#include "game/customers/RegisterManager.h"
#include "platform/Engine.h"
#include "platform/scene/SetActive.h"

void MachineHandler::describe(ih::Describe<MachineHandler>& d) {
    d.field("WorkoutPersons", &MachineHandler::WorkoutPersons)
        .field("AiiHandler", &MachineHandler::AiiHandler)
        .field("AiOrignalPos", &MachineHandler::AiOrignalPos)
        .field("SelectedAi", &MachineHandler::SelectedAi)
        .field("SelectedAiObject", &MachineHandler::SelectedAiObject)
        .field("AlreadeAsked", &MachineHandler::AlreadeAsked)
        .field("WorkoutDone", &MachineHandler::WorkoutDone)
        .field("GM", &MachineHandler::GM)
        .op("AskForAi", &MachineHandler::AskForAi)
        .op("OnReachDestination", &MachineHandler::OnReachDestination);
}

namespace {

// How positions read in the log: "(x, y, z)" with two decimals.
std::string position_text(glm::vec3 p) {
    // snprintf cuts the text at 95 characters, so very large coordinates cannot overrun the
    // buffer.
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buf;
}

}  // namespace

void MachineHandler::on_start() {
    if (GM.alive()) GM->ActiveMachines.push_back(object().ref());
    // A stored count of 2 schedules nothing; 3 starts the round.
    if (engine().store().read_int(keys::TotalRegisterd) > 2) call_later("AskForAi", 0.0f);
}

void MachineHandler::AskForAi() {
    // Cleared first, so that the next arrival counts as reaching the machine and not as coming
    // home.
    WorkoutDone = false;
    if (!GM.alive()) return;
    if (engine().store().read_int(keys::TotalRegisterd) > 2) {
        if (GM->AIPerson.empty() || GM->AIPersonSpawnPoints.empty()) {
            engine().log().error("No workout customer can come: the scene lists no customer templates or spawn points");
            return;
        }
        ih::Device& device = engine().device();
        // The same number later picks the figure in StartWorkout, so the templates and
        // WorkoutPersons have to keep one order.
        SelectedAi = device.random_int(0, static_cast<int>(GM->AIPerson.size()));
        auto spot = static_cast<std::size_t>(device.random_int(0, static_cast<int>(GM->AIPersonSpawnPoints.size())));
        ih::SceneObject* spawn = GM->AIPersonSpawnPoints[spot].get();
        ih::SceneObject* tmpl = GM->AIPerson[static_cast<std::size_t>(SelectedAi)].get();
        if (!spawn || !tmpl) return;
        engine().log().error(position_text(spawn->transform().position()));
        ih::SceneObject& customer = engine().create_copy(*tmpl, spawn->transform().position(), spawn->transform().rotation());
        SelectedAiObject = customer.ref();
        // The start position doubles as the way out: StartWorkout sends the customer back to it.
        AiOrignalPos = customer.transform().position();
        auto* handler = customer.get_component<AiHandler>();
        AiiHandler = handler ? handler->ref_as<AiHandler>() : ih::Ref<AiHandler>();
        if (!handler) return;
        // AiHandler reports to a machine only while its ForRegister is false, and nothing here
        // sets that, so the template has to carry it.
        handler->MyMachine = ref_as<MachineHandler>();
        // The customer walks to the parent's position, or to the machine's own when it has no
        // parent.
        ih::SceneObject* spot_object = object().parent();
        handler->MoveToDestination(spot_object ? spot_object->transform().position() : object().transform().position());
    } else if (!AlreadeAsked) {
        if (GameManager* gm = GameManager::Instance; gm && gm->RM.alive()) gm->RM->AskForAiToRegister();
        AlreadeAsked = true;
    }
}

void MachineHandler::OnReachDestination() {
    // Second arrival: the customer is back where it started. It is hidden and removed, and the
    // next one is asked for 2 s later.
    if (WorkoutDone) {
        if (SelectedAiObject.alive()) {
            SelectedAiObject->set_active(false);
            engine().remove(*SelectedAiObject);
        }
        call_later("AskForAi", 2.0f);
        return;
    }
    // Set before the workout begins, so the next report from this customer is taken as the walk
    // home.
    WorkoutDone = true;
    start_sequence(StartWorkout());
    ih::SceneObject* spot = object().parent();
    engine().log().error(spot ? spot->name : object().name);
    if (GM.alive() && GM->TM.alive()) GM->TM->StartMakingTrash();
    ih::Store& store = engine().store();
    // The stored flag makes the text change happen at the first workout only, not again for later
    // customers or machines.
    if (store.read_int("ManageYourGym") == 0) {
        store.write_int("ManageYourGym", 1);
        if (TaskHandler* tasks = TaskHandler::Instance) tasks->set_task_text("Manage Your Gym");
    }
}

ih::Sequence MachineHandler::StartWorkout() {
    // All figures go off first, so one left on from the scene or an earlier round cannot show
    // beside the new one.
    ih::set_active_if_alive(WorkoutPersons, false);
    // A machine without a figure for this customer still runs the workout, unseen.
    auto pick = static_cast<std::size_t>(SelectedAi);
    ih::ObjectRef figure = pick < WorkoutPersons.size() ? WorkoutPersons[pick] : ih::ObjectRef();
    ih::set_active_if_alive(figure, true);
    ih::set_active_if_alive(SelectedAiObject, false);
    co_await ih::wait_game(10.0f);
    ih::set_active_if_alive(figure, false);
    ih::set_active_if_alive(SelectedAiObject, true);
    // Ten seconds have passed since the sequence began, so the customer's handler is checked again
    // before it is used.
    if (AiiHandler.alive()) AiiHandler->MoveToDestination(AiOrignalPos);
}
