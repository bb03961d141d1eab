/*
 * Routes single, by-index and whole-list switching through one null check; a list entry's
 * reference is looked up only when its turn comes.
 */
#include "platform/scene/SetActive.h"

#include "platform/scene/SceneObject.h"

namespace ih {

void set_active_if_alive(const ObjectRef& object, bool active) {
    if (SceneObject* o = object.get()) o->set_active(active);
}

void set_active_if_alive(const std::vector<ObjectRef>& objects, bool active) {
    for (const auto& object : objects) set_active_if_alive(object, active);
}

void set_entry_active(const std::vector<ObjectRef>& objects, long index, bool active) {
    // With three entries, 0 to 2 pass, while -1 and 3 change nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= objects.size()) return;
    set_active_if_alive(objects[static_cast<std::size_t>(index)], active);
}

}  // namespace ih
