#pragma once
// Component: a behaviour attached to a scene object.
//
// The engine calls the hooks in this order:
//   1. on_create     once, the first time the object is active in the hierarchy: at scene load
//                    for objects authored active, at first activation for objects authored
//                    inactive, inside create_copy for an active copy. Disabled components are
//                    created too.
//   2. on_activate   each time the component becomes enabled AND its object active in the
//                    hierarchy (right after on_create the first time); on_deactivate when either
//                    stops being true. Activation changes made by a hook happen at once, inside
//                    that hook, depth-first in scene order.
//   3. on_start      once, after on_create, before the component's first frame step; at scene load
//                    every component is created and activated first, then all are started in
//                    scene order (depth-first, components in declaration order).
//   4. on_frame per frame, on_physics_step per 0.02 s of scaled time, on_trigger_enter/leave after
//      each physics step, and on_remove when the object is removed (after on_deactivate).
// Only enabled components on objects active in the hierarchy get hooks 2-4 (on_remove aside).
#include <string>

#include "platform/scene/Handle.h"
#include "platform/time/Coroutine.h"

namespace ih {

class Engine;
class SceneObject;
class TypeInfo;
class Sequence;
class BoxCollider;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void on_create() {}
    virtual void on_activate() {}
    virtual void on_deactivate() {}
    virtual void on_start() {}
    virtual void on_frame() {}
    virtual void on_physics_step() {}
    virtual void on_trigger_enter(BoxCollider& /*other*/) {}
    virtual void on_trigger_leave(BoxCollider& /*other*/) {}
    virtual void on_remove() {}

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled and on an object active in the hierarchy: the hooks run.
    bool is_active_and_enabled() const;

    SceneObject& object() const { return *object_; }
    Engine& engine() const { return *engine_; }
    const TypeInfo& type() const { return *type_; }
    ComponentRef ref() const { return ComponentRef(table_, slot_); }
    template <class T>
    Ref<T> ref_as() const { return Ref<T>(table_, slot_); }

    // Starts a timed sequence owned by this component; it runs at once up to its first wait and
    // lives until it ends or the object is removed (deactivation does not stop it).
    void start_sequence(Sequence sequence);
    // Calls the registered operation `operation` (no argument) after `seconds` of scaled time,
    // even while the object is inactive; dropped if the object is removed first.
    void call_later(const std::string& operation, float seconds);
    // Drops pending delayed calls of `operation` on this component (all when empty).
    void cancel_calls(const std::string& operation = "");

    bool created() const { return created_; }
    bool started() const { return started_; }

private:
    friend class Engine;
    friend class SceneObject;
    friend class SceneBuilder;

    Engine* engine_ = nullptr;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    const SlotTable* table_ = nullptr;
    SlotTable::Id slot_{};
    bool enabled_ = true;
    bool created_ = false;
    bool activated_ = false;  // on_activate called and on_deactivate not yet
    bool started_ = false;
    bool hooked_ = false;  // in the engine's list of components whose hooks run
};

}  // namespace ih
