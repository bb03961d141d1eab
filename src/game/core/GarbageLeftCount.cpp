/*
 * Rebuilds the remaining count each frame and touches the label only when the text differs,
 * leaving it empty once GarbageDone is 1.
 */
#include "game/core/GarbageLeftCount.h"

#include <algorithm>

#include "game/core/GameManager.h"
#include "game/core/ProgressKeys.h"
#include "platform/Engine.h"

void GarbageLeftCount::on_frame() {
    const GameManager* gm = GameManager::Instance;
    if (!Label.alive() || !gm) return;
    std::string text;
    if (engine().store().read_int(keys::GarbageDone) != 1) {
        // Counts list entries whether alive or not: 12 entries with 5 collected give "7 left".
        int left = std::max(0, static_cast<int>(gm->TrashColliders.size()) - gm->TotalTrashCollected);
        text = std::to_string(left) + " left";
    }
    if (Label->text != text) Label->text = std::move(text);
}
