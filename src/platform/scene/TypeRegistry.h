#pragma once
// One table per component type: its name, a factory, its fields and its operations. Loading,
// copying, event lists, delayed calls and scenarios all read this table; nothing keeps a
// second list. Each component class fills its table in one static describe function:
//
//   static void describe(Describe<Door>& d) {
//       d.field("Speed", &Door::Speed).op("Open", &Door::Open);
//   }
//
// Index of this file:
// [SECTION] load context and copy map
// [SECTION] fields, operations and type tables
// [SECTION] TypeRegistry
// [SECTION] field codecs
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Value.h"

namespace ih {

using Json = nlohmann::json;

// [SECTION] load context and copy map
// Thrown by field loaders; the scene loader adds the file, object path and field.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Resolves "@..." references while a scene file is loaded. Implemented by the scene loader.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual ObjectRef resolve_object(const std::string& ref) = 0;
    // "@Path:Type" names the component of that type; "@Path" alone the first one that `accepts`
    // takes. A component that `accepts` refuses is an error naming `wanted`.
    virtual ComponentRef resolve_component(const std::string& ref, const std::function<bool(Component&)>& accepts,
                                           const std::string& wanted) = 0;
};

// Where a copy redirects references that point inside the copied tree.
class CopyMap {
public:
    virtual ~CopyMap() = default;
    virtual ObjectRef map_object(const ObjectRef& original) const = 0;
    virtual ComponentRef map_component(const ComponentRef& original) const = 0;
};

// [SECTION] fields, operations and type tables
template <class T>
struct FieldCodec;  // load / copy / value for each field type; specialisations below

// The registered name of component type T, for error messages ("a Camera").
template <class T>
std::string component_wanted_name() {
    if constexpr (requires { T::type_name; }) return T::type_name;
    else return "the component this field expects";
}

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, LoadContext&)> load;
    std::function<void(const Component&, Component&, const CopyMap&)> copy;
    // Scalars: value(); arrays: size() and element(i). `is_array` tells which.
    bool is_array = false;
    std::function<Value(const Component&)> value;
    std::function<std::size_t(const Component&)> size;
    std::function<Value(const Component&, std::size_t)> element;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Value&)> call;
};

class TypeInfo {
public:
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Whether the type overrides the per-frame and per-physics-step hooks; the loop visits
    // only the components that do.
    bool has_frame = true;
    bool has_physics_step = true;

    const FieldInfo* field(const std::string& field_name) const;
    const OpInfo* op(const std::string& op_name) const;
};

template <class C>
class Describe {
public:
    explicit Describe(TypeInfo& info) : info_(info) {}

    template <class F>
    Describe& field(const char* name, F C::*member) {
        using Codec = FieldCodec<F>;
        FieldInfo f;
        f.name = name;
        f.load = [member](Component& c, const Json& j, LoadContext& ctx) {
            Codec::load(static_cast<C&>(c).*member, j, ctx);
        };
        f.copy = [member](const Component& src, Component& dst, const CopyMap& map) {
            Codec::copy(static_cast<const C&>(src).*member, static_cast<C&>(dst).*member, map);
        };
        if constexpr (requires { Codec::is_array; }) {
            f.is_array = true;
            f.size = [member](const Component& c) { return (static_cast<const C&>(c).*member).size(); };
            f.element = [member](const Component& c, std::size_t i) {
                return Codec::element(static_cast<const C&>(c).*member, i);
            };
        } else {
            f.value = [member](const Component& c) { return Codec::value(static_cast<const C&>(c).*member); };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    Describe& op(const char* name, void (C::*fn)()) {
        info_.ops.push_back({name, ArgKind::None, [fn](Component& c, const Value&) { (static_cast<C&>(c).*fn)(); }});
        return *this;
    }
    template <class A>
    Describe& op(const char* name, void (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        OpInfo info{name, arg_kind<Arg>(), {}};
        info.call = [fn](Component& c, const Value& v) { (static_cast<C&>(c).*fn)(arg_from_value<Arg>(v)); };
        info_.ops.push_back(std::move(info));
        return *this;
    }

private:
    template <class Arg>
    static constexpr ArgKind arg_kind() {
        if constexpr (std::is_same_v<Arg, bool>) return ArgKind::Bool;
        else if constexpr (std::is_same_v<Arg, int>) return ArgKind::Int;
        else if constexpr (std::is_same_v<Arg, float>) return ArgKind::Float;
        else if constexpr (std::is_same_v<Arg, std::string>) return ArgKind::String;
        else if constexpr (std::is_same_v<Arg, ObjectRef>) return ArgKind::Object;
        else if constexpr (std::is_same_v<Arg, Color>) return ArgKind::Color;
        else static_assert(sizeof(Arg) == 0, "operations take no argument or one bool, int, float, string, object or colour");
    }
    template <class Arg>
    static Arg arg_from_value(const Value& v) {
        if (auto* p = std::get_if<Arg>(&v)) return *p;
        if constexpr (std::is_same_v<Arg, float>) {
            if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
        }
        return Arg{};
    }

    TypeInfo& info_;
};

// [SECTION] TypeRegistry
class TypeRegistry {
public:
    // Registers C under C::type_name.
    template <class C>
    void add() {
        auto info = std::make_unique<TypeInfo>();
        info->name = C::type_name;
        info->create = [] { return std::make_unique<C>(); };
        // A type that does not override a hook names the base's function, of the base's type.
        info->has_frame = !std::is_same_v<decltype(&C::on_frame), void (Component::*)()>;
        info->has_physics_step = !std::is_same_v<decltype(&C::on_physics_step), void (Component::*)()>;
        Describe<C> d(*info);
        C::describe(d);
        by_name_[info->name] = info.get();
        by_type_[std::type_index(typeid(C))] = info.get();
        types_.push_back(std::move(info));
    }
    const TypeInfo* find(const std::string& name) const;
    template <class C>
    const TypeInfo* find() const {
        auto it = by_type_.find(std::type_index(typeid(C)));
        return it == by_type_.end() ? nullptr : it->second;
    }
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, const TypeInfo*> by_name_;
    std::map<std::type_index, const TypeInfo*> by_type_;
};

// [SECTION] field codecs

std::string json_kind(const Json& j);
// A JSON number as a float; throws FieldError when it is out of a float's range.
float load_float(const Json& j);

template <class T>
    requires(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
             std::is_same_v<T, std::string>)
struct FieldCodec<T> {
    static void load(T& out, const Json& j, LoadContext&) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) throw FieldError("expected true or false, got " + json_kind(j));
            out = j.get<bool>();
        } else if constexpr (std::is_same_v<T, int>) {
            if (!j.is_number_integer()) throw FieldError("expected an integer, got " + json_kind(j));
            // Unsigned first: one above INT64_MAX would wrap into range as a signed read.
            if (j.is_number_unsigned() ? j.get<uint64_t>() > INT32_MAX
                                       : j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX)
                throw FieldError("integer out of range");
            auto v = j.get<int64_t>();
            out = static_cast<int>(v);
        } else if constexpr (std::is_same_v<T, float>) {
            if (!j.is_number()) throw FieldError("expected a number, got " + json_kind(j));
            out = load_float(j);
        } else {
            if (!j.is_string()) throw FieldError("expected a string, got " + json_kind(j));
            out = j.get<std::string>();
        }
    }
    static void copy(const T& src, T& dst, const CopyMap&) { dst = src; }
    static Value value(const T& v) { return Value(v); }
};

// A closed set of names in data read as an enum once, when the scene loads, so no per-frame step
// compares strings. The enum's table is found beside it by
//   constexpr std::span<const EnumName<E>> enum_names(E);
// its first entry is what an unknown name reads as (a typo in a scene still shows something).
template <class E>
struct EnumName {
    const char* name;
    E value;
};

template <class E>
    requires std::is_enum_v<E> && requires(E e) { enum_names(e); }
struct FieldCodec<E> {
    static void load(E& out, const Json& j, LoadContext&) {
        if (!j.is_string()) throw FieldError("expected a name, got " + json_kind(j));
        const auto names = enum_names(E{});
        out = names.front().value;
        for (const EnumName<E>& n : names)
            if (j.get_ref<const std::string&>() == n.name) out = n.value;
    }
    static void copy(const E& s, E& d, const CopyMap&) { d = s; }
    static Value value(const E& v) {
        for (const EnumName<E>& n : enum_names(E{}))
            if (n.value == v) return Value(std::string(n.name));
        return Value(std::string());
    }
};

glm::vec2 load_vec2(const Json& j);
glm::vec3 load_vec3(const Json& j);
glm::vec4 load_vec4(const Json& j);
Color load_color(const Json& j);
std::string vec_text(const float* v, int n);

template <>
struct FieldCodec<glm::vec2> {
    static void load(glm::vec2& out, const Json& j, LoadContext&) { out = load_vec2(j); }
    static void copy(const glm::vec2& s, glm::vec2& d, const CopyMap&) { d = s; }
    static Value value(const glm::vec2& v) { return vec_text(&v.x, 2); }
};
template <>
struct FieldCodec<glm::vec3> {
    static void load(glm::vec3& out, const Json& j, LoadContext&) { out = load_vec3(j); }
    static void copy(const glm::vec3& s, glm::vec3& d, const CopyMap&) { d = s; }
    static Value value(const glm::vec3& v) { return vec_text(&v.x, 3); }
};
// Rotations are written as Euler degrees.
template <>
struct FieldCodec<glm::quat> {
    static void load(glm::quat& out, const Json& j, LoadContext&);
    static void copy(const glm::quat& s, glm::quat& d, const CopyMap&) { d = s; }
    static Value value(const glm::quat& q);
};
template <>
struct FieldCodec<Color> {
    static void load(Color& out, const Json& j, LoadContext&) { out = load_color(j); }
    static void copy(const Color& s, Color& d, const CopyMap&) { d = s; }
    static Value value(const Color& c) { return color_text(c); }
};

template <>
struct FieldCodec<ObjectRef> {
    static void load(ObjectRef& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) throw FieldError("expected a reference \"@Path\", got " + json_kind(j));
        out = ctx.resolve_object(j.get<std::string>());
    }
    static void copy(const ObjectRef& s, ObjectRef& d, const CopyMap& map) { d = map.map_object(s); }
    static Value value(const ObjectRef& r) { return Value(r); }
};

template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
    static void load(Ref<T>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) throw FieldError("expected a reference \"@Path:Type\", got " + json_kind(j));
        auto accepts = [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; };
        ComponentRef r = ctx.resolve_component(j.get<std::string>(), accepts, component_wanted_name<T>());
        out = Ref<T>(r.table(), r.id());
    }
    static void copy(const Ref<T>& s, Ref<T>& d, const CopyMap& map) {
        ComponentRef r = map.map_component(s);
        d = Ref<T>(r.table(), r.id());
    }
    static Value value(const Ref<T>& r) { return Value(ComponentRef(r)); }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static constexpr bool is_array = true;
    static void load(std::vector<E>& out, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) throw FieldError("expected an array, got " + json_kind(j));
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<E>::load(out[i], j[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
    static void copy(const std::vector<E>& s, std::vector<E>& d, const CopyMap& map) {
        d.clear();
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldCodec<E>::copy(s[i], d[i], map);
    }
    static Value element(const std::vector<E>& v, std::size_t i) {
        if (i >= v.size()) return Value();
        if constexpr (std::is_same_v<E, bool>) return Value(static_cast<bool>(v[i]));
        else return FieldCodec<E>::value(v[i]);
    }
};

}  // namespace ih
