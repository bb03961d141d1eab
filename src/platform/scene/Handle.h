#pragma once
// Generational handles. Anything kept across frames, or across a sequence's wait, is a Ref whose
// alive() is checked: a removed object or component frees its slot and bumps the generation, so
// every Ref to it reports dead from then on. Dereferencing a dead Ref is a bug and aborts loudly.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace ih {

class SlotTable {
public:
    struct Id {
        uint32_t index = 0;
        uint32_t generation = 0;  // 0 never names a live slot
    };

    Id allocate(void* ptr) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back({nullptr, 0});
        }
        auto& slot = slots_[index];
        slot.ptr = ptr;
        if (++slot.generation == 0) slot.generation = 1;
        return {index, slot.generation};
    }

    void release(Id id) {
        if (!valid(id)) return;
        auto& slot = slots_[id.index];
        slot.ptr = nullptr;
        if (++slot.generation == 0) slot.generation = 1;
        free_.push_back(id.index);
    }

    bool valid(Id id) const {
        return id.generation != 0 && id.index < slots_.size() &&
               slots_[id.index].generation == id.generation && slots_[id.index].ptr != nullptr;
    }

    void* get(Id id) const { return valid(id) ? slots_[id.index].ptr : nullptr; }

private:
    struct Slot {
        void* ptr;
        uint32_t generation;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

[[noreturn]] inline void dead_handle_abort() {
    std::fprintf(stderr, "ironhouse: a dead handle was dereferenced\n");
    std::abort();
}

class SceneObject;
class Component;

// A handle to a SceneObject or to a Component of type T. Handles of one engine only: the slot
// table lives in the Engine, so no Ref may outlive its engine.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const SlotTable* table, SlotTable::Id id) : table_(table), id_(id) {}

    // A Ref to a derived component converts to a Ref to its base.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : table_(other.table()), id_(other.id()) {}

    bool alive() const { return table_ && table_->valid(id_); }
    explicit operator bool() const { return alive(); }

    T* get() const {
        if (!table_) return nullptr;
        void* p = table_->get(id_);
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return static_cast<SceneObject*>(p);
        } else {
            return static_cast<T*>(static_cast<Component*>(p));
        }
    }

    T* operator->() const {
        T* p = get();
        if (!p) dead_handle_abort();
        return p;
    }
    T& operator*() const { return *operator->(); }

    void reset() { *this = Ref(); }

    const SlotTable* table() const { return table_; }
    SlotTable::Id id() const { return id_; }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return table_ == other.table() && id_.index == other.id().index &&
               id_.generation == other.id().generation;
    }

private:
    const SlotTable* table_ = nullptr;
    SlotTable::Id id_{};
};

using ObjectRef = Ref<SceneObject>;
using ComponentRef = Ref<Component>;

}  // namespace ih
