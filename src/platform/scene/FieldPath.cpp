/*
 * Reads a dotted path from left to right: the constructor splits the text, read finds the starting
 * component, and step replaces the current value with what the next part names. The kind of the
 * current value decides how a part is understood, so a plain value such as a number can only stand
 * last. An array without an index ends the walk early, with its entries already in the result.
 */
#include "platform/scene/FieldPath.h"

#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace ih {

namespace {

// A whole number of 0 or more, as std::stoll reads it; past its range is a bad index too.
std::optional<std::size_t> index_of(const std::string& digits) {
    try {
        std::size_t used = 0;
        long long n = std::stoll(digits, &used);
        // std::stoll stops at the first character it cannot use, so for "2x" used is 1 while the
        // size is 2, and the text is rejected.
        if (used != digits.size() || n < 0) return std::nullopt;
        return static_cast<std::size_t>(n);
    } catch (const std::logic_error&) {
        // Catches both of std::stoll's exceptions: no digits, as in "[]", and a number out of
        // range.
        return std::nullopt;
    }
}

// Visits an object before its children. The walk does not stop at a match; the test on found keeps
// the first one.
Component* first_component(const std::vector<std::unique_ptr<SceneObject>>& roots, const std::string& type) {
    Component* found = nullptr;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        for (auto& c : o.components())
            if (!found && c->type().name == type) found = c.get();
        for (auto& child : o.children()) walk(*child);
    };
    for (auto& root : roots) walk(*root);
    return found;
}

}  // namespace

FieldPath::FieldPath(std::string text) : text_(std::move(text)) {
    std::stringstream ss(text_);
    for (std::string p; std::getline(ss, p, '.');) parts_.push_back(p);
}

FieldValues FieldPath::read(const std::vector<std::unique_ptr<SceneObject>>& roots) const {
    FieldValues out;
    // An empty text gives no parts, and a leading dot gives an empty first part.
    if (parts_.empty() || parts_[0].empty()) throw FieldPathError("\"" + text_ + "\" is not a target");
    Component* first = first_component(roots, parts_[0]);
    if (!first) throw FieldPathError("expected a " + parts_[0] + " in the scene, got none");
    Value current = first->ref();
    // Part 0 is already used up, so a path of one part yields the component reference itself.
    for (std::size_t i = 1; i < parts_.size(); ++i)
        if (!step(current, i, out)) return out;
    out.values.push_back(current);
    return out;
}

bool FieldPath::step(Value& current, std::size_t part, FieldValues& out) const {
    std::string name = parts_[part];
    std::optional<std::size_t> index;
    if (auto br = name.find('['); br != std::string::npos && name.back() == ']') {
        // For "Slots[12]" the bracket is at 5 and the size is 9, so this takes 9 - 5 - 2 = 2
        // characters from position 6: "12".
        index = index_of(name.substr(br + 1, name.size() - br - 2));
        if (!index) throw FieldPathError("bad index in \"" + text_ + "\"");
        name = name.substr(0, br);
    }
    Component* c = nullptr;
    // A dead reference gives null here and ends in the "not a component" error below.
    if (auto* cr = std::get_if<ComponentRef>(&current)) c = cr->get();
    auto* object = std::get_if<ObjectRef>(&current);
    if (object && object->alive()) {
        // An object in the chain: the part names one of its components.
        for (auto& comp : (*object)->components())
            if (comp->type().name == name) c = comp.get();
        if (c && !index) {
            current = c->ref();
            return true;
        }
        // Reached only when no component type matched, so a component type called "active" wins
        // over the built-in name.
        if (!c && !index && name == "active") {
            current = (*object)->active_self();
            return true;
        }
        if (!c && !index && name == "position") {
            glm::vec3 p = (*object)->transform().position();
            // The position becomes text, so no further part can follow it.
            current = vec_text(&p.x, 3);
            return true;
        }
    }
    // A field that the type itself calls "enabled" wins over the component's own flag.
    if (c && name == "enabled" && !index && !c->type().field(name)) {
        current = c->enabled();
        return true;
    }
    if (!c)
        throw FieldPathError("\"" + text_ + "\": " + parts_[part - 1] + " is " + value_text(current) + ", not a component");
    const FieldInfo* f = c->type().field(name);
    if (!f) throw FieldPathError("\"" + text_ + "\": " + c->type().name + " has no field " + name);
    if (!f->is_array) {
        if (index) throw FieldPathError("\"" + text_ + "\": " + name + " is not an array");
        current = f->value(*c);
        return true;
    }
    if (!index) {
        // A whole list has no single value to go on from, so it is accepted only as the last part.
        if (part + 1 != parts_.size()) throw FieldPathError("\"" + text_ + "\": " + name + " needs an index");
        out.list = true;
        for (std::size_t k = 0; k < f->size(*c); ++k) out.values.push_back(f->element(*c, k));
        return false;
    }
    if (*index >= f->size(*c))
        throw FieldPathError("\"" + text_ + "\": index " + std::to_string(*index) + " is past the end (" +
                             std::to_string(f->size(*c)) + " entries)");
    current = f->element(*c, *index);
    return true;
}

SceneObject* value_object(const Value& v) {
    if (auto* o = std::get_if<ObjectRef>(&v)) return o->get();
    // Liveness is tested first because dereferencing a dead Ref aborts the program.
    if (auto* c = std::get_if<ComponentRef>(&v)) return c->alive() ? &(*c)->object() : nullptr;
    return nullptr;
}

}  // namespace ih
