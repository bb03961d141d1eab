// Field paths read a scene through its type tables: each kind of part, and each way a path can
// name nothing, in one small scene.
#include "platform/scene/FieldPath.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "support/TestSupport.h"

namespace ih {
namespace {

// One field for each kind of value the paths below walk through: text, number, array, reference to
// a component and reference to an object. A path finds a field by the name given in describe, so
// an undescribed name such as "weight" is an error.
class Gauge : public Component {
public:
    static constexpr const char* type_name = "Gauge";
    static void describe(Describe<Gauge>& d) {
        d.field("name", &Gauge::name)
            .field("level", &Gauge::level)
            .field("counts", &Gauge::counts)
            .field("next", &Gauge::next)
            .field("holder", &Gauge::holder)
            .field("spare", &Gauge::spare);
    }
    std::string name;
    float level = 0;
    std::vector<int> counts;
    Ref<Gauge> next;
    ObjectRef holder;
    ObjectRef spare;  // left unset
};

// The first Gauge in scene order sits on an inactive object and points at the second.
const char* scene = R"({"objects": [
  {"name": "Shelf", "active": false, "components": [
    {"type": "Gauge", "name": "shelf", "level": 2, "counts": [3, 4], "next": "@Rack", "holder": "@Rack"}]},
  {"name": "Rack", "position": [1, 2, 3], "components": [{"type": "Gauge", "name": "rack", "level": 1.5}]}
]})";

class FieldPathRead : public ::testing::Test {
protected:
    // The type must be registered before the load, because the scene file names it. The directory
    // is local to this method, so nothing later may depend on the file.
    void SetUp() override {
        engine.types().add<Gauge>();
        test::TempDir dir;
        test::write_file(dir.path() / "gauges.json", scene);
        engine.load_scene_file(dir.path() / "gauges.json");
    }
    FieldValues read(const std::string& path) { return FieldPath(path).read(engine.roots()); }
    // For paths that must give exactly one value. On a failed expectation it still returns a
    // string, so the remaining cases of a loop run.
    std::string text(const std::string& path) {
        FieldValues v = read(path);
        EXPECT_FALSE(v.list) << path;
        EXPECT_EQ(v.values.size(), 1u) << path;
        return v.values.empty() ? "" : value_text(v.values[0]);
    }
    // Returns "" when nothing is thrown, which matches none of the expected messages, so a path
    // that wrongly succeeds fails its case.
    std::string error(const std::string& path) {
        try {
            read(path);
        } catch (const FieldPathError& e) {
            return e.what();
        }
        return "";
    }
    Engine engine;
};

TEST_F(FieldPathRead, FollowsFieldsReferencesComponentsAndEveryObjectsOwnValues) {
    const std::pair<const char*, const char*> cases[] = {
        {"Gauge.name", "shelf"},               // the first in scene order, on an inactive object
        {"Gauge.counts[1]", "4"},
        {"Gauge.next.name", "rack"},            // through a component reference
        {"Gauge.holder.Gauge.level", "1.5"},    // through an object to its component
        {"Gauge.holder.active", "true"},
        {"Gauge.enabled", "true"},
        {"Gauge.spare", "null"},
    };
    for (auto [path, want] : cases) EXPECT_EQ(text(path), want) << path;
    glm::vec3 rack(1, 2, 3);
    // Takes the vector as three floats in a row starting at x. The expected text comes from the
    // same formatter, so the test does not fix how numbers are printed.
    EXPECT_EQ(text("Gauge.holder.position"), vec_text(&rack.x, 3));
    EXPECT_EQ(value_object(read("Gauge.holder").values.at(0)), engine.find_path("Rack"));
    // A reference to a component leads to the object that carries it, so both paths end at Rack.
    EXPECT_EQ(value_object(read("Gauge.next").values.at(0)), engine.find_path("Rack"));

    // An array named without an index gives its whole content as a list, here 3 and 4.
    FieldValues all = read("Gauge.counts");
    EXPECT_TRUE(all.list);
    ASSERT_EQ(all.values.size(), 2u);
    EXPECT_EQ(value_text(all.values[0]), "3");
}

TEST_F(FieldPathRead, APathThatNamesNothingSaysWhichPartAndWhy) {
    // The array has 2 entries, so index 2 is the first one past the end. The 20-digit index does
    // not fit in 64 bits and must be reported as bad, not wrapped round to some valid entry.
    const std::pair<const char*, const char*> cases[] = {
        {"", "\"\" is not a target"},
        {".name", "\".name\" is not a target"},
        {"Dial.name", "expected a Dial in the scene, got none"},
        {"Gauge.counts[2]", "\"Gauge.counts[2]\": index 2 is past the end (2 entries)"},
        {"Gauge.counts[-1]", "bad index in \"Gauge.counts[-1]\""},
        {"Gauge.counts[x]", "bad index in \"Gauge.counts[x]\""},
        {"Gauge.counts[99999999999999999999]", "bad index in \"Gauge.counts[99999999999999999999]\""},
        {"Gauge.level[0]", "\"Gauge.level[0]\": level is not an array"},
        {"Gauge.counts.size", "\"Gauge.counts.size\": counts needs an index"},
        {"Gauge.weight", "\"Gauge.weight\": Gauge has no field weight"},
        {"Gauge.level.name", "\"Gauge.level.name\": level is 2, not a component"},
        {"Gauge.spare.name", "\"Gauge.spare.name\": spare is null, not a component"},
    };
    for (auto [path, want] : cases) EXPECT_EQ(error(path), want) << path;
}

}  // namespace
}  // namespace ih
