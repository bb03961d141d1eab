// Scene files: every kind of broken file is refused with a message that says where, good files
// build what they say, and a refused load leaves the running scene as it was.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/scene/EventList.h"
#include "platform/scene/SceneLoader.h"
#include "platform/visual/Mesh.h"
#include "platform/visual/Motion.h"
#include "support/TestSupport.h"

namespace ih {
namespace {

// Totals over all Probes, whichever scene or template they belong to, so a test can tell that a
// hook ran without holding the component.
struct Hooks {
    int creates = 0;
    int removes = 0;
    int frames = 0;
};
// Outlives each test, which is why SetUp resets it.
Hooks hooks;

// Has one field of each kind the loader must check: integer, string, object reference, typed
// component reference and event list. The two operations give event lists one target without an
// argument and one with.
class Probe : public Component {
public:
    static constexpr const char* type_name = "Probe";
    static void describe(Describe<Probe>& d) {
        d.field("count", &Probe::count)
            .field("label", &Probe::label)
            .field("target", &Probe::target)
            .field("peer", &Probe::peer)
            .field("OnUse", &Probe::OnUse)
            .op("Use", &Probe::Use)
            .op("SetCount", &Probe::SetCount);
    }
    // Stays 0 when the file leaves the field out.
    int count = 0;
    std::string label;
    ObjectRef target;
    // "@B" finds the Probe on B, and "@B:Probe" names the component outright. An object without a
    // Probe, or a component of another type, is refused.
    Ref<Probe> peer;
    EventList OnUse;

    void on_create() override { ++hooks.creates; }
    void on_frame() override { ++hooks.frames; }
    void on_remove() override { ++hooks.removes; }
    void Use() {}
    // The integer parameter decides what "arg" may be: "three" is refused for its kind and
    // 3000000000 for its range.
    void SetCount(int n) { count = n; }
};

// A type whose name is also a natural template name.
class Crate : public Component {
public:
    static constexpr const char* type_name = "Crate";
    static void describe(Describe<Crate>&) {}
};

class SceneFile : public ::testing::Test {
protected:
    void SetUp() override {
        hooks = {};
        engine.types().add<Probe>();
        engine.types().add<Crate>();
    }
    // Only builds the objects and does not load them into the engine, so tests look at the roots
    // and templates of the result. Keep the returned pointer for as long as its objects are in
    // use. The last argument is the file name that error messages start with.
    std::unique_ptr<SceneBuild> build(const std::string& text) { return SceneBuild::from_text(engine, text, "good.json"); }
    Engine engine;
};

// ---- broken files ---------------------------------------------------------------------------

struct Broken {
    // Also becomes the test's name in gtest, so it must be unique and made of letters and digits.
    const char* name;
    std::string text;
    std::vector<std::string> fragments;  // each must appear in the message
};

// gtest picks this up to print a parameter. Without it a failing case would be shown as the raw
// bytes of the struct.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

// Each prototype holds two copies of the one before: a few lines asking for 2^40 objects.
std::string doubling_prototypes(int levels) {
    // Leaves the "prototypes" object open; the loop appends to it and the return line closes it.
    std::string text = R"({"prototypes": {"P0": {"components": [{"type": "Mesh"}]})";
    for (int k = 1; k <= levels; ++k) {
        std::string below = "P" + std::to_string(k - 1);
        // For k = 1 this adds "P1" with children "a" and "b", both from "P0". Every level doubles
        // the one below, while the text grows by just one entry.
        text += ", \"P" + std::to_string(k) + R"(": {"children": [{"name": "a", "from": ")" + below +
                R"("}, {"name": "b", "from": ")" + below + R"("}]})";
    }
    return text + R"(}, "objects": [{"name": "Root", "from": "P)" + std::to_string(levels) + R"("}]})";
}

// Opens `depth` objects inside one another, then closes them all. Depth 2 gives N with a child N
// whose children are empty. The repeated name is no duplicate, since each N has a path of its own.
std::string nested(int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

// The objects of a file with one root "A" holding `components`, and whatever follows.
std::string with_a(const std::string& components, const std::string& more = "") {
    // `more` lands after A's closing brace but still inside the "objects" array, so it has to
    // begin with a comma, as in `, {"name": "B"}`.
    return R"({"objects": [{"name": "A", "components": [)" + components + "]}" + more + "]}";
}

const std::vector<Broken> broken_files = {
    {"BadJson", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}", {"line 3, column 18: not valid JSON"}},
    {"UnterminatedJson", R"({"objects": [)", {"line 1", "not valid JSON"}},
    {"NumberBeyondADouble", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
     {"line 1, column 41: not valid JSON", "1e400"}},
    {"TopLevelArray", "[1, 2]", {"one JSON object"}},
    {"UnknownTopLevelKey", R"({"objects": [], "object": []})", {"field \"object\": unknown top-level key"}},
    {"ObjectsNotArray", R"({"objects": {"name": "A"}})", {"field \"objects\": must be an array"}},
    {"ChildWithoutName", R"({"objects": [{"name": "A", "children": [{"position": [0, 0, 0]}]}]})",
     {"A/children[0]: field \"name\": every object needs a non-empty name"}},
    {"EmptyName", R"({"objects": [{"name": ""}]})", {"objects[0]: field \"name\""}},
    {"NameWithSlash", R"({"objects": [{"name": "A/B"}]})", {"field \"name\": a name cannot contain '/'"}},
    {"UnknownObjectKey", R"({"objects": [{"name": "A", "postion": [1, 2, 3]}]})",
     {"A: field \"postion\": unknown key"}},
    {"UnknownComponentType", with_a(R"({"type": "Probe"}, {"type": "Prob"})"),
     {"A: field \"components\": unknown component type \"Prob\""}},
    {"ComponentWithoutType", with_a(R"({"count": 1})"), {"A: field \"components\": ", "\"type\""}},
    {"UnknownField", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "cuont": 3}]}]}]})",
     {"A/B: field \"Probe.cuont\": Probe has no field \"cuont\""}},
    {"StringForInteger", with_a(R"({"type": "Probe", "count": "3"})"),
     {"A: field \"Probe.count\": expected an integer, got a string"}},
    {"FractionForInteger", with_a(R"({"type": "Probe", "count": 1.5})"), {"A: field \"Probe.count\": expected an integer"}},
    {"IntegerOutOfRange", with_a(R"({"type": "Probe", "count": 3000000000})"), {"A: field \"Probe.count\": ", "range"}},
    {"IntegerBeyondSixtyFourBits", with_a(R"({"type": "Probe", "count": 18446744073709551615})"), {"A: field \"Probe.count\": ", "range"}},
    {"FloatOutOfRange", with_a(R"({"type": "Camera", "fov": 1e39})"), {"A: field \"Camera.fov\": ", "range"}},
    {"NameNotAString", with_a(R"({"type": "Mesh", "shape": 3})"), {"A: field \"Mesh.shape\": expected a name, got an integer"}},
    {"ShortVector", with_a(R"({"type": "Rect", "size": [1, 2, 3]})"), {"A: field \"Rect.size\": expected an array of 2"}},
    {"EnabledNotBoolean", with_a(R"({"type": "Probe", "enabled": "yes"})"), {"A: field \"Probe.enabled\""}},
    {"Layer32", R"({"objects": [{"name": "A", "layer": 32}]})", {"A: field \"layer\": must be an integer from 0 to 31"}},
    {"BadPositionBesideGoodLayer", R"({"objects": [{"name": "A", "layer": 3, "position": [0, 0]}]})",
     {"A: field \"position\": expected an array of 3 numbers"}},
    {"PositionTooLarge", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})", {"A: field \"position\": ", "finite"}},
    {"DanglingReference", with_a(R"({"type": "Probe", "target": "@Nowhere"})"),
     {"A: field \"Probe.target\": dangling reference \"@Nowhere\""}},
    {"DanglingChildReference", with_a(R"({"type": "Probe", "target": "@A/Missing"})"), {"dangling reference \"@A/Missing\""}},
    {"RelativeReferenceAboveTheRoot", with_a(R"({"type": "Probe", "target": "@../../X"})"), {"dangling reference \"@../../X\""}},
    {"DanglingTemplate", with_a(R"({"type": "Probe", "target": "@template:Ghost"})"), {"\"@template:Ghost\""}},
    {"ReferenceWithoutAt", with_a(R"({"type": "Probe", "target": "A"})"), {"A: field \"Probe.target\": ", "'@'"}},
    {"ObjectLacksTheComponent", with_a(R"({"type": "Probe", "peer": "@B"})", R"(, {"name": "B", "components": [{"type": "Mesh"}]})"),
     {"A: field \"Probe.peer\": ", "B has no Probe"}},
    {"ObjectLacksTheNamedComponent", with_a(R"({"type": "Probe", "peer": "@B:Probe"})", R"(, {"name": "B"})"),
     {"A: field \"Probe.peer\": ", "B has no Probe"}},
    {"ReferenceToTheWrongType", with_a(R"({"type": "Probe", "peer": "@B:Mesh"})", R"(, {"name": "B", "components": [{"type": "Mesh"}]})"),
     {"A: field \"Probe.peer\": ", "is a Mesh, this field wants Probe"}},
    {"DuplicateRoot", R"({"objects": [{"name": "A"}, {"name": "A"}]})", {"A: duplicate path"}},
    {"DuplicateTemplate", R"({"templates": [{"name": "T"}, {"name": "T"}]})", {"template:T: duplicate path"}},
    {"DuplicateSibling", R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C"}, {"name": "B"}]}]})",
     {"A/B: duplicate path"}},
    {"MissingPrototype", R"({"objects": [{"name": "A", "from": "Ghost"}]})", {"A: field \"from\": no prototype \"Ghost\""}},
    {"PrototypeCycle", R"({"prototypes": {"P": {"from": "Q"}, "Q": {"from": "P"}}, "objects": [{"name": "A", "from": "P"}]})",
     {"field \"from\": ", "too deeply"}},
    {"PrototypeNotAnObject", R"({"prototypes": {"P": 3}, "objects": [{"name": "A", "from": "P"}]})", {"\"P\""}},
    {"PrototypesGrowWithoutEnd", doubling_prototypes(40), {"Root/", "more than 20000 objects"}},
    {"PrototypesNotAnObject", R"({"prototypes": [], "objects": []})", {"field \"prototypes\""}},
    {"EventListUnknownOperation", with_a(R"({"type": "Probe", "OnUse": [{"target": "@A:Probe", "call": "Explode"}]})"),
     {"A: field \"Probe.OnUse\": [0]: Probe has no operation \"Explode\""}},
    {"EventListArgumentOfTheWrongKind",
     with_a(R"({"type": "Probe", "OnUse": [{"target": "@A", "call": "Use"}, {"target": "@A", "call": "SetCount", "arg": "three"}]})"),
     {"A: field \"Probe.OnUse\": [1]: Probe.SetCount takes an integer"}},
    {"EventListArgumentForNoArgument", with_a(R"({"type": "Probe", "OnUse": [{"target": "@A", "call": "Use", "arg": 1}]})"),
     {"[0]: Probe.Use takes no argument"}},
    {"EventListArgumentOutOfRange",
     with_a(R"({"type": "Probe", "OnUse": [{"target": "@A", "call": "SetCount", "arg": 3000000000}]})"),
     {"[0]: Probe.SetCount takes an integer", "range"}},
    {"SetActiveWithoutBoolean", with_a(R"({"type": "Probe", "OnUse": [{"target": "@A", "call": "set_active", "arg": 1}]})"),
     {"A: field \"Probe.OnUse\": [0]: ", "true or false"}},
    {"SetActiveOnAComponent", with_a(R"({"type": "Probe", "OnUse": [{"target": "@A:Probe", "call": "set_active", "arg": true}]})"),
     {"[0]: set_active is called on an object"}},
    {"EventListDanglingTarget", with_a(R"({"type": "Probe", "OnUse": [{"target": "@Gone", "call": "Use"}]})"),
     {"A: field \"Probe.OnUse\": [0]: dangling reference \"@Gone\""}},
    {"EventListUnknownKey", with_a(R"({"type": "Probe", "OnUse": [{"target": "@A", "call": "Use", "args": 1}]})"),
     {"[0]: unknown key \"args\""}},
    {"HundredDeep", nested(100), {"nest too deeply"}},
    {"DeepValue", R"({"objects": [{"name": "A", "tag": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}",
     {"not valid JSON", "too deeply"}},
};

// Takes the engine and registered types from SceneFile, and each case gets a fresh fixture.
class BrokenFile : public SceneFile, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenFile, IsRefusedWithWhereAndWhy) {
    const Broken& b = GetParam();
    try {
        // Has to throw. If it returns, the next line records the failure and the test still goes
        // on to the hook check. An exception other than SceneError is not caught here and fails
        // the case.
        SceneBuild::from_text(engine, b.text, "broken.json");
        ADD_FAILURE() << "accepted";
    } catch (const SceneError& e) {
        std::string message = e.what();
        // rfind with position 0 can only match at the very start, so this asks whether the message
        // begins with the file name.
        EXPECT_EQ(message.rfind("broken.json: ", 0), 0u) << message;
        for (auto& f : b.fragments) EXPECT_NE(message.find(f), std::string::npos) << "no '" << f << "' in: " << message;
    }
    EXPECT_EQ(hooks.creates, 0) << "nothing from a refused file ran a hook";
}

// The generator names each case after its Broken entry, giving
// "Cases/BrokenFile.IsRefusedWithWhereAndWhy/BadJson" instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenFile, ::testing::ValuesIn(broken_files),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- good files -----------------------------------------------------------------------------

TEST_F(SceneFile, PrototypesMergeComponentsByTypeAndChildrenByName) {
    // Bench takes Machine unchanged, Press overrides and adds, Runner goes through two levels of
    // prototypes, and Rack adds two components of one type.
    auto b = build(R"({
      // Comments of both kinds are allowed.
      "prototypes": {
        "Machine": {"tag": "kit", "components": [{"type": "Mesh", "shape": "box"}, {"type": "Probe", "count": 1, "label": "base"}],
                    "children": [{"name": "Seat", "position": [0, 1, 0]}, {"name": "Screen"}]},
        /* a prototype built on another one */
        "Treadmill": {"from": "Machine", "layer": 4, "components": [{"type": "Probe", "label": "belt"}]}
      },
      "objects": [
        {"name": "Bench", "from": "Machine"},
        {"name": "Press", "from": "Machine", "position": [5, 0, 0],
         "components": [{"type": "Probe", "count": 7}, {"type": "Crate"}],
         "children": [{"name": "Seat", "position": [0, 2, 0]}, {"name": "Cup"}]},
        {"name": "Runner", "from": "Treadmill", "tag": "cardio"},
        {"name": "Rack", "from": "Treadmill",
         "components": [{"type": "Crate"}, {"type": "Crate"}, {"type": "Probe", "count": 3}],
         "children": [{"name": "Bell"}, {"name": "Plate"}]}
      ]
    })");
    // Stops here if the count is off, because the checks below index the roots in file order.
    ASSERT_EQ(b->roots.size(), 4u);
    // Keeps the order of the children, so the comparisons also check where merged and added ones
    // end up.
    auto names = [](const SceneObject& o) {
        std::vector<std::string> out;
        for (auto& c : o.children()) out.push_back(c->name);
        return out;
    };
    auto types = [](const SceneObject& o) {
        std::vector<std::string> out;
        for (auto& c : o.components()) out.push_back(c->type().name);
        return out;
    };

    const SceneObject& bench = *b->roots[0];
    EXPECT_EQ(bench.tag, "kit");
    EXPECT_EQ(types(bench), (std::vector<std::string>{"Mesh", "Probe"}));
    EXPECT_EQ(bench.get_component<Probe>()->count, 1);

    const SceneObject& press = *b->roots[1];
    EXPECT_EQ(press.transform().local_position(), glm::vec3(5, 0, 0));
    // The object's Probe merges into the prototype's and keeps its place; Crate has no match there
    // and goes to the end.
    EXPECT_EQ(types(press), (std::vector<std::string>{"Mesh", "Probe", "Crate"}));
    EXPECT_EQ(press.get_component<Probe>()->count, 7);
    EXPECT_EQ(press.get_component<Probe>()->label, "base") << "fields the object leaves out come from the prototype";
    EXPECT_EQ(names(press), (std::vector<std::string>{"Seat", "Screen", "Cup"}));
    // Seat exists in the prototype at height 1, and the object's own position replaces it. Cup is
    // new and follows the inherited children.
    EXPECT_EQ(press.find_child("Seat")->transform().local_position(), glm::vec3(0, 2, 0));

    const SceneObject& runner = *b->roots[2];
    EXPECT_EQ(runner.tag, "cardio");
    EXPECT_EQ(runner.layer, 4);
    // The label comes from Treadmill, which overrides Machine's "base", while the count of 1 still
    // comes from Machine, as neither Treadmill nor Runner sets it.
    EXPECT_EQ(runner.get_component<Probe>()->label, "belt");
    EXPECT_EQ(runner.get_component<Probe>()->count, 1);
    EXPECT_EQ(names(runner), (std::vector<std::string>{"Seat", "Screen"}));

    // What an object adds is added whole, even two of one type, and never merged into itself.
    const SceneObject& rack = *b->roots[3];
    // Neither Crate matches anything in the prototype, so both are added; the second must not be
    // folded into the first. The Probe comes after them in the file but merges into the inherited
    // one, so it stays second.
    EXPECT_EQ(types(rack), (std::vector<std::string>{"Mesh", "Probe", "Crate", "Crate"}));
    EXPECT_EQ(rack.get_component<Probe>()->count, 3);
    EXPECT_EQ(names(rack), (std::vector<std::string>{"Seat", "Screen", "Bell", "Plate"}));
}

TEST_F(SceneFile, NamesFromAClosedSetAreReadOnceAndAnUnknownOneReadsAsTheFirst) {
    // "cylindr" and "tile" are not known names, yet the file is accepted. Only a value that isn't
    // a string is refused in such a field, as the NameNotAString case shows.
    auto b = build(R"({"objects": [
      {"name": "Floor", "components": [{"type": "Mesh", "shape": "plane", "pattern": "planks"}]},
      {"name": "Typo", "components": [{"type": "Mesh", "shape": "cylindr", "pattern": "tile"}, {"type": "Motion", "clip": "pedal"}]}
    ]})");
    const Mesh& floor = *b->roots[0]->get_component<Mesh>();
    EXPECT_EQ(floor.shape, MeshShape::Plane);
    EXPECT_EQ(floor.pattern, MeshPattern::Planks);
    // Goes through the type's field description, which turns the stored enum value back into the
    // word used in the file.
    EXPECT_EQ(value_text(floor.type().field("shape")->value(floor)), "plane") << "scenarios read the name back";
    const Mesh& typo = *b->roots[1]->get_component<Mesh>();
    EXPECT_EQ(typo.shape, MeshShape::Box) << "a typo still shows where the thing is";
    EXPECT_EQ(typo.pattern, MeshPattern::None);
    EXPECT_EQ(b->roots[1]->get_component<Motion>()->clip, MotionClip::Pedal);
}

TEST_F(SceneFile, RelativeAndTemplateReferences) {
    // "@." starts at the object holding the component, "@.." at its parent, a plain name at the
    // roots and "@template:" at the templates; a trailing ":Probe" picks the component. Desk's
    // "@../../../Yard" climbs to Hall, then Gym, then the level of the roots, and finds Yard
    // there.
    auto b = build(R"({
      "objects": [
        {"name": "Gym", "components": [{"type": "Probe", "target": "@./Hall/Desk", "peer": "@template:Crate"},
                                        {"type": "Probe", "target": "@../Yard"}],
         "children": [
           {"name": "Hall", "components": [{"type": "Probe", "target": "@..", "peer": "@./Desk:Probe"}],
            "children": [{"name": "Desk", "components": [{"type": "Probe", "target": "@../../../Yard", "peer": "@template:Crate/Lid:Probe"}]}]}]},
        {"name": "Yard", "components": [{"type": "Probe", "target": "@.",
          "OnUse": [{"target": "@template:Crate", "call": "set_active", "arg": false}, {"target": "@Gym/Hall", "call": "SetCount", "arg": 3}]}]}
      ],
      "templates": [{"name": "Crate", "components": [{"type": "Crate"}, {"type": "Probe"}],
                     "children": [{"name": "Lid", "components": [{"type": "Probe", "target": "@template:Crate"}]}]}]
    })");
    ASSERT_EQ(b->roots.size(), 2u);
    ASSERT_EQ(b->templates.size(), 1u);
    SceneObject& gym = *b->roots[0];
    SceneObject& hall = *gym.find_child("Hall");
    SceneObject& desk = *hall.find_child("Desk");
    SceneObject& yard = *b->roots[1];
    SceneObject& crate = *b->templates[0];
    SceneObject& lid = *crate.find_child("Lid");
    // Finds a single Probe, although Gym has two; the second is reached by index further down.
    auto probe = [](SceneObject& o) { return o.get_component<Probe>(); };

    EXPECT_EQ(probe(gym)->target.get(), &desk);
    EXPECT_EQ(probe(hall)->target.get(), &gym);
    EXPECT_EQ(probe(hall)->peer.get(), probe(desk));
    EXPECT_EQ(probe(desk)->target.get(), &yard);
    EXPECT_EQ(probe(yard)->target.get(), &yard);
    EXPECT_EQ(probe(desk)->peer.get(), probe(lid));
    EXPECT_EQ(probe(lid)->target.get(), &crate);
    // The text has the same shape as "@B:Probe", an object followed by a component type, and Crate
    // is a registered type. It must still be read as the template, and then give the Probe on it.
    EXPECT_EQ(probe(gym)->peer.get(), probe(crate)) << "a template named like a component type";
    // The cast relies on the file above listing two Probes on Gym. From a root, ".." leads to the
    // level of the roots, which makes Yard reachable.
    EXPECT_EQ(static_cast<Probe&>(*gym.components()[1]).target.get(), &yard) << "a root's sibling";

    // set_active is a call on an object, so the first entry fills `object`. SetCount belongs to a
    // component: the target names only the object Hall, and its Probe was looked up from the
    // operation.
    const auto& calls = probe(yard)->OnUse.calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].object.get(), &crate);
    EXPECT_EQ(calls[1].component.get(), probe(hall));
    // Throws if the argument was stored as any type but int, so this checks the kind as well as
    // the value.
    EXPECT_EQ(std::get<int>(calls[1].arg), 3);
}

// ---- loading into the engine ----------------------------------------------------------------

TEST_F(SceneFile, RefusedLoadLeavesTheCurrentSceneUntouched) {
    test::TempDir dir;
    auto good = dir.path() / "good.json";
    test::write_file(good, R"({"name": "lobby",
      "objects": [{"name": "Old", "components": [{"type": "Probe", "count": 2}]}],
      "templates": [{"name": "Crate", "components": [{"type": "Probe"}]}]})");
    engine.load_scene_file(good);
    engine.frame(1.0 / 60.0);
    SceneObject* old = engine.find_path("Old");
    ASSERT_NE(old, nullptr);
    ObjectRef old_ref = old->ref();
    // Snapshot after the old scene has been created and has run one frame; the later checks
    // compare against these totals.
    Hooks before = hooks;

    auto broken = dir.path() / "broken.json";
    auto missing = dir.path() / "missing.json";
    // The first text fails while parsing. The second reuses the names Old and Crate from the
    // running scene, so a half-finished swap would show in the checks below.
    std::vector<std::string> texts = {
        R"({"objects": [{"name": "New")",
        // Fails only once every object is built, while their fields are loaded.
        R"({"objects": [{"name": "New", "components": [{"type": "Probe"}]}, {"name": "Old"},
                        {"name": "Last", "components": [{"type": "Probe", "target": "@Nowhere"}]}],
            "templates": [{"name": "Crate"}]})",
    };
    for (auto& text : texts) {
        test::write_file(broken, text);
        try {
            engine.load_scene_file(broken);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const SceneError& e) {
            // Loading from a file puts the full path in front of the message, for a missing file
            // too.
            EXPECT_EQ(std::string(e.what()).rfind(broken.string() + ": ", 0), 0u) << e.what();
        }
    }
    try {
        engine.load_scene_file(missing);
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const SceneError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(missing.string() + ": ", 0), 0u) << e.what();
    }

    EXPECT_EQ(engine.scene_name(), "lobby");
    ASSERT_TRUE(old_ref.alive());
    EXPECT_EQ(engine.find_path("Old"), old);
    // Old is the only root: neither New nor Last slipped in from the refused files.
    EXPECT_EQ(engine.roots().size(), 1u);
    ASSERT_NE(engine.find_template("Crate"), nullptr);
    // The refused file's Crate has no Probe, so finding one here shows that the old template is
    // still in place.
    EXPECT_EQ(engine.find_template("Crate")->get_component<Probe>()->count, 0);
    EXPECT_EQ(hooks.creates, before.creates);
    EXPECT_EQ(hooks.removes, before.removes);
    engine.frame(1.0 / 60.0);
    // Exactly one more frame hook: Old's Probe runs, and the one on the template does not.
    EXPECT_EQ(hooks.frames, before.frames + 1) << "the old scene runs on";

    // And the engine still loads a good file afterwards.
    test::write_file(good, R"({"objects": [{"name": "Next", "components": [{"type": "Probe"}]}]})");
    engine.load_scene_file(good);
    EXPECT_FALSE(old_ref.alive());
    // One removal, for Old's Probe. The Probe on the old template goes without the hook.
    EXPECT_EQ(hooks.removes, before.removes + 1);
    EXPECT_NE(engine.find_path("Next"), nullptr);
}

TEST_F(SceneFile, ReferencesReachObjectsKeptFromThePreviousScene) {
    test::TempDir dir;
    auto file = dir.path() / "scene.json";
    test::write_file(file, R"({"objects": [{"name": "Player"}]})");
    engine.load_scene_file(file);
    // Player now survives the next load. The second file doesn't contain it, so Gate's "@Player"
    // can only resolve to the kept object.
    engine.keep_across_loads(*engine.find_path("Player"));
    test::write_file(file, R"({"objects": [{"name": "Gate", "components": [{"type": "Probe", "target": "@Player"}]}]})");
    engine.load_scene_file(file);
    EXPECT_EQ(engine.find_path("Gate")->get_component<Probe>()->target.get(), engine.find_path("Player"));

    // Gate is still there while the next file builds, but it goes with the load.
    test::write_file(file, R"({"objects": [{"name": "Door", "components": [{"type": "Probe", "target": "@Gate"}]}]})");
    // Gate was never marked as kept. Accepting the reference would leave Door pointing at an
    // object that this same load removes, so it counts as dangling.
    EXPECT_THROW(engine.load_scene_file(file), SceneError);
}

}  // namespace
}  // namespace ih
