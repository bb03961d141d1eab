#pragma once
// The task guide: task items on two pages, one highlighted as the current task, finished ones
// ticked, and a label with the current instruction. Other components write its fields at their
// milestones. Scene fields: PARTS (pages), Tasks, Tick and Highlight (indexed by stage),
// TaskText (the instruction label).
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Canvas.h"

class TaskHandler : public ih::Component {
public:
    static constexpr const char* type_name = "TaskHandler";
    static void describe(ih::Describe<TaskHandler>& d);

    // Set when the guide is created, so the game manager's restore finds it before anything
    // starts; null until then and once it is gone.
    static TaskHandler* Instance;

    std::vector<ih::ObjectRef> PARTS;
    std::vector<ih::ObjectRef> Tasks;
    std::vector<ih::ObjectRef> Tick;
    std::vector<ih::ObjectRef> Highlight;
    ih::Ref<ih::Text> TaskText;

    ~TaskHandler() override;
    void on_create() override;

    void CurrentTask(int Index);
    void CompletedTask(int Index);

    // Sets the instruction label's text.
    void set_task_text(const std::string& text);
};
