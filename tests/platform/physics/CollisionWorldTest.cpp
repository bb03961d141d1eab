/*
 * Checks box colliders through the three ways of asking about them: rays, an upright cylinder
 * standing for a body, and trigger events; at the end it checks the rays built from a screen
 * point. Each test fills its own CollisionWorld, so ids and trigger state never carry over between
 * tests. Ray and body queries answer at once from the current poses and descriptions, while
 * trigger changes are only reported by the next update_triggers call, which compares with the
 * contacts of the call before. Most expected numbers are worked out by hand from box sizes and
 * positions, and many cases sit just on either side of a limit.
 */
#include "platform/physics/CollisionWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace ih {

// Here rather than in the anonymous namespace so that gtest finds it by argument lookup.
std::ostream& operator<<(std::ostream& os, const TriggerEvent& e) {
    return os << (e.enter ? "enter(" : "leave(") << e.trigger << ", " << e.other << ")";
}

namespace {

// All 32 bits set, one for each layer a box may have.
constexpr uint32_t all_layers = ~0u;
const glm::vec3 ahead{0, 0, 1};

// A positive yaw turns +Z towards +X and local +X towards -Z; the scaled and turned ray case below
// depends on that direction.
glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
// A positive pitch tips +Z downwards, so the camera case with -30 looks up.
glm::quat pitch(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }

// The default rotation is the identity: glm's quaternion constructor takes w first.
Pose at(glm::vec3 position, glm::quat rotation = {1, 0, 0, 0}, glm::vec3 scale = glm::vec3(1)) {
    return {position, rotation, scale};
}

// Size is the full edge length, not half of it, so a unit box at z = 5 has its near face at 4.5.
BoxDesc box(glm::vec3 size = glm::vec3(1), int layer = 0) {
    BoxDesc d;
    d.size = size;
    d.layer = layer;
    return d;
}

// The default 2 m trigger reaches 1 m from its centre on each axis, the figure the trigger cases
// below count from.
BoxDesc trigger_box(glm::vec3 size = glm::vec3(2)) {
    BoxDesc d = box(size);
    d.trigger = true;
    return d;
}

void expect_near(glm::vec3 got, glm::vec3 want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// --- rays -------------------------------------------------------------------------------------

TEST(CollisionWorldRay, DistanceBoundIsInclusive) {
    CollisionWorld world;
    ColliderId id = world.add_box(box(), at({0, 0, 5.5f}));  // near face at z = 5
    const float inf = std::numeric_limits<float>::infinity();
    // The face is exactly 5 m away, and a limit of exactly 5 must still hit. Distance is in metres
    // whatever the direction's length; measured in multiples of a direction 7 long, it would come
    // out as 5/7. A negative limit and a zero or NaN direction are misses, not errors.
    struct Case {
        float max_distance;
        glm::vec3 direction;
        bool hit;
    } cases[] = {
        {4.999f, ahead, false}, {5.0f, ahead, true},        {5.001f, ahead, true},
        {5.0f, ahead * 7.0f, true},  // unnormalised direction, same distance
        {inf, ahead, true},     {-1.0f, ahead, false},      {100.0f, -ahead, false},
        {100.0f, glm::vec3(0), false}, {100.0f, glm::vec3(0, 0, NAN), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "max " << c.max_distance << " dir z " << c.direction.z);
        auto hit = world.raycast({0, 0, 0}, c.direction, c.max_distance, all_layers);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (!hit) continue;
        EXPECT_EQ(hit->collider, id);
        EXPECT_FLOAT_EQ(hit->distance, 5.0f);
        expect_near(hit->point, {0, 0, 5});
    }
}

TEST(CollisionWorldRay, LayerMask) {
    // Layer n answers to bit n of the mask. Layer 31 is the top bit, which is why the shifts are
    // done on unsigned values.
    struct Case {
        int layer;
        uint32_t mask;
        bool hit;
    } cases[] = {
        {0, 1u, true},        {3, 1u << 3, true},  {3, ~(1u << 3), false},
        {31, 1u << 31, true}, {31, ~(1u << 31), false}, {0, 0u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << " mask " << c.mask);
        CollisionWorld world;
        world.add_box(box(glm::vec3(1), c.layer), at({0, 0, 5}));
        EXPECT_EQ(world.raycast({0, 0, 0}, ahead, 10, c.mask).has_value(), c.hit);
    }
}

TEST(CollisionWorldRay, PassesThroughTriggersAndDisabledBoxes) {
    CollisionWorld world;
    ColliderId trigger = world.add_box(trigger_box(glm::vec3(1)), at({0, 0, 2}));
    BoxDesc off = box();
    off.enabled = false;
    ColliderId disabled = world.add_box(off, at({0, 0, 3}));
    ColliderId solid = world.add_box(box(), at({0, 0, 6}));

    // The boxes stand in line at z = 2, 3 and 6, with the two that must be ignored in front. Each
    // change below makes a nearer one solid, so the hit moves towards the start.
    EXPECT_EQ(world.raycast({0, 0, 0}, ahead, 10, all_layers)->collider, solid);

    world.set_enabled(disabled, true);
    EXPECT_EQ(world.raycast({0, 0, 0}, ahead, 10, all_layers)->collider, disabled);

    // set_desc replaces the whole description, so passing a plain box also clears the trigger
    // flag.
    world.set_desc(trigger, box());
    EXPECT_EQ(world.raycast({0, 0, 0}, ahead, 10, all_layers)->collider, trigger);
}

TEST(CollisionWorldRay, NearestOfTwoWhicheverWasAddedFirst) {
    // Both orders are needed: with only one, an answer that simply took the lowest or the latest
    // id could pass for the nearest.
    for (bool near_first : {true, false}) {
        SCOPED_TRACE(near_first ? "near added first" : "far added first");
        CollisionWorld world;
        ColliderId near_id, far_id;
        if (near_first) {
            near_id = world.add_box(box(), at({0, 0, 4}));
            far_id = world.add_box(box(), at({0, 0, 8}));
        } else {
            far_id = world.add_box(box(), at({0, 0, 8}));
            near_id = world.add_box(box(), at({0, 0, 4}));
        }
        auto hit = world.raycast({0, 0, 0}, ahead, 20, all_layers);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, near_id);
        EXPECT_FLOAT_EQ(hit->distance, 3.5f);
        // Masking the near one's layer out must reveal the far one, not nothing.
        world.set_desc(near_id, box(glm::vec3(1), 1));
        EXPECT_EQ(world.raycast({0, 0, 0}, ahead, 20, 1u)->collider, far_id);
    }
}

TEST(CollisionWorldRay, EqualDistancesGoToTheLowerId) {
    CollisionWorld world;
    ColliderId first = world.add_box(box(), at({0, 0, 5}));
    world.add_box(box(), at({0, 0, 5}));
    // Both boxes fill the same space, so only the tie rule can decide. A fixed winner keeps the
    // answer from depending on how the boxes are stored or visited.
    EXPECT_EQ(world.raycast({0, 0, 0}, ahead, 10, all_layers)->collider, first);
}

TEST(CollisionWorldRay, RotatedBox) {
    // A unit box at z = 5; rays run along +Z at height 0, offset sideways by x.
    const float half_diagonal = std::sqrt(0.5f);
    struct Case {
        float yaw_degrees;
        float x;
        bool hit;
        float distance;
    } cases[] = {
        {0, 0.6f, false, 0},                               // beyond the unrotated half width
        {45, 0.0f, true, 5 - half_diagonal},               // the front corner
        {45, 0.6f, true, 5 - (half_diagonal - 0.6f)},      // only the rotated box reaches here
        {45, 0.75f, false, 0},                             // past the corner
        {90, 0.45f, true, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw_degrees << " x " << c.x);
        CollisionWorld world;
        world.add_box(box(), at({0, 0, 5}, yaw(c.yaw_degrees)));
        auto hit = world.raycast({c.x, 0, 0}, ahead, 10, all_layers);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
        }
    }
}

// The order is scale, then rotate, then move. In the first case centre z 1 and depth 1 both
// double, giving a middle at 12 and a near face at 11. In the turned case the box runs from 0 to 4
// along local x, which becomes z = 10 down to 6. Mirroring by -2 moves the centre to x = -1 and
// leaves a width of 2, so the box covers x from -2 to 0: -1.9 hits and 1.0 misses.
TEST(CollisionWorldRay, ScaleAppliesToSizeAndCentreBeforeRotation) {
    struct Case {
        const char* name;
        glm::vec3 centre;
        Pose pose;
        float ray_x;
        bool hit;
        float distance;
    } cases[] = {
        {"centre and depth scaled", {0, 0, 1}, at({0, 0, 10}, {1, 0, 0, 0}, {1, 1, 2}), 0, true, 11},
        {"wide, inside", {0, 0, 0}, at({0, 0, 10}, {1, 0, 0, 0}, {3, 1, 1}), 1.4f, true, 9.5f},
        {"wide, outside", {0, 0, 0}, at({0, 0, 10}, {1, 0, 0, 0}, {3, 1, 1}), 1.6f, false, 0},
        // Local x, stretched to 4 and offset by 2, turns to world -Z.
        {"scaled then turned", {0.5f, 0, 0}, at({0, 0, 10}, yaw(90), {4, 1, 1}), 0, true, 6},
        {"mirrored", {0.5f, 0, 0}, at({0, 0, 10}, {1, 0, 0, 0}, {-2, 1, 1}), -1.9f, true, 9.5f},
        {"mirrored, other side", {0.5f, 0, 0}, at({0, 0, 10}, {1, 0, 0, 0}, {-2, 1, 1}), 1.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollisionWorld world;
        BoxDesc d = box();
        d.centre = c.centre;
        world.add_box(d, c.pose);
        auto hit = world.raycast({c.ray_x, 0, 0}, ahead, 20, all_layers);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
        }
    }
}

// The ray starts at the centre of a box reaching 1 m each way. That box must be reported neither
// at distance 0 nor at its far face, so a ray cast from within a collider still finds what lies
// beyond.
TEST(CollisionWorldRay, StartingInsideABoxSeesPastIt) {
    CollisionWorld world;
    world.add_box(box(glm::vec3(2)), at({0, 0, 0}));
    ColliderId wall = world.add_box(box(), at({0, 0, 5}));
    auto hit = world.raycast({0, 0, 0}, ahead, 10, all_layers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wall);
}

TEST(CollisionWorldRay, FollowsPoseAndDescChanges) {
    CollisionWorld world;
    ColliderId id = world.add_box(box(), at({0, 0, 5}));
    world.set_pose(id, at({3, 0, 5}));
    EXPECT_FALSE(world.raycast({0, 0, 0}, ahead, 10, all_layers));
    // Depth 4 around z = 8 puts the near face at 6. A world that took over the position but kept
    // the old extents would answer 7.5.
    world.set_pose(id, at({0, 0, 8}, yaw(0), {1, 1, 4}));  // rescaled: new extents
    EXPECT_FLOAT_EQ(world.raycast({0, 0, 0}, ahead, 10, all_layers)->distance, 6.0f);

    // The pose carries the scale as well, so this also puts the depth back to 1; the 4.5 below
    // relies on it.
    world.set_pose(id, at({3, 0, 5}));
    // A width of 7 around x = 3 covers -0.5 to 6.5, which takes in the ray at x = 0.
    world.set_desc(id, box({7, 1, 1}));  // wide enough to reach the ray again
    EXPECT_FLOAT_EQ(world.raycast({0, 0, 0}, ahead, 10, all_layers)->distance, 4.5f);

    world.remove(id);
    EXPECT_FALSE(world.contains(id));
    EXPECT_FALSE(world.raycast({0, 0, 0}, ahead, 10, all_layers));
    // Late calls for a removed collider are ignored.
    world.set_pose(id, at({0, 0, 5}));
    world.set_desc(id, box());
    world.set_enabled(id, true);
    world.remove(id);
    EXPECT_FALSE(world.raycast({0, 0, 0}, ahead, 10, all_layers));

    ColliderId next = world.add_box(box(), at({0, 0, 5}));
    // Because ids only grow, a caller still holding the id of a removed collider cannot reach a
    // newer one by mistake.
    EXPECT_GT(next, id);  // ids are never handed out twice
    EXPECT_TRUE(world.contains(next));
}

TEST(CollisionWorld, RejectsLayersOutsideTheMask) {
    CollisionWorld world;
    ColliderId id = world.add_box(box(), at({0, 0, 0}));
    // The nearest values on either side of the valid range 0 to 31.
    for (int layer : {-1, 32}) {
        SCOPED_TRACE(layer);
        EXPECT_THROW(world.add_box(box(glm::vec3(1), layer), at({0, 0, 0})), std::invalid_argument);
        EXPECT_THROW(world.set_desc(id, box(glm::vec3(1), layer)), std::invalid_argument);
    }
    // The box was added on layer 0, so a mask of 1 still finds it. The layer has to be checked
    // before anything is stored, or a failed call would leave the collider half changed.
    EXPECT_TRUE(world.raycast({0, 0, -5}, ahead, 10, 1u));  // the failed set_desc changed nothing
}

// --- the upright body ---------------------------------------------------------------------------

TEST(CollisionWorldBody, UprightCylinderAgainstBoxes) {
    // A 2 x 2 x 1 m box standing on the floor at the origin, turned 45 degrees in the last cases,
    // against a body of radius 0.5 and height 1.8 standing at `feet`.
    struct Case {
        const char* name;
        glm::vec3 feet;
        float turn;
        bool overlaps;
    };
    const float corner = std::sqrt(2.0f);  // the turned box's corner reaches this far along x
    for (const Case& c : std::vector<Case>{
             {"inside", {0, 0, 0}, 0, true},
             {"beside a face", {1.45f, 0, 0}, 0, true},
             {"touching a face", {1.5f, 0, 0}, 0, false},
             {"off a corner, inside the bounding square", {1.4f, 0, 1.4f}, 0, false},
             {"over the top", {0, 1.01f, 0}, 0, false},
             {"head under the bottom", {0, -1.81f, 0}, 0, false},
             {"turned: at the corner", {corner + 0.45f, 0, 0}, 45, true},
             {"turned: past the corner", {corner + 0.55f, 0, 0}, 45, false},
         }) {
        SCOPED_TRACE(c.name);
        CollisionWorld world;
        world.add_box(box({2, 1, 2}, 9), at({0, 0.5f, 0}, yaw(c.turn)));
        EXPECT_EQ(world.overlaps_upright_cylinder(c.feet, 0.5f, 1.8f, 1u << 9), c.overlaps);
    }
}

// The body query filters as the ray query does: triggers, disabled boxes and boxes on unmasked
// layers do not block. The first check proves the solid box is in reach, so the later false
// results come from the filter and not from the position.
TEST(CollisionWorldBody, OnlySolidEnabledBoxesOnTheMaskedLayers) {
    CollisionWorld world;
    ColliderId solid = world.add_box(box({1, 2, 1}, 9), at({0, 1, 0}));
    world.add_box(trigger_box(), at({5, 1, 0}));
    EXPECT_TRUE(world.overlaps_upright_cylinder({0, 0, 0}, 0.3f, 1.8f, 1u << 9));
    EXPECT_FALSE(world.overlaps_upright_cylinder({0, 0, 0}, 0.3f, 1.8f, 1u << 8)) << "another layer";
    EXPECT_FALSE(world.overlaps_upright_cylinder({5, 0, 0}, 0.3f, 1.8f, all_layers)) << "a trigger";
    world.set_enabled(solid, false);
    EXPECT_FALSE(world.overlaps_upright_cylinder({0, 0, 0}, 0.3f, 1.8f, all_layers)) << "disabled";
    float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN position gives no overlap instead of an arbitrary answer.
    EXPECT_FALSE(world.overlaps_upright_cylinder({nan, 0, 0}, 0.3f, 1.8f, all_layers));
}

// A box that has moved is kept apart from the still ones; every query sees it as if it had not.
TEST(CollisionWorld, AMovedBoxAnswersAsAStillOne) {
    const float unbounded = std::numeric_limits<float>::infinity();
    // Run twice so that the moved box once has the lower id and once the higher; the tie must go
    // to the first box both times.
    for (bool first_moves : {false, true}) {
        SCOPED_TRACE(first_moves ? "the first box moved there" : "the second box moved there");
        CollisionWorld world;
        const glm::vec3 there{0, 1, 5}, away{-20, 1, 5};
        ColliderId first = world.add_box(box({1, 2, 1}, 9), at(first_moves ? away : there));
        ColliderId second = world.add_box(box({1, 2, 1}, 9), at(first_moves ? there : away));
        // From here on both boxes fill the same place, one having been put there by set_pose and
        // the other by add_box.
        world.set_pose(first_moves ? first : second, at(there));
        // Equal distances go to the lower id, whichever of the two moved.
        EXPECT_EQ(world.raycast({0, 1, 0}, ahead, 10, all_layers)->collider, first);
        // The unlimited ray is tried separately because infinity must work as a limit for moved
        // and still boxes alike. The near face is at 4.5, so 4.4 in the next check falls just
        // short.
        EXPECT_EQ(world.raycast({0, 1, 0}, ahead, unbounded, all_layers)->collider, first);
        EXPECT_FALSE(world.raycast({0, 1, 0}, ahead, 4.4f, all_layers)) << "out of reach";
        // The box ends at z = 5.5, which is 0.1 from the body's axis and well within its radius of
        // 0.3.
        EXPECT_TRUE(world.overlaps_upright_cylinder({0, 0, 5.6f}, 0.3f, 1.8f, 1u << 9));

        // Removing the first box takes away the moved one in one run and the still one in the
        // other; either way the second must remain and answer alone.
        world.remove(first);
        EXPECT_EQ(world.raycast({0, 1, 0}, ahead, 10, all_layers)->collider, second);
        world.set_enabled(second, false);
        EXPECT_FALSE(world.raycast({0, 1, 0}, ahead, 10, all_layers));
        EXPECT_FALSE(world.overlaps_upright_cylinder({0, 0, 5.6f}, 0.3f, 1.8f, all_layers));
        world.set_enabled(second, true);
        EXPECT_TRUE(world.overlaps_upright_cylinder({0, 0, 5.6f}, 0.3f, 1.8f, all_layers));
        // Moves the second box for the first time in one run and again in the other. The old place
        // must be empty and the new one must answer, so no stale copy may remain.
        world.set_pose(second, at({3, 1, 5}));
        EXPECT_FALSE(world.raycast({0, 1, 0}, ahead, 10, all_layers));
        EXPECT_FLOAT_EQ(world.raycast({3, 1, 0}, ahead, 10, all_layers)->distance, 4.5f);
    }
}

// --- triggers ---------------------------------------------------------------------------------

TriggerEvent enter(ColliderId t, ColliderId o) { return {t, o, true}; }
TriggerEvent leave(ColliderId t, ColliderId o) { return {t, o, false}; }
using Events = std::vector<TriggerEvent>;

TEST(CollisionWorldTrigger, WalkThroughEntersOnceAndLeavesOnce) {
    // A 2 m trigger at the origin; a 0.5 m box walks along x in 0.25 m steps. Contact starts
    // at x = -1.25 (faces touching) and ends after x = 1.25.
    CollisionWorld world;
    ColliderId trigger = world.add_box(trigger_box(), at({0, 0, 0}));
    ColliderId walker = world.add_box(box(glm::vec3(0.5f)), at({-5, 0.3f, 0}));
    // The first update has no earlier contacts to compare with, and the walker is still far off,
    // so it must report nothing.
    EXPECT_EQ(world.update_triggers(), Events{});

    int enters = 0, leaves = 0;
    // 41 positions from -5 to 5. Multiples of 0.25 are exact in floating point, so the exact
    // comparisons of x below hold.
    for (int step = 0; step <= 40; ++step) {
        float x = -5.0f + 0.25f * float(step);
        world.set_pose(walker, at({x, 0.3f, 0}));
        for (const TriggerEvent& e : world.update_triggers()) {
            SCOPED_TRACE(testing::Message() << "x " << x << " " << e);
            EXPECT_EQ(e.trigger, trigger);
            EXPECT_EQ(e.other, walker);
            if (e.enter) {
                ++enters;
                // Half of 2 m plus half of 0.5 m is 1.25, so the faces just touch here and
                // touching already counts as contact.
                EXPECT_EQ(x, -1.25f);
            } else {
                ++leaves;
                // At 1.25 the faces still touch, so the leave comes one step later.
                EXPECT_EQ(x, 1.5f);
            }
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
}

TEST(CollisionWorldTrigger, OverlapIsTheBoxesNotTheirBounds) {
    // A box turned 45 degrees off the trigger's corner: the bounds overlap, the boxes don't.
    CollisionWorld world;
    ColliderId trigger = world.add_box(trigger_box(), at({0, 0, 0}));
    // The diamond's bounds start at 1.6 - 0.707 = 0.893, inside the trigger's 1. Its flat side
    // faces the trigger's corner, though, and the centre is 0.6 * 1.414 = 0.849 from that corner,
    // more than the half width of 0.5. At 1.3 the distance is 0.424, and the boxes meet.
    ColliderId diamond = world.add_box(box(), at({1.6f, 0, 1.6f}, yaw(45)));
    EXPECT_EQ(world.update_triggers(), Events{});
    world.set_pose(diamond, at({1.3f, 0, 1.3f}, yaw(45)));
    EXPECT_EQ(world.update_triggers(), (Events{enter(trigger, diamond)}));
}

// However a contact ends, the next update must report one leave and the one after that nothing.
// Each case starts from a fresh world with the contact already made, then applies a single action.
TEST(CollisionWorldTrigger, LeavesWhenContactEnds) {
    enum Action { DisableOther, DisableTrigger, RemoveOther, RemoveTrigger, OtherBecomesTrigger,
                  TriggerBecomesSolid, MoveAway, ShrinkTrigger };
    struct Case {
        const char* name;
        Action action;
    } cases[] = {
        {"disable other", DisableOther},
        {"disable trigger", DisableTrigger},
        {"remove other", RemoveOther},
        {"remove trigger", RemoveTrigger},
        {"other becomes a trigger", OtherBecomesTrigger},
        {"trigger becomes solid", TriggerBecomesSolid},
        {"move away", MoveAway},
        {"shrink trigger", ShrinkTrigger},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollisionWorld world;
        ColliderId trigger = world.add_box(trigger_box(), at({0, 0, 0}));
        // Covers x from 0.4 to 1.4. That overlaps the trigger's 1 m reach, but is clear of the
        // 0.25 m left after the shrink case.
        ColliderId other = world.add_box(box(), at({0.9f, 0, 0}));
        ASSERT_EQ(world.update_triggers(), (Events{enter(trigger, other)}));
        // A contact that merely goes on produces no event; only changes are reported.
        ASSERT_EQ(world.update_triggers(), Events{});

        switch (c.action) {
            case DisableOther: world.set_enabled(other, false); break;
            case DisableTrigger: world.set_enabled(trigger, false); break;
            case RemoveOther: world.remove(other); break;
            case RemoveTrigger: world.remove(trigger); break;
            // Same size and place as before, so the flag alone ends the contact. The solid case
            // below does the same for the trigger.
            case OtherBecomesTrigger: world.set_desc(other, trigger_box(glm::vec3(1))); break;
            case TriggerBecomesSolid: world.set_desc(trigger, box(glm::vec3(2))); break;
            case MoveAway: world.set_pose(other, at({5, 0, 0})); break;
            case ShrinkTrigger: world.set_desc(trigger, trigger_box(glm::vec3(0.5f))); break;
        }
        // The leave carries both ids even when one of the colliders has just been removed, so a
        // listener can still close what it opened on enter.
        EXPECT_EQ(world.update_triggers(), (Events{leave(trigger, other)}));
        EXPECT_EQ(world.update_triggers(), Events{});
    }
}

TEST(CollisionWorldTrigger, DisabledCollidersReportNothingUntilEnabled) {
    for (bool disable_trigger : {true, false}) {
        SCOPED_TRACE(disable_trigger ? "trigger disabled" : "other disabled");
        CollisionWorld world;
        BoxDesc t = trigger_box();
        BoxDesc o = box();
        (disable_trigger ? t : o).enabled = false;
        ColliderId trigger = world.add_box(t, at({0, 0, 0}));
        ColliderId other = world.add_box(o, at({0, 0, 0}));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(world.update_triggers(), Events{});
        // Moving a disabled collider must not wake it, so there is still no event while the two
        // boxes overlap.
        world.set_pose(other, at({0.5f, 0, 0}));
        EXPECT_EQ(world.update_triggers(), Events{});

        world.set_enabled(disable_trigger ? trigger : other, true);
        // Enabling counts as the start of the contact although nothing moved since the last
        // update: the enter is reported now, once both are active.
        EXPECT_EQ(world.update_triggers(), (Events{enter(trigger, other)}));
    }
}

TEST(CollisionWorldTrigger, TriggersDoNotSenseEachOther) {
    CollisionWorld world;
    world.add_box(trigger_box(), at({0, 0, 0}));
    world.add_box(trigger_box(), at({0.5f, 0, 0}));
    // The two triggers overlap by 1.5 m along x, so only their being triggers keeps the list
    // empty.
    EXPECT_EQ(world.update_triggers(), Events{});
}

// Leaves come before enters, and within each kind events go by trigger id and then by the other's
// id. Listeners therefore get the same order on every run, and a box passing from one trigger to
// another leaves the first before it enters the second.
TEST(CollisionWorldTrigger, EventsAreSortedLeavesFirst) {
    CollisionWorld world;
    ColliderId t1 = world.add_box(trigger_box(), at({0, 0, 0}));
    ColliderId t2 = world.add_box(trigger_box(), at({10, 0, 0}));
    ColliderId a = world.add_box(box(), at({0, 0, 0}));
    ColliderId b = world.add_box(box(), at({-20, 0, 0}));
    ColliderId c = world.add_box(box(), at({-30, 0, 0}));
    ASSERT_EQ(world.update_triggers(), (Events{enter(t1, a)}));

    // Moved in reverse id order, so any order but the sorted one would show.
    world.set_pose(a, at({10, 0, 0}));
    world.set_pose(c, at({0.5f, 0, 0}));
    world.set_pose(b, at({-0.5f, 0, 0}));
    // The last enter belongs to a, which has a lower id than b and c. It comes last because the
    // trigger's id is compared first.
    EXPECT_EQ(world.update_triggers(), (Events{leave(t1, a), enter(t1, b), enter(t1, c), enter(t2, a)}));
}

// --- screen rays ------------------------------------------------------------------------------

TEST(ScreenPointRay, CentreLooksForward) {
    // The odd size 1001 x 777 puts the centre at 500.5, 388.5, so integer halving of the screen
    // size would show as a tilted ray.
    struct Case {
        glm::quat rotation;
        int w, h;
    } cases[] = {
        {glm::quat(1, 0, 0, 0), 1920, 1080},
        {yaw(90), 800, 600},
        {yaw(200) * pitch(-30), 1280, 720},
        {glm::normalize(glm::quat(0.3f, -0.5f, 0.7f, 0.1f)), 1001, 777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Pose camera = at({1, 1.7f, -2}, c.rotation);
        Ray ray = screen_point_ray(camera, 60, 0.1f, c.w, c.h, c.w / 2.0f, c.h / 2.0f);
        glm::vec3 forward = c.rotation * ahead;
        expect_near(ray.direction, forward);
        // The ray starts on the near plane, 0.1 m in front of the camera, and not at the camera
        // itself.
        expect_near(ray.origin, camera.position + forward * 0.1f);
    }
}

TEST(ScreenPointRay, EdgesSpanTheFieldOfView) {
    // 60 degrees vertical on 16:9; pixel y grows downwards, screen right is +X.
    const float t = std::tan(glm::radians(30.0f));
    const float a = 16.0f / 9.0f;
    struct Case {
        float px, py;
        glm::vec3 through;  // camera-space point at depth 1
    } cases[] = {
        {800, 0, {0, t, 1}},
        {800, 900, {0, -t, 1}},
        {1600, 450, {a * t, 0, 1}},
        {0, 900, {-a * t, -t, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
        Ray ray = screen_point_ray(Pose{}, 60, 0.5f, 1600, 900, c.px, c.py);
        expect_near(ray.direction, glm::normalize(c.through));
        // The near distance is measured as depth along the view axis, not along the slanted ray,
        // so the start is the depth 1 point scaled by 0.5. For the corner pixel that is further
        // than 0.5 m from the camera.
        expect_near(ray.origin, c.through * 0.5f);
    }
}

}  // namespace
}  // namespace ih
