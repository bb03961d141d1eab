// Switching objects through references that may be empty or dead.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/scene/SetActive.h"

namespace ih {
namespace {

TEST(SetActive, SkipsEmptyAndRemovedReferencesAndMissingEntries) {
    Engine engine;
    SceneObject& kept = engine.create_object("Kept");
    SceneObject& gone = engine.create_object("Gone");
    ObjectRef gone_ref = gone.ref();
    engine.remove(gone);
    // The removal must have taken effect by the end of this frame. The assert makes sure the
    // reference is dead before it is used.
    engine.frame(1.0 / 60);
    ASSERT_FALSE(gone_ref.alive());

    // Dead, empty, alive: two unusable entries come before Kept.
    std::vector<ObjectRef> list{gone_ref, ObjectRef(), kept.ref()};
    set_active_if_alive(list, false);
    EXPECT_FALSE(kept.active_self());
    set_active_if_alive(gone_ref, true);
    set_active_if_alive(ObjectRef(), true);

    // -1 lies below the list and 3 equals its size, so both must be ignored.
    for (long index : {-1L, 0L, 1L, 3L}) set_entry_active(list, index, true);
    EXPECT_FALSE(kept.active_self()) << "only entry 2 names the object";
    set_entry_active(list, 2, true);
    EXPECT_TRUE(kept.active_self());
}

}  // namespace
}  // namespace ih
