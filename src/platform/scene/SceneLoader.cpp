/*
 * Turns the JSON text of a scene into trees of objects and components registered with the engine,
 * or throws an error naming the place in the file. Text is parsed into a SceneText under a nesting
 * limit; from_parsed runs a SceneBuilder over it and returns a SceneBuild owning the trees. The
 * builder works in two passes: it creates templates and objects with their components, queueing
 * the component fields in pending_, and only then loads those fields, so a reference may name an
 * object further down the file. A build that fails or is dropped releases its objects from the
 * engine.
 */
#include "platform/scene/SceneLoader.h"

// Index of this file:
// [SECTION] helpers: parse errors, line numbers, prototype merging
// [SECTION] SceneBuilder: objects, components, references, templates
// [SECTION] SceneBuild: entry points

#include <fstream>
#include <set>
#include <sstream>

#include "platform/Engine.h"
#include "platform/scene/TypeRegistry.h"

namespace ih {

// [SECTION] helpers: parse errors, line numbers, prototype merging
namespace {

constexpr int max_depth = 64;  // deeper nesting is certainly a broken file, and would exhaust the stack
// JSON values are copied recursively; room for 64 levels of objects and their fields, and no more.
constexpr int max_json_depth = 512;
// Thrown out of the parser's callbacks; a type of its own lets parse_scene word this refusal apart
// from the library's errors.
struct JsonTooDeep {};
// A gym has hundreds of objects; prototypes that nest copies of copies can ask for billions
// from a few lines, which would never finish loading.
constexpr int max_objects = 20000;

// Checked after the prototype merge, so a stray key in a prototype is reported at the object that
// uses it. A key newly read by fill_object must be added here too, or it is refused as unknown.
const std::set<std::string> object_keys = {"name", "tag", "layer", "active", "position", "rotation",
                                           "scale", "components", "children", "from"};

// Builds the document as the plain parser does, refusing nesting past max_json_depth. (A parse
// callback would do it too, but with one the library scans the enclosing array at the end of
// every object: a file of 200,000 objects took many seconds before it was refused.)
struct DepthLimitedBuilder : nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;
    // With exceptions allowed the base throws on bad input rather than only flagging it, which is
    // why parse_scene can ignore the result of sax_parse. The base comes from the library's
    // internal namespace, so a library update may change it.
    explicit DepthLimitedBuilder(Json& doc) : Base(doc, /*allow_exceptions=*/true) {}
    // sax_parse is a template over the handler's type, so these four methods hide the base's
    // without being virtual. The depth is checked before the base adds the value to the document.
    bool start_object(std::size_t n) { return deeper(), Base::start_object(n); }
    bool start_array(std::size_t n) { return deeper(), Base::start_array(n); }
    bool end_object() { return --depth, Base::end_object(); }
    bool end_array() { return --depth, Base::end_array(); }
    void deeper() {
        // Counts first, then compares: the 512th open level passes and the 513th throws.
        if (++depth > max_json_depth) throw JsonTooDeep{};
    }
    int depth = 0;
};

std::string line_column(const std::string& text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Prototype merge: objects key by key, "components" by type, "children" by name.
Json merge(const Json& base, const Json& over);

Json merge_list(const Json& base, const Json& over, const char* key) {
    // Also the case of a prototype without this list: merge passes null for it and the object's
    // list is taken whole.
    if (!base.is_array() || !over.is_array()) return over;
    Json out = base;
    // Only the prototype's entries are merged into: two entries the object adds are two entries
    // (two meshes on one part), even of one type.
    std::vector<bool> used(out.size(), false);
    // With a prototype list [A] and an object list [A, A], the first A merges into entry 0 and
    // marks it used, and the second is appended. Inherited entries keep their places and new ones
    // follow in file order. An entry without the key, or with no unused match, is appended.
    for (auto& item : over) {
        bool merged = false;
        if (item.is_object() && item.contains(key)) {
            for (std::size_t i = 0; i < used.size(); ++i) {
                if (!used[i] && out[i].is_object() && out[i].contains(key) && out[i][key] == item[key]) {
                    out[i] = merge(out[i], item);
                    used[i] = merged = true;
                    break;
                }
            }
        }
        if (!merged) out.push_back(item);
    }
    return out;
}

Json merge(const Json& base, const Json& over) {
    // Anything but two objects is replaced, not combined: a "position" array in the object
    // displaces the prototype's whole array, and a null stays as a null rather than removing the
    // key.
    if (!base.is_object() || !over.is_object()) return over;
    Json out = base;
    for (auto it = over.begin(); it != over.end(); ++it) {
        // These two keys are matched at every level of the recursion, so a child merged by name
        // has its own components and children merged in the same way.
        if (it.key() == "components") out[it.key()] = merge_list(base.value("components", Json()), *it, "type");
        else if (it.key() == "children") out[it.key()] = merge_list(base.value("children", Json()), *it, "name");
        else if (out.contains(it.key())) out[it.key()] = merge(out[it.key()], *it);
        else out[it.key()] = *it;
    }
    return out;
}

// The file's JSON, comments allowed; errors name the file and the line and column.
Json parse_scene(const std::string& text, const std::string& file) {
    Json doc;
    try {
        DepthLimitedBuilder builder(doc);
        Json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, /*strict=*/true,
                        /*ignore_comments=*/true);
    } catch (const JsonTooDeep&) {
        throw SceneError(file + ": not valid JSON: values nest too deeply (more than " +
                         std::to_string(max_json_depth) + " levels)");
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        auto colon = what.find(": ", what.find("parse error"));
        std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
        // The library counts e.byte from 1 and line_column from 0, hence the step back; a 0 is
        // kept from wrapping round to a huge offset.
        throw SceneError(file + ": " + line_column(text, e.byte > 0 ? e.byte - 1 : 0) + ": not valid JSON: " + detail);
    } catch (const Json::exception& e) {
        // A number too large for a double ("1e400") is no parse_error and carries no position;
        // the message quotes the number, so find it.
        std::string what = e.what();
        // Without a quoted piece that can be found in the text, the error goes out with the file
        // name but no position.
        auto quote = what.find('\'');
        auto end = quote == std::string::npos ? quote : what.find('\'', quote + 1);
        std::string where;
        if (end != std::string::npos) {
            auto at = text.find(what.substr(quote + 1, end - quote - 1));
            if (at != std::string::npos) where = line_column(text, at) + ": ";
        }
        // Drops the library's bracketed error id from the front of the message.
        auto bracket = what.find("] ");
        throw SceneError(file + ": " + where + "not valid JSON: " + (bracket == std::string::npos ? what : what.substr(bracket + 2)));
    }
    return doc;
}

}  // namespace

// [SECTION] SceneBuilder: objects, components, references, templates
// Builds the objects of one file; friend of SceneObject for the fields a file sets.
class SceneBuilder : public LoadContext {
public:
    SceneBuilder(Engine& engine, std::string file, SceneBuild& out) : engine_(engine), file_(std::move(file)), out_(out) {}

    // Runs once per builder. Templates and objects must all stand before the first load_fields
    // call, because find_object searches the finished lists.
    void build(Json& doc) {
        if (!doc.is_object()) fail("", "", "the file must hold one JSON object with \"objects\"");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "name" && it.key() != "objects" && it.key() != "templates" && it.key() != "prototypes")
                fail("", it.key(), "unknown top-level key (name, objects, templates, prototypes)");
        if (doc.contains("name")) {
            if (!doc["name"].is_string()) fail("", "name", "must be a string");
            out_.name = doc["name"].get<std::string>();
        }
        if (doc.contains("prototypes")) {
            // Moved, not copied, so the parsed document is changed: its "prototypes" key stays
            // behind holding null. A document with prototypes therefore serves one build.
            prototypes_ = std::move(doc["prototypes"]);
            if (!prototypes_.is_object()) fail("", "prototypes", "must be an object of named objects");
        }
        // Both lists go through the same counter and the same pending_ queue, so template fields
        // load before those of the scene's objects.
        build_list(doc, "templates", out_.templates, true);
        build_list(doc, "objects", out_.roots, false);
        for (auto& p : pending_) load_fields(p);
    }

    // Called back from a field's load, where a FieldError gets its object path and field name
    // added by load_fields.
    ObjectRef resolve_object(const std::string& ref) override {
        SceneObject* obj = find_object(ref);
        if (!obj) throw FieldError("dangling reference \"" + ref + "\": no object there");
        return obj->ref();
    }

    ComponentRef resolve_component(const std::string& ref, const std::function<bool(Component&)>& accepts,
                                   const std::string& wanted) override {
        std::string object_ref = ref;
        std::string type_name;
        // The colon of "@template:" never names a type: a template may be called like one.
        std::size_t type_from = ref.rfind("@template:", 0) == 0 ? 10 : 0;
        // For "@Managers:BuyManager" with BuyManager registered, the reference splits into object
        // "@Managers" and type "BuyManager". If the part after the last colon is no registered
        // type, the whole text is taken as an object path, so object names may hold colons.
        auto colon = ref.rfind(':');
        if (colon != std::string::npos && colon >= type_from && engine_.types().find(ref.substr(colon + 1))) {
            object_ref = ref.substr(0, colon);
            type_name = ref.substr(colon + 1);
        }
        SceneObject* obj = find_object(object_ref);
        if (!obj) throw FieldError("dangling reference \"" + ref + "\": no object there");
        for (auto& c : obj->components()) {
            if (!type_name.empty() && c->type().name != type_name) continue;
            // Without a named type the search goes on to the first component the field accepts.
            // With one, the first component of that type decides, and a mismatch is an error
            // rather than a reason to look further.
            if (!accepts(*c)) {
                if (type_name.empty()) continue;
                throw FieldError("\"" + ref + "\" is a " + type_name + ", this field wants " + wanted);
            }
            return c->ref();
        }
        throw FieldError("\"" + ref + "\": " + obj->path() + " has no " + (type_name.empty() ? wanted : type_name));
    }

private:
    // The raw pointers stay good while the trees grow, because components and objects are held by
    // unique_ptr and only the pointers move.
    struct Pending {
        Component* component;
        // A copy, because the JSON of an object made from a prototype is a local of build_object
        // and is gone before the fields load.
        Json fields;
        SceneObject* owner;
        std::string path;
    };

    // Puts the parts together as "file: path: field "x": message", leaving out an empty path or
    // field. Callers rely on it not returning and carry on as if the check had passed.
    [[noreturn]] void fail(const std::string& path, const std::string& field, const std::string& message) const {
        std::string text = file_ + ": ";
        if (!path.empty()) text += path + ": ";
        if (!field.empty()) text += "field \"" + field + "\": ";
        throw SceneError(text + message);
    }

    void build_list(const Json& doc, const char* key, std::vector<std::unique_ptr<SceneObject>>& into, bool templates) {
        if (!doc.contains(key)) return;
        const Json& list = doc[key];
        if (!list.is_array()) fail("", key, "must be an array of objects");
        std::set<std::string> names;
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string prefix = templates ? "template:" : "";
            auto obj = build_object(list[i], nullptr, prefix, std::string(key) + "[" + std::to_string(i) + "]", 0, templates);
            // A reference into the object itself, so it survives moving the unique_ptr on the next
            // line.
            const std::string& name = obj->name;
            into.push_back(std::move(obj));  // first, so the build frees it with the rest on failure
            if (!names.insert(name).second) fail(prefix + name, "", "duplicate path: another object has the same path");
        }
    }

    // The object as the file means it: `j` itself, or (made in `merged`) its prototype with its
    // own keys laid over. An object without a prototype is used where it lies, not copied with
    // all its children at every level.
    const Json& expand(const Json& j, const std::string& path, int depth, Json& merged) {
        // The result refers either to `j` or to the caller's `merged`, so both must outlive its
        // use. Only this object's own "from" is followed; those of its children survive the merge
        // and are expanded when build_object reaches each child.
        if (!j.is_object() || !j.contains("from")) return j;
        // Counts steps along a chain of prototypes, not object nesting. A prototype naming itself
        // in "from" ends here at step 17.
        if (depth > 16) fail(path, "from", "prototypes nest too deeply (a cycle?)");
        if (!j["from"].is_string()) fail(path, "from", "must name a prototype");
        std::string proto = j["from"].get<std::string>();
        if (!prototypes_.is_object() || !prototypes_.contains(proto)) fail(path, "from", "no prototype \"" + proto + "\"");
        if (!prototypes_[proto].is_object()) fail(path, "from", "prototype \"" + proto + "\" is not an object");
        Json base_merged;
        // The far end of the chain is laid down first: with A from B and B from C, C's keys come
        // first, B's go over them and A's over those.
        const Json& base = expand(prototypes_[proto], path, depth + 1, base_merged);
        merged = merge(base, j);
        if (base.is_object() && base.contains("from")) merged["from"] = base["from"];
        merged.erase("from");
        return merged;
    }

    std::unique_ptr<SceneObject> build_object(const Json& raw, SceneObject* parent, const std::string& parent_path,
                                              const std::string& where, int depth, bool is_template) {
        // Named where the file names it, so errors found before the name is checked say which object.
        std::string label = where;
        // An object may take its name from a prototype, which is not merged yet; until then it is
        // called by its place, such as "objects[3]" or "children[0]".
        if (raw.is_object() && raw.contains("name") && raw["name"].is_string()) {
            std::string n = raw["name"].get<std::string>();
            if (!n.empty() && n.find('/') == std::string::npos) label = n;
        }
        std::string loc = parent_path.empty() || parent_path == "template:" ? parent_path + label : parent_path + "/" + label;
        // Tested before the prototype is expanded, so a prototype that has itself as a child stops
        // here. Roots have depth 0, so depth 64 still passes.
        if (depth > max_depth) fail(loc, "", "objects nest too deeply");
        if (!raw.is_object()) fail(loc, "", "an object must be a JSON object");
        Json merged;
        const Json& j = expand(raw, loc, 0, merged);
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            fail(loc, "name", "every object needs a non-empty name");
        std::string name = j["name"].get<std::string>();
        if (name.find('/') != std::string::npos) fail(loc, "name", "a name cannot contain '/'");
        std::string path = parent_path.empty() || parent_path == "template:" ? parent_path + name : parent_path + "/" + name;
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!object_keys.count(it.key())) fail(path, it.key(), "unknown key of an object");

        // One count for the whole file, templates and children included; the 20000th object is
        // accepted and the next refused.
        if (++object_count_ > max_objects)
            fail(path, "", "more than " + std::to_string(max_objects) + " objects (prototypes that copy each other?)");
        auto obj = std::make_unique<SceneObject>(engine_, name);
        engine_.register_object(*obj);
        SceneObject& o = *obj;
        o.parent_ = parent;
        // Only the root of a template carries the mark. To tell whether an object is part of one,
        // climb to its root, as find_object does.
        o.template_ = is_template && !parent;
        try {
            // A child that fails releases itself in its own build_object call before it joins
            // children_, so this level releases only the object and what was already attached to
            // it.
            fill_object(o, j, path, depth, is_template);
        } catch (...) {
            engine_.release_tree(o);  // never went live: its slots would leak
            throw;
        }
        return obj;
    }

    void fill_object(SceneObject& o, const Json& j, const std::string& path, int depth, bool is_template) {
        // Each key on its own, so the error names the key that is wrong.
        auto key = [&](const char* k, auto&& apply) {
            if (!j.contains(k)) return;
            try {
                apply(j[k]);
            } catch (const FieldError& e) {
                fail(path, k, e.what());
            }
        };
        key("tag", [&](const Json& v) {
            if (!v.is_string()) throw FieldError("must be a string");
            o.tag = v.get<std::string>();
        });
        key("layer", [&](const Json& v) {
            // A number written as 5.0 is refused as well, since the library parses it as a float.
            // The range is tested as 64 bits before narrowing to int, so a large value cannot wrap
            // into 0 to 31.
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31)
                throw FieldError("must be an integer from 0 to 31");
            o.layer = v.get<int>();
        });
        key("active", [&](const Json& v) {
            if (!v.is_boolean()) throw FieldError("must be true or false");
            // Written straight to the field, so loading a file runs no activation hooks; "enabled"
            // in load_fields is set in the same way.
            o.active_ = v.get<bool>();
        });
        key("position", [&](const Json& v) { o.transform_.set_local_position(load_vec3(v)); });
        key("rotation", [&](const Json& v) { o.transform_.set_local_rotation(quat_from_euler_degrees(load_vec3(v))); });
        key("scale", [&](const Json& v) { o.transform_.set_local_scale(load_vec3(v)); });

        if (j.contains("components")) {
            if (!j["components"].is_array()) fail(path, "components", "must be an array");
            for (auto& cj : j["components"]) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                    fail(path, "components", "each component needs a \"type\"");
                std::string type_name = cj["type"].get<std::string>();
                const TypeInfo* type = engine_.types().find(type_name);
                if (!type) fail(path, "components", "unknown component type \"" + type_name + "\"");
                auto c = type->create();
                engine_.register_component(o, *c, *type);
                // Queued before the move below, which would leave `c` null. The fields wait
                // because they may refer to objects not built yet.
                pending_.push_back({c.get(), cj, &o, path});
                o.components_.push_back(std::move(c));
            }
        }
        // Children come after the object's own components, so fields load depth-first, each object
        // before its descendants.
        if (j.contains("children")) {
            if (!j["children"].is_array()) fail(path, "children", "must be an array");
            std::set<std::string> names;
            for (std::size_t i = 0; i < j["children"].size(); ++i) {
                auto child = build_object(j["children"][i], &o, path, "children[" + std::to_string(i) + "]", depth + 1, is_template);
                const std::string& child_name = child->name;
                o.children_.push_back(std::move(child));  // first, so a failure below frees it with the rest
                if (!names.insert(child_name).second)
                    fail(path + "/" + child_name, "", "duplicate path: a sibling has the same name");
            }
        }
    }

    void load_fields(Pending& p) {
        const TypeInfo& type = p.component->type();
        // Relative references such as "@./Door" start from this object, so it must be set before
        // any field loads.
        owner_ = p.owner;
        for (auto it = p.fields.begin(); it != p.fields.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            std::string label = type.name + "." + key;
            try {
                // Handled here because it is a member of every component, not an entry in the
                // type's field table. Keys the file leaves out keep the values the component was
                // created with.
                if (key == "enabled") {
                    if (!it->is_boolean()) throw FieldError("must be true or false");
                    p.component->enabled_ = it->get<bool>();
                    continue;
                }
                const FieldInfo* field = type.field(key);
                if (!field) throw FieldError(type.name + " has no field \"" + key + "\"");
                field->load(*p.component, *it, *this);
            } catch (const FieldError& e) {
                // Field codecs know only the value; this adds the file, the object path and
                // "Type.key".
                fail(p.path, label, e.what());
            } catch (const Json::exception& e) {
                fail(p.path, label, e.what());
            }
        }
        owner_ = nullptr;
    }

    // Throws only when the '@' is missing; a well-formed reference that leads nowhere gives null,
    // and the callers word that error.
    SceneObject* find_object(const std::string& ref) const {
        if (ref.empty() || ref[0] != '@') throw FieldError("a reference starts with '@': \"" + ref + "\"");
        std::string body = ref.substr(1);
        if (body.rfind("template:", 0) == 0) {
            std::string rest = body.substr(9);
            std::string first = rest.substr(0, rest.find('/'));
            for (auto& t : out_.templates) {
                if (t->name != first) continue;
                // For "template:Door/Handle", `rest` is "Door/Handle" and `first` is "Door"; equal
                // lengths would mean the template itself, otherwise "Handle" is looked up below
                // it.
                return first.size() == rest.size() ? t.get() : t->find_path(rest.substr(first.size() + 1));
            }
            return nullptr;
        }
        if (body == "." || body.rfind("./", 0) == 0 || body.rfind("../", 0) == 0 || body == "..") {
            // Above a root is the list it belongs to, so roots reach their siblings with "../".
            const SceneObject* top = owner_;
            while (top && top->parent()) top = top->parent();
            const auto& level = top && top->is_template() ? out_.templates : out_.roots;
            SceneObject* at = owner_;
            bool above_roots = false;
            std::stringstream parts(body);
            std::string part;
            // From a root Shop, "../Gate" sets above_roots at "..", then finds Gate in the list
            // Shop belongs to. From a child, ".." simply climbs to the parent. A step that finds
            // nothing sets `at` to null and ends the walk.
            while (at && std::getline(parts, part, '/')) {
                if (part == "." || part.empty()) continue;
                if (above_roots) {
                    above_roots = false;
                    at = nullptr;
                    for (auto& r : level)
                        if (r->name == part) at = r.get();
                } else if (part == "..") {
                    if (at->parent()) at = at->parent();
                    else above_roots = true;
                } else {
                    at = at->find_child(part);
                }
            }
            // A path that ends above the roots, such as "@.." from a root, names a list and not an
            // object, hence null.
            return above_roots ? nullptr : at;
        }
        std::string first = body.substr(0, body.find('/'));
        auto in = [&](const std::vector<std::unique_ptr<SceneObject>>& roots, bool survivors_only) -> SceneObject* {
            for (auto& r : roots) {
                // Names may repeat among the engine's roots, so a root without the rest of the
                // path does not end the search.
                if (r->name != first || (survivors_only && !r->survives_loads())) continue;
                if (first.size() == body.size()) return r.get();
                if (auto* found = r->find_path(body.substr(first.size() + 1))) return found;
            }
            return nullptr;
        };
        // The file's own objects win over a root of the same name already in the engine, and of
        // those only the ones that survive loads can be referred to.
        if (auto* found = in(out_.roots, false)) return found;
        return in(engine_.roots(), true);
    }

    Engine& engine_;
    std::string file_;
    SceneBuild& out_;
    Json prototypes_;
    std::vector<Pending> pending_;
    // Set only while load_fields runs; with null, relative references find nothing.
    SceneObject* owner_ = nullptr;
    int object_count_ = 0;
};

// [SECTION] SceneBuild: entry points
struct SceneText::Doc {
    Json json;
};

std::unique_ptr<SceneText> SceneText::parse(const std::string& text, const std::string& file_name) {
    std::unique_ptr<SceneText> out(new SceneText);
    out->file_ = file_name;
    out->doc_ = std::make_unique<Doc>(Doc{parse_scene(text, file_name)});
    return out;
}

std::unique_ptr<SceneText> SceneText::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneError(file.string() + ": cannot read the scene file");
    std::stringstream ss;
    // An empty file yields empty text, which the parser then refuses as invalid JSON.
    ss << in.rdbuf();
    return parse(ss.str(), file.string());
}

SceneText::SceneText() = default;
// Defined here, where Doc is a complete type, as deleting it through its unique_ptr requires.
SceneText::~SceneText() = default;

std::unique_ptr<SceneBuild> SceneBuild::from_parsed(Engine& engine, SceneText& text) {
    std::unique_ptr<SceneBuild> build(new SceneBuild(engine));
    // The default name: "scenes/Gym.json" gives "Gym", unless the file has a "name" of its own,
    // which build() puts in its place.
    build->name = std::filesystem::path(text.file_).stem().string();
    SceneBuilder builder(engine, text.file_, *build);
    // If this throws, `build` is destroyed on the way out and its destructor releases the trees
    // finished so far.
    builder.build(text.doc_->json);
    return build;
}

std::unique_ptr<SceneBuild> SceneBuild::from_text(Engine& engine, const std::string& text, const std::string& file_name) {
    // The temporary SceneText lives until from_parsed returns, and the result keeps nothing of it.
    return from_parsed(engine, *SceneText::parse(text, file_name));
}

std::unique_ptr<SceneBuild> SceneBuild::from_file(Engine& engine, const std::filesystem::path& file) {
    return from_parsed(engine, *SceneText::read(file));
}

SceneBuild::~SceneBuild() {
    // Every entry is dereferenced, so whoever takes the objects over must empty the lists and
    // leave no null entries behind. The engine must outlive the build.
    for (auto& r : roots) engine_.release_tree(*r);
    for (auto& t : templates) engine_.release_tree(*t);
}

}  // namespace ih
