/*
 * Walks agents of a NavCrowd over the small gym from NavTestGym.h and checks where they go, how
 * close they pass and when they stop. A test builds its own crowd on gym(), adds agents, gives
 * them destinations and advances time with step(dt), then reads positions, velocities and
 * walking() back by agent id. Loops are capped at max_steps, so an agent that does not come to
 * rest fails a check instead of hanging the run. The wall with the doorway runs along z = 0, so a
 * route from negative to positive z has to pass between door_lo and door_hi.
 */
#include "platform/navigation/NavTestGym.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace ih {
namespace {

using namespace navtest;

TEST(NavCrowdWalk, ArrivesThroughTheDoorwayAndStops) {
    AgentParams gentle;  // brakes over metres, not centimetres: overshoots if braking is late
    gentle.max_acceleration = 2.0f;
    struct Case {
        glm::vec3 start, target;
        AgentParams params;
    };
    const Case cases[] = {
        {{-5, 0, -5}, {-5, 0, 5}, {}},
        {{8, 0, 8}, {-8, 0, -8}, {}},
        {{1.75f, 0, -3}, {1.75f, 0, 3}, {}},
        {{-6, 0, -1}, {-6, 0, 1}, {}},  // close either side of the wall: the long way round
        {{-5, 0, -5}, {-5, 0, 5}, gentle},
        {{0, 0, -5}, {0, 0, -3}, gentle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.target.x << ", " << c.target.z << " accel "
                                        << c.params.max_acceleration);
        NavCrowd crowd(gym());
        const AgentId id = crowd.add(c.start, c.params);
        ASSERT_TRUE(crowd.set_destination(id, c.target));
        glm::vec3 last = crowd.position(id);
        int steps = 0;
        for (; steps < max_steps && crowd.walking(id); ++steps) {
            crowd.step(dt);
            const glm::vec3 p = crowd.position(id);
            // A change of sign in z means this step crossed the wall's line. The x of the crossing
            // is interpolated between the two positions: from (1.0, -0.02) to (1.1, 0.03) in x and
            // z it is 1.0 + 0.1 * 0.02 / 0.05 = 1.04. The two z values differ in sign here, so the
            // divisor cannot be zero.
            if ((p.z < 0) != (last.z < 0)) {
                const float x = last.x + (p.x - last.x) * (0 - last.z) / (p.z - last.z);
                EXPECT_TRUE(x > door_lo && x < door_hi) << "walked through the wall at x = " << x;
            }
            EXPECT_NEAR(p.y, 0.0f, 1e-3f) << "feet off the floor";
            last = p;
        }
        EXPECT_FALSE(crowd.walking(id)) << "still walking after " << steps << " steps";
        // The route at top speed, plus speeding up and braking, plus a second.
        const std::vector<glm::vec3> route = gym().find_path(c.start, c.target);
        float length = 0;
        for (std::size_t i = 1; i < route.size(); ++i) length += glm::distance(route[i - 1], route[i]);
        // The allowance grows with the time v / a needed to reach top speed. A 12 m route at 2 m/s
        // with an acceleration of 2 m/s² may take 6 + 3 + 1 = 10 s.
        const float v = c.params.max_speed, a = c.params.max_acceleration;
        EXPECT_LE(static_cast<float>(steps) * dt, length / v + 3 * v / a + 1.0f) << "dawdled on the way";
        // It comes to rest close by, and stays: no drifting, no circling back.
        ASSERT_GT(walk_until_rest(crowd, id, 100), 0);
        const glm::vec3 rest = crowd.position(id);
        EXPECT_LE(glm::distance(rest, c.target), 0.5f);
        for (int i = 0; i < 100; ++i) crowd.step(dt);
        EXPECT_LT(glm::distance(crowd.position(id), rest), 1e-3f);
    }
}

// The target hangs 1.5 m over a floor at y = 0, so an agent right below it is still 1.5 m away. An
// owner that counts arrival within 1 m in three dimensions would wait for ever, though the walk
// itself ends.
TEST(NavCrowdWalk, DestinationAboveTheMeshIsNeverReached) {
    NavCrowd crowd(gym());
    const AgentId id = crowd.add({-5, 0, -5}, {});
    const glm::vec3 target{-4, 1.5f, 5};
    ASSERT_TRUE(crowd.set_destination(id, target));
    float closest = std::numeric_limits<float>::max();
    for (int i = 0; i < max_steps && crowd.walking(id); ++i) {
        crowd.step(dt);
        closest = std::min(closest, glm::distance(crowd.position(id), target));
    }
    EXPECT_FALSE(crowd.walking(id));
    EXPECT_GT(closest, 1.0f);
    // It went to the floor right below instead.
    const glm::vec3 p = crowd.position(id);
    EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(target.x, target.z)), 0.3f);
}

TEST(NavCrowdWalk, UnreachableDestinationEndsAsCloseAsPossible) {
    NavCrowd crowd(gym());
    const AgentId id = crowd.add({-5, 0, 2}, {});
    // A goal that no route reaches is still accepted, unlike one with no mesh near it, which
    // set_destination refuses: the agent walks as near as it can.
    ASSERT_TRUE(crowd.set_destination(id, closed_room_centre));
    EXPECT_GT(walk_until_rest(crowd, id), 0);
    const glm::vec3 p = crowd.position(id);
    // Outside the room's walls (2.1 m out from its centre), and by them.
    EXPECT_GT(glm::distance(p, closed_room_centre), 2.1f);
    EXPECT_LT(glm::distance(p, closed_room_centre), 3.5f) << "stopped short of the room";
}

// Agents sharing one goal: a few settle round it; in a crowd too big to fit, every agent that
// gives up stands within 0.9 m of the goal (its owner, who counts arrival within 1.0, hears of
// it) and the rest keep pressing on.
TEST(NavCrowdWalk, SharedDestinationSettlesOnlyWithinArrivalReach) {
    for (int count : {4, 12}) {
        NavCrowd crowd(gym());
        std::vector<AgentId> ids;
        // Rows of six, 1.2 m apart, keep the starts from overlapping: agent 7 stands at x = -8 +
        // 1.2 = -6.8, z = -6 - 1 = -7.
        for (int i = 0; i < count; ++i)
            ids.push_back(crowd.add({-8.0f + 1.2f * static_cast<float>(i % 6), 0, -6.0f - static_cast<float>(i / 6)}, {}));
        for (AgentId id : ids) ASSERT_TRUE(crowd.set_destination(id, {-4, 0, 6}));
        // This runs the full number of steps without waiting for rest, since in the crowd of
        // twelve some may press on to the end.
        for (int i = 0; i < max_steps; ++i) crowd.step(dt);
        int settled = 0;
        for (AgentId id : ids) {
            if (crowd.walking(id)) continue;
            ++settled;
            EXPECT_LT(glm::length(crowd.velocity(id)), 1e-3f);
            // The bound is a little over the 0.9 m at which agents give up, yet under the 1.0 m
            // their owner counts as arrival.
            EXPECT_LE(glm::distance(crowd.position(id), glm::vec3(-4, 0, 6)), 0.95f) << count << " agents";
        }
        if (count == 4) {
            EXPECT_EQ(settled, 4) << "four fit round the goal";
        }
        EXPECT_GE(settled, 4) << count << " agents";
    }
}

// Walkers whose ways cross step round each other: they may brush shoulders (two radii are
// 0.6 m) but never walk through one another, and all still get where they were going.
TEST(NavCrowdWalk, WalkersPassWithoutWalkingThroughEachOther) {
    struct Walk {
        glm::vec3 from, to;
        float speed = 2.2f;  // as the gym's customers walk
    };
    struct Case {
        const char* name;
        std::vector<Walk> walks;
        float room;  // the least distance kept between any two; walking into each other is 0.6
    };
    // Builds four walkers each way, with lanes 0.8 m apart. Called with -7.5 and -7.2, the first
    // eastward lane is at z = -7.5 and the first westward one at -7.2: just 0.3 m between centres,
    // less than two radii, so they have to step aside.
    auto lanes = [](float z_west, float z_east) {
        std::vector<Walk> w;
        for (int i = 0; i < 4; ++i) {
            const float d = 0.8f * static_cast<float>(i);
            w.push_back({{-8.0f, 0, z_west + d}, {7.0f, 0, z_west + d}});
            w.push_back({{8.0f, 0, z_east + d}, {-7.0f, 0, z_east + d}});
        }
        return w;
    };
    const Case cases[] = {
        {"head on", {{{-7, 0, -5}, {7, 0, -5}}, {{7, 0, -5}, {-7, 0, -5}}}, 0.8f},
        {"nearly head on", {{{-7, 0, -5}, {7, 0, -5.2f}}, {{7, 0, -5.2f}, {-7, 0, -5}}}, 0.8f},
        {"crossing", {{{-6, 0, -5}, {6, 0, -5}}, {{0, 0, -9.5f}, {0, 0, -0.8f}}}, 0.8f},
        {"overtaking a slower one", {{{-8, 0, -4}, {8, 0, -4}}, {{-5, 0, -4}, {8, 0, -6}, 0.8f}}, 0.8f},
        {"two groups through each other", lanes(-7.5f, -7.2f), 0.55f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavCrowd crowd(gym());
        std::vector<AgentId> ids;
        for (const Walk& w : c.walks) {
            AgentParams customer;
            customer.max_speed = w.speed;
            customer.max_acceleration = 6.0f;
            ids.push_back(crowd.add(w.from, customer));
            ASSERT_TRUE(crowd.set_destination(ids.back(), w.to));
        }
        float closest = std::numeric_limits<float>::max();
        int steps = 0;
        for (; steps < max_steps; ++steps) {
            crowd.step(dt);
            bool any_walking = false;
            // Starting j at i + 1 measures each pair once per step. Agents already at rest are
            // measured too, so walking into one that has arrived also counts.
            for (std::size_t i = 0; i < ids.size(); ++i) {
                any_walking = any_walking || crowd.walking(ids[i]);
                const glm::vec3 p = crowd.position(ids[i]);
                for (std::size_t j = i + 1; j < ids.size(); ++j) {
                    const glm::vec3 q = crowd.position(ids[j]);
                    closest = std::min(closest, glm::distance(glm::vec2(p.x, p.z), glm::vec2(q.x, q.z)));
                }
            }
            // Leaving here keeps steps below max_steps, which is how the check below tells that
            // all came to rest.
            if (!any_walking) break;
        }
        EXPECT_GE(closest, c.room) << "walked into each other";
        EXPECT_LT(steps, max_steps) << "still walking";
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_LE(glm::distance(crowd.position(ids[i]), c.walks[i].to), 1.0f) << "walker " << i;
    }
}

// Two runs of the same calls must agree to the last bit, so the coordinates are compared with
// EXPECT_EQ and no tolerance. Even a tiny difference could grow as agents push each other about.
TEST(NavCrowdWalk, SameCallsGiveTheSamePositions) {
    auto run = [] {
        NavCrowd crowd(gym());
        std::vector<AgentId> ids;
        // 40 agents, so the crowd also grows on the way.
        for (int i = 0; i < 40; ++i) {
            const float x = -8.0f + 0.8f * static_cast<float>(i % 20);
            const bool south = i < 20;
            // Both rows head for the mirrored spot across the wall, so all forty meet at the
            // doorway: agent 0 goes from (-8, -4) to (8, 4), agent 20 from (-8, 4) to (8, -4).
            ids.push_back(crowd.add({x, 0, south ? -4.0f : 4.0f}, {}));
            crowd.set_destination(ids.back(), {-x, 0, south ? 4.0f : -4.0f});
        }
        std::vector<glm::vec3> out;
        for (int i = 0; i < 400; ++i) crowd.step(dt);
        for (AgentId id : ids) out.push_back(crowd.position(id));
        return out;
    };
    const auto a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x) << i;
        EXPECT_EQ(a[i].y, b[i].y) << i;
        EXPECT_EQ(a[i].z, b[i].z) << i;
    }
}

TEST(NavCrowdControl, WarpKeepsTheDestination) {
    NavCrowd crowd(gym());
    const AgentId id = crowd.add({-5, 0, -5}, {});
    const glm::vec3 target{-5, 0, 5};
    ASSERT_TRUE(crowd.set_destination(id, target));
    for (int i = 0; i < 50; ++i) crowd.step(dt);

    crowd.warp(id, {-7, 1.2f, 3});  // off the floor by 1.2 m: lands on it
    EXPECT_LT(glm::distance(crowd.position(id), glm::vec3(-7, 0, 3)), 1e-3f);
    // A warp drops the speed but not the goal: the agent stands still at its new place and sets
    // off again from there.
    EXPECT_EQ(crowd.velocity(id), glm::vec3(0.0f));
    EXPECT_TRUE(crowd.walking(id));
    EXPECT_GT(walk_until_rest(crowd, id), 0);
    EXPECT_LE(glm::distance(crowd.position(id), target), 1.0f);

    // Into the desk: beside it instead; an agent at rest stays at rest.
    crowd.warp(id, desk.centre);
    const glm::vec3 p = crowd.position(id);
    // How far p lies outside the desk's box on each axis, negative meaning inside: 1.4 m from the
    // centre with a half extent of 1.0 gives 0.4. Being clear on one of x and z is enough, hence
    // the max; height says nothing here, as the agent stands on the floor.
    const glm::vec3 off = glm::abs(p - desk.centre) - desk.half_extents;
    EXPECT_GT(std::max(off.x, off.z), 0.2f);
    EXPECT_FALSE(crowd.walking(id));
    for (int i = 0; i < 50; ++i) crowd.step(dt);
    EXPECT_LT(glm::distance(crowd.position(id), p), 1e-3f);
}

TEST(NavCrowdControl, RemoveAndStopWhileWalking) {
    NavCrowd crowd(gym());
    const AgentId gone = crowd.add({-5, 0, -5}, {});
    const AgentId stays = crowd.add({-3, 0, -5}, {});
    const AgentId halted = crowd.add({-7, 0, -5}, {});
    for (AgentId id : {gone, stays, halted}) ASSERT_TRUE(crowd.set_destination(id, {-5, 0, 5}));
    for (int i = 0; i < 60; ++i) crowd.step(dt);

    crowd.remove(gone);
    // A stopped agent stays in the crowd and can still be asked for its position; a removed one is
    // gone, which is why the size falls from three to two.
    crowd.stop(halted);
    EXPECT_FALSE(crowd.contains(gone));
    EXPECT_EQ(crowd.size(), 2u);
    // Calls with a removed id are harmless: its position reads as the origin, a destination is
    // refused, and a second remove or a warp does nothing to the others.
    EXPECT_EQ(crowd.position(gone), glm::vec3(0.0f));
    EXPECT_FALSE(crowd.set_destination(gone, {0, 0, 0}));
    crowd.remove(gone);  // again: harmless
    crowd.warp(gone, {0, 0, 0});

    EXPECT_GT(walk_until_rest(crowd, stays), 0);
    EXPECT_LE(glm::distance(crowd.position(stays), glm::vec3(-5, 0, 5)), 1.0f);
    EXPECT_FALSE(crowd.walking(halted));
    EXPECT_LT(crowd.position(halted).z, -1.0f) << "kept walking after stop";

    const AgentId next = crowd.add({0, 0, -5}, {});
    // Ids are not handed out again. The new one is above halted's, the last given out before it,
    // so an owner still holding the old id cannot steer a newcomer by mistake.
    EXPECT_NE(next, gone);
    EXPECT_GT(next, halted);
}

TEST(NavCrowdControl, OffMeshAgentWaitsForAWarp) {
    NavCrowd crowd(gym());
    const glm::vec3 nowhere{40, 0, 40};
    const AgentId id = crowd.add(nowhere, {});
    // An agent added away from the mesh keeps the position it was given and refuses destinations
    // until a warp puts it on the floor.
    EXPECT_EQ(crowd.position(id), nowhere);
    EXPECT_FALSE(crowd.set_destination(id, {0, 0, -5}));
    crowd.step(dt);
    EXPECT_EQ(crowd.position(id), nowhere);

    crowd.warp(id, {-5, 0, -5});
    ASSERT_TRUE(crowd.set_destination(id, {-5, 0, -2}));
    EXPECT_FALSE(crowd.set_destination(id, {std::nanf(""), 0, 0}));
    // Coordinates that are not finite are not kept as given, unlike a finite spot off the mesh: a
    // NaN let in here could spread to whoever mirrors the position.
    const AgentId lost = crowd.add({std::nanf(""), 0, std::numeric_limits<float>::infinity()}, {});
    EXPECT_TRUE(std::isfinite(crowd.position(lost).x));
    EXPECT_FALSE(crowd.set_destination(id, {40, 0, 40})) << "no mesh there";
    // The walk to (-5, 0, -2) was accepted above and no step has run since, so it was a refusal
    // that ended it: a refused destination does not leave the agent on its old route.
    EXPECT_FALSE(crowd.walking(id));
}

TEST(NavCrowdControl, SlowerParamsTakeEffect) {
    NavCrowd crowd(gym());
    const AgentId id = crowd.add({-5, 0, -8}, {});
    ASSERT_TRUE(crowd.set_destination(id, {-5, 0, -2}));
    AgentParams slow;
    slow.max_speed = 1.0f;
    // The new limits arrive after the destination was set, so they must reach a walk already under
    // way. The checks want a top speed near 1.0 from both sides, as an agent that barely moved
    // would pass the upper one alone.
    crowd.set_params(id, slow);
    float fastest = 0;
    for (int i = 0; i < 100; ++i) {
        crowd.step(dt);
        fastest = std::max(fastest, glm::length(crowd.velocity(id)));
    }
    EXPECT_LE(fastest, 1.0f + 1e-3f);
    EXPECT_GT(fastest, 0.9f);
}

// A caller mirroring positions hears of an agent when it is placed and while it moves, never
// while it stands.
TEST(NavCrowdControl, AStepReportsWhoMovedOrWasPlaced) {
    NavCrowd crowd(gym());
    const AgentId walker = crowd.add({-5, 0, -5}, {}, 7);
    const AgentId idle = crowd.add({5, 0, -8}, {}, 9);
    // Gathers who the last step reported and checks that each reported position is the agent's
    // current one. An owner other than 7 is taken for the idle agent, so this still works once its
    // owner changes to 4.
    auto owners = [&] {
        std::set<uint32_t> out;
        for (const NavCrowd::Move& m : crowd.moved()) {
            out.insert(m.owner);
            EXPECT_EQ(m.position, crowd.position(m.owner == 7 ? walker : idle));
        }
        return out;
    };
    crowd.step(dt);
    EXPECT_EQ(owners(), (std::set<uint32_t>{7, 9})) << "both were placed";
    ASSERT_TRUE(crowd.set_destination(walker, {-5, 0, -2}));
    crowd.step(dt);
    EXPECT_EQ(owners(), std::set<uint32_t>{7});

    crowd.set_owner(idle, 4);
    crowd.warp(idle, {6, 0, -8});
    crowd.step(dt);
    EXPECT_EQ(owners(), (std::set<uint32_t>{7, 4})) << "a warp places it anew";
    // A placement is reported by one step and then forgotten, so the idle agent drops out again
    // while the walker stays in.
    crowd.step(dt);
    EXPECT_EQ(owners(), std::set<uint32_t>{7});

    ASSERT_GT(walk_until_rest(crowd, walker), 0);
    crowd.step(dt);
    crowd.step(dt);
    EXPECT_TRUE(owners().empty());
}

TEST(NavCrowdGrowth, ThousandAgentsComeAndGo) {
    NavCrowd crowd(gym());
    const AgentId first = crowd.add({-5, 0, -5}, {});
    ASSERT_TRUE(crowd.set_destination(first, {-5, 0, 5}));
    for (int i = 0; i < 25; ++i) crowd.step(dt);

    std::set<AgentId> ids{first};
    for (int i = 0; i < 999; ++i) {
        const glm::vec3 before = crowd.position(first);
        const glm::vec3 v = crowd.velocity(first);
        // Thirty to a row, 0.6 m apart, with fifteen rows on each side of the wall. From i = 900
        // on, the rows repeat: row 30 starts at z = 0.9, just as row 15 does, so the crowd must
        // also cope with agents added on the same spot.
        const float x = -9.0f + 0.6f * static_cast<float>(i % 30);
        const float z = (i / 30 < 15 ? -9.3f : 0.9f) + 0.6f * static_cast<float>((i / 30) % 15);
        const AgentId id = crowd.add({x, 0, z}, {});
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " handed out twice";
        // Every third agent gets a goal at its mirrored spot; the answer is not checked, since the
        // test needs a moving crowd and not that each goal is accepted.
        if (i % 3 == 0) crowd.set_destination(id, {-x, 0, -z});
        // Growing the crowd must not move or stop anyone.
        ASSERT_LT(glm::distance(crowd.position(first), before), 1e-3f) << "after adding agent " << i;
        // No step runs between taking these values and comparing them, so a difference could come
        // only from add itself.
        ASSERT_LT(glm::distance(crowd.velocity(first), v), 1e-3f) << "after adding agent " << i;
        ASSERT_TRUE(crowd.walking(first));
    }
    EXPECT_EQ(crowd.size(), 1000u);

    for (int i = 0; i < 100; ++i) crowd.step(dt);
    for (AgentId id : ids) {
        const glm::vec3 p = crowd.position(id);
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
        ASSERT_NEAR(p.y, 0.0f, 1e-3f);
        ASSERT_TRUE(std::abs(p.x) < 10 && std::abs(p.z) < 10);
    }
    // The others are taken away while the first may still be on its way; it must keep its route
    // and arrive as if it had walked alone.
    for (AgentId id : ids)
        if (id != first) crowd.remove(id);
    EXPECT_EQ(crowd.size(), 1u);
    EXPECT_GT(walk_until_rest(crowd, first), 0);
    EXPECT_LE(glm::distance(crowd.position(first), glm::vec3(-5, 0, 5)), 1.0f);
}

}  // namespace
}  // namespace ih
