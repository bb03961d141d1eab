/*
 * Shows progress through a list of tasks by switching scene objects on and off: one highlight for
 * the current task, ticks for the finished ones, and a text. The object lists are fields published
 * in `describe`, and `Instance` points to the component created last.
 */
#include "core/TaskHandler.h"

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
    // A newer component may have taken `Instance` over, so only its own pointer is cleared.
    if (Instance == this) Instance = nullptr;
}

void TaskHandler::on_create() { Instance = this; }

namespace {

// An index outside the list or an object that is gone is ignored.
void set_entry_active(const std::vector<ih::ObjectRef>& list, int index, bool active) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
    if (ih::SceneObject* o = list[static_cast<std::size_t>(index)].get()) o->set_active(active);
}

}  // namespace

// An index outside the list, such as -1, leaves every highlight off.
void TaskHandler::CurrentTask(int Index) {
    for (auto& h : Highlight)
        if (h.alive()) h->set_active(false);
    set_entry_active(Highlight, Index, true);
}

// Index 2 switches on ticks 0, 1 and 2; ticks are not switched off here.
void TaskHandler::CompletedTask(int Index) {
    for (int i = 0; i <= Index && static_cast<std::size_t>(i) < Tick.size(); ++i) set_entry_active(Tick, i, true);
}

void TaskHandler::set_task_text(const std::string& text) {
    if (TaskText.alive()) TaskText->text = text;
}
