#pragma once
// Scene files: JSON with comments.
//
//   {
//     "name": "gym",
//     "prototypes": {"Key": {"components": [{"type": "Button", ...}], "children": [...]}},
//     "objects":   [ {"name": "Floor", "tag": "", "layer": 0, "active": true,
//                     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                     "components": [{"type": "Mesh", "shape": "box"}], "children": []},
//                    {"name": "KeyA", "from": "Key", "position": [10, 0, 0]} ],
//     "templates": [ ...objects that are only copied... ]
//   }
//
// References: "@Path/To/Object", a component "@Path/To/Object:TypeName", a template
// "@template:Name" (or "@template:Name/Child:TypeName"), and relative to the object that holds
// the field: "@./Child", "@../Sibling". "from" merges a prototype under the object's own keys
// (objects merge key by key, components by type, children by name; anything else is replaced),
// so repeated things are written once.
//
// A wrong file throws SceneError naming the file, the object path and the field; loading never
// crashes on bad input.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/SceneObject.h"

namespace ih {

class Engine;

struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A scene file read and parsed, not yet built: the part of a load that needs no engine, so it may
// be done on another thread ahead of the load. Text that is no JSON throws SceneError here.
class SceneText {
public:
    static std::unique_ptr<SceneText> read(const std::filesystem::path& file);
    static std::unique_ptr<SceneText> parse(const std::string& text, const std::string& file_name);
    ~SceneText();

private:
    friend class SceneBuild;
    SceneText();
    struct Doc;
    std::unique_ptr<Doc> doc_;  // the JSON, kept out of this header
    std::string file_;
};

// A scene built from a file but not yet live: no hooks have run and nothing is in the engine's
// scene. The engine takes the objects over when it replaces its scene.
class SceneBuild {
public:
    // Builds from `text`, whose JSON it may take apart.
    static std::unique_ptr<SceneBuild> from_parsed(Engine& engine, SceneText& text);
    static std::unique_ptr<SceneBuild> from_file(Engine& engine, const std::filesystem::path& file);
    static std::unique_ptr<SceneBuild> from_text(Engine& engine, const std::string& text, const std::string& file_name);
    ~SceneBuild();

    std::string name;
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<std::unique_ptr<SceneObject>> templates;

private:
    explicit SceneBuild(Engine& engine) : engine_(engine) {}
    Engine& engine_;
};

}  // namespace ih
