#pragma once
// A scene object: name, tag, layer, own active flag, parent and ordered children, transform and
// components. Objects are owned by their parent (roots by the Engine); keep a Ref, never a raw
// pointer, across frames.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

namespace ih {

class Engine;

class SceneObject {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag;
    int layer = 0;

    bool active_self() const { return active_; }
    bool active_in_hierarchy() const;
    // Runs the activation hooks of the whole subtree at once when the hierarchy state changes.
    void set_active(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject* child(std::size_t index) const;
    SceneObject* find_child(const std::string& name) const;
    // Slash-separated path of names below this object.
    SceneObject* find_path(const std::string& path) const;
    // Full path from the root, names joined by '/'.
    std::string path() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;

    ObjectRef ref() const { return ObjectRef(table_, slot_); }
    Engine& engine() const { return engine_; }

    // A template's objects are never live; copies are made of them.
    bool is_template() const { return template_; }
    bool live() const { return live_; }
    bool marked_for_removal() const { return removing_; }
    bool survives_loads() const { return survives_loads_; }

private:
    friend class Engine;
    friend class SceneBuilder;

    Engine& engine_;
    Transform transform_;
    bool active_ = true;
    bool template_ = false;
    bool removing_ = false;
    bool live_ = false;  // part of the running scene: hooks may run
    bool survives_loads_ = false;
    ObjectRef copied_from_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    const SlotTable* table_ = nullptr;
    SlotTable::Id slot_{};
};

template <class T>
T* SceneObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy()) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (auto& c : children_)
        if (auto* t = c->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
}

}  // namespace ih
