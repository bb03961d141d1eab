// The kept navigation mesh: read back instead of baked when the input is the same, baked anew
// when the input changed or the kept file is damaged in any way.
#include "platform/navigation/NavMeshCache.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/TestSupport.h"

namespace ih {
namespace {

// A 20 x 20 m floor split by a wall with a doorway at x in [1, 2.5].
NavBuildInput doorway() {
    NavBuildInput in;
    in.surfaces.push_back({{0, -0.1f, 0}, {10, 0.1f, 10}});
    in.obstacles.push_back({{-4.5f, 1.5f, 0}, {5.5f, 1.5f, 0.1f}});
    in.obstacles.push_back({{6.25f, 1.5f, 0}, {3.75f, 1.5f, 0.1f}});
    return in;
}

std::vector<glm::vec3> route(const NavMesh& mesh) { return mesh.find_path({-5, 0, -5}, {-5, 0, 5}); }

uint64_t fnv(const std::string& s, std::size_t from) {
    uint64_t h = 1469598103934665603ull;
    for (std::size_t i = from; i < s.size(); ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 1099511628211ull;
    return h;
}

TEST(NavMeshCache, ASceneLoadsItsKeptMeshAndBakesAnewWhenItChanged) {
    test::TempDir dir;
    NavMeshCache cache(dir.path() / "cache");
    std::string error, note;
    auto baked = cache.load_or_bake(doorway(), {}, &error, &note);
    ASSERT_TRUE(baked) << error;
    const auto file = cache.file_for(doorway(), {});
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string whole = test::read_file(file);

    auto loaded = cache.load_or_bake(doorway(), {}, &error, &note);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(note, "");
    EXPECT_EQ(loaded->tile(), baked->tile());
    EXPECT_EQ(route(*loaded), route(*baked));
    EXPECT_GT(route(*loaded).size(), 2u) << "round the wall, through the doorway";

    // The doorway moved: another file, and a route that goes through the new gap.
    NavBuildInput moved = doorway();
    moved.obstacles[0].centre.x = -3.5f;
    moved.obstacles[1].half_extents.x = 2.75f;
    moved.obstacles[1].centre.x = 7.25f;
    EXPECT_NE(cache.file_for(moved, {}), file);
    auto other = cache.load_or_bake(moved, {}, &error, &note);
    ASSERT_TRUE(other);
    EXPECT_NE(route(*other), route(*baked));
    NavSettings wider;
    wider.agent_radius = 0.5f;
    EXPECT_NE(cache.file_for(doorway(), wider), file) << "settings are part of the input";

    // Damage of every kind: the file is not trusted, the mesh is baked again and the file mended.
    auto flip = [&](std::size_t at) {
        std::string d = whole;
        d[at] = static_cast<char>(d[at] ^ 0x10);
        return d;
    };
    // A tile whose counts lie, under a checksum that fits: the bytes alone must be checked.
    std::string lying = whole;
    constexpr std::size_t header = 32;
    int polys = 0;
    std::memcpy(&polys, &lying[header + 6 * 4], 4);  // dtMeshHeader::polyCount
    polys += 1000;
    std::memcpy(&lying[header + 6 * 4], &polys, 4);
    uint64_t sum = fnv(lying, header);
    std::memcpy(&lying[24], &sum, 8);
    const std::pair<const char*, std::string> damages[] = {
        {"cut short", whole.substr(0, whole.size() - 7)},
        {"a byte of the mesh changed", flip(whole.size() / 2)},
        {"a byte of the header changed", flip(3)},
        {"empty", ""},
        {"counts that lie", lying},
    };
    for (const auto& [what, bytes] : damages) {
        SCOPED_TRACE(what);
        test::write_file(file, bytes);
        auto mended = cache.load_or_bake(doorway(), {}, &error, &note);
        ASSERT_TRUE(mended) << error;
        EXPECT_NE(note.find("was not used"), std::string::npos) << note;
        EXPECT_EQ(route(*mended), route(*baked));
        EXPECT_EQ(test::read_file(file), whole);
    }
}

// A mesh the build made ahead is read before the kept one and never written over; a damaged
// one is baked anew and kept apart, and one made for other ground is simply not there.
TEST(NavMeshCache, APrebuiltMeshIsReadFirstAndNeverWritten) {
    test::TempDir dir;
    std::string error, note;
    ASSERT_TRUE(NavMeshCache(dir.path() / "prebuilt").load_or_bake(doorway(), {}, &error, &note)) << error;
    NavMeshCache cache(dir.path() / "cache", dir.path() / "prebuilt");
    const auto kept = cache.file_for(doorway(), {});
    const auto prebuilt = dir.path() / "prebuilt" / kept.filename();
    const std::string made = test::read_file(prebuilt);

    auto mesh = cache.load_or_bake(doorway(), {}, &error, &note);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(note, "");
    EXPECT_FALSE(std::filesystem::exists(kept)) << "nothing to keep: the prebuilt one is always there";

    test::write_file(prebuilt, made.substr(0, made.size() / 2));
    auto baked = cache.load_or_bake(doorway(), {}, &error, &note);
    ASSERT_TRUE(baked) << error;
    EXPECT_NE(note.find("The prebuilt navigation mesh " + prebuilt.string() + " was not used"), std::string::npos) << note;
    EXPECT_EQ(route(*baked), route(*mesh));
    EXPECT_EQ(test::read_file(kept), made) << "kept for the next start";
    EXPECT_EQ(test::read_file(prebuilt), made.substr(0, made.size() / 2)) << "the build's file is left as it was";

    NavBuildInput moved = doorway();
    moved.obstacles[0].centre.x = -3.5f;
    ASSERT_TRUE(cache.load_or_bake(moved, {}, &error, &note)) << error;
    EXPECT_EQ(note, "") << "another scene's ground has no prebuilt mesh to be wrong";
}

}  // namespace
}  // namespace ih
