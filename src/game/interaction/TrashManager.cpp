/*
 * Activates one randomly picked entry of Trash; an empty list returns before the draw.
 */
#include "game/interaction/TrashManager.h"

#include "platform/Engine.h"
#include "platform/scene/SetActive.h"

void TrashManager::StartMakingTrash() {
    if (Trash.empty()) return;
    int index = engine().device().random_int(0, static_cast<int>(Trash.size()));
    ih::set_entry_active(Trash, index, true);
}
