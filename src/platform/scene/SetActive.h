#pragma once
// Switching referenced objects on and off when they may be gone: a dead or empty reference (a
// removed object, a field the scene left unset) is skipped, never dereferenced.
#include <vector>

#include "platform/scene/Handle.h"

namespace ih {

void set_active_if_alive(const ObjectRef& object, bool active);
// Every live entry of the list.
void set_active_if_alive(const std::vector<ObjectRef>& objects, bool active);
// Entry `index` of the list, when the list has it (a negative index has none) and it is alive.
void set_entry_active(const std::vector<ObjectRef>& objects, long index, bool active);

}  // namespace ih
