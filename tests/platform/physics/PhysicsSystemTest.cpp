// The collision world follows the scene: a collider carried by a parent that moves, or that is
// given a new parent, is found at its new place by the next ray, with no physics step between.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"

namespace ih {
namespace {

// A ray down onto the floor at x: the collider's object, or null.
SceneObject* hit_at(Engine& engine, float x) {
    auto hit = physics(engine).raycast({x, 10, 0}, {0, -1, 0}, 20.0f);
    return hit ? &hit->collider->object() : nullptr;
}

TEST(PhysicsSystem, RaysSeeCollidersWhereTheirParentsPutThem) {
    Engine engine;
    SceneObject& cart = engine.create_object("Cart");
    SceneObject& box = engine.create_object("Box", &cart);
    engine.add_component<BoxCollider>(box);
    SceneObject& shelf = engine.create_object("Shelf");
    shelf.transform().set_position({-20, 0, 0});
    engine.frame(1.0 / 60.0);
    ASSERT_EQ(hit_at(engine, 0), &box);

    cart.transform().set_position({5, 0, 0});
    EXPECT_EQ(hit_at(engine, 0), nullptr);
    EXPECT_EQ(hit_at(engine, 5), &box);

    // Local place kept: the box goes with its new parent.
    engine.set_parent(box, &shelf, false);
    EXPECT_EQ(hit_at(engine, 5), nullptr);
    EXPECT_EQ(hit_at(engine, -20), &box);

    // Still right after steps with nothing moving, and once something moves again.
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(hit_at(engine, -20), &box);
    shelf.transform().set_local_rotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    box.transform().set_local_position({2, 0, 0});
    EXPECT_EQ(hit_at(engine, -22), &box);
}

// Only what moved is looked at: a box moved while switched off is found where it stands once it
// is on again, and one moved just before it goes leaves nothing behind.
TEST(PhysicsSystem, ABoxMovedWhileOffOrAsItGoesIsNeverLeftBehind) {
    Engine engine;
    SceneObject& crate = engine.create_object("Crate");
    engine.add_component<BoxCollider>(crate);
    engine.frame(1.0 / 60.0);
    crate.set_active(false);
    crate.transform().set_position({5, 0, 0});
    EXPECT_EQ(hit_at(engine, 5), nullptr);
    crate.set_active(true);
    EXPECT_EQ(hit_at(engine, 5), &crate);
    EXPECT_EQ(hit_at(engine, 0), nullptr);

    // Moved after the frame's step, then removed at its end.
    engine.remove(crate);
    engine.draw = [&] { crate.transform().set_position({7, 0, 0}); };
    engine.frame(1.0 / 60.0);
    engine.draw = nullptr;
    EXPECT_EQ(hit_at(engine, 7), nullptr);
    EXPECT_EQ(hit_at(engine, 5), nullptr);
}

}  // namespace
}  // namespace ih
