#pragma once
// Makes a random piece of trash appear each time a workout begins. Scene field: Trash.
#include "platform/scene/TypeRegistry.h"

class TrashManager : public ih::Component {
public:
    static constexpr const char* type_name = "TrashManager";
    static void describe(ih::Describe<TrashManager>& d) {
        d.field("Trash", &TrashManager::Trash).op("StartMakingTrash", &TrashManager::StartMakingTrash);
    }

    std::vector<ih::ObjectRef> Trash;

    void StartMakingTrash();
};
