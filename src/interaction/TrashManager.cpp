/*
 * Switches on one randomly picked Trash object; an empty list or a gone object does nothing.
 */
#include "interaction/TrashManager.h"

#include "platform/Engine.h"

void TrashManager::StartMakingTrash() {
    if (Trash.empty()) return;
    int index = engine().device().random_int(0, static_cast<int>(Trash.size()));
    if (ih::SceneObject* item = Trash[static_cast<std::size_t>(index)].get()) item->set_active(true);
}
