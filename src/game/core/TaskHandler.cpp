/*
 * Switches the guide's scene objects by stage index and keeps the shared Instance pointer in step
 * with the live guide.
 */
#include "game/core/TaskHandler.h"

#include "platform/scene/SetActive.h"

TaskHandler* TaskHandler::Instance = nullptr;

void TaskHandler::describe(ih::Describe<TaskHandler>& d) {
    d.field("PARTS", &TaskHandler::PARTS)
        .field("Tasks", &TaskHandler::Tasks)
        .field("Tick", &TaskHandler::Tick)
        .field("Highlight", &TaskHandler::Highlight)
        .field("TaskText", &TaskHandler::TaskText)
        .op("CurrentTask", &TaskHandler::CurrentTask)
        .op("CompletedTask", &TaskHandler::CompletedTask);
}

TaskHandler::~TaskHandler() {
    // A newer guide may already hold the slot when this one goes, so only the current holder
    // clears it.
    if (Instance == this) Instance = nullptr;
}

void TaskHandler::on_create() { Instance = this; }

void TaskHandler::CurrentTask(int Index) {
    ih::set_active_if_alive(Highlight, false);
    ih::set_entry_active(Highlight, Index, true);
}

void TaskHandler::CompletedTask(int Index) {
    // Index is inclusive: 2 ticks entries 0, 1 and 2. A negative Index ticks nothing, and one past
    // the list stops at its end.
    for (long i = 0; i <= Index && static_cast<std::size_t>(i) < Tick.size(); ++i) ih::set_entry_active(Tick, i, true);
}

void TaskHandler::set_task_text(const std::string& text) {
    if (TaskText.alive()) TaskText->text = text;
}
